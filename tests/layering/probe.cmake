# One probe of what must or must not build, run as a test: cmake -DBUILD_DIR=... -DTARGET=...
# -DEXPECT=refused|builds [-DPROBE=... | -DREFUSAL=...] -P probe.cmake.
# A layering probe names its source in PROBE: the header that its one include names must be in the source
# tree (-DSOURCE_DIR=...), so that a renamed or moved header cannot make a refused probe pass, and its build
# must fail because that include finds nothing (refused), or succeed (builds). Any other probe names in
# REFUSAL what the compilers say when they refuse it, as a list of texts of which one must appear.
if(DEFINED PROBE)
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
  set(REFUSAL "${header}: No such file or directory" "'${header}' file not found")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "builds")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build, and the build failed:\n${output}")
  endif()
  message(STATUS "${TARGET} builds, as it should")
else()
  set(refused_as_expected FALSE)
  foreach(text IN LISTS REFUSAL)
    string(FIND "${output}" "${text}" at)
    if(NOT at EQUAL -1)
      set(refused_as_expected TRUE)
    endif()
  endforeach()
  if(result EQUAL 0 OR NOT refused_as_expected)
    message(FATAL_ERROR "${TARGET} should not build, for want of ${REFUSAL} (build status ${result}):\n${output}")
  endif()
  message(STATUS "${TARGET} does not build, as it should not")
endif()
