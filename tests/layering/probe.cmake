# One layering probe, run as a test: cmake -DSOURCE_DIR=... -DPROBE=... -DBUILD_DIR=... -DTARGET=...
# -DEXPECT=refused|builds -P probe.cmake. The header that the probe's one include names must be in the
# source tree, so that a renamed or moved header cannot make a refused probe pass; then the probe's build
# must fail because that include finds nothing (refused), or succeed (builds).
file(STRINGS "${PROBE}" include REGEX "^#include \"[^\"]+\"$")
if(NOT include MATCHES "^#include \"([^\"]+)\"$")
  message(FATAL_ERROR "${PROBE}: no line #include \"...\"")
endif()
set(header "${CMAKE_MATCH_1}")
# The sampler's rooms include their headers by name alone: such a header is in one room of the sampler.
file(GLOB in_a_room "${SOURCE_DIR}/sampler/${header}" "${SOURCE_DIR}/sampler/*/${header}")
if(NOT EXISTS "${SOURCE_DIR}/${header}" AND NOT in_a_room)
  message(FATAL_ERROR "${PROBE} includes ${header}, which is not in the source tree: the probe proves nothing")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "builds")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${header} should be found from ${TARGET}, and the build failed:\n${output}")
  endif()
  message(STATUS "${header} is found, as it should be")
else()
  string(FIND "${output}" "${header}: No such file or directory" gcc)
  string(FIND "${output}" "'${header}' file not found" clang)
  if(result EQUAL 0 OR (gcc EQUAL -1 AND clang EQUAL -1))
    message(FATAL_ERROR "${header} should not be found from ${TARGET} (build status ${result}):\n${output}")
  endif()
  message(STATUS "${header} is not found, as it should not be")
endif()
