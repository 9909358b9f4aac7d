# One probe of dropped results, run as a test: cmake -DBUILD_DIR=... -DTARGET=... -DEXPECT=refused|builds
# -P probe.cmake. A refused probe must fail for the dropped result alone, as both compilers word it.
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "builds")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build, and the build failed:\n${output}")
  endif()
  message(STATUS "${TARGET} builds, as it should")
else()
  string(FIND "${output}" "ignoring return" dropped)
  string(FIND "${output}" "ignoring returned value" droppedObject)
  if(result EQUAL 0 OR (dropped EQUAL -1 AND droppedObject EQUAL -1))
    message(FATAL_ERROR "${TARGET} drops a result and should not build (build status ${result}):\n${output}")
  endif()
  message(STATUS "${TARGET} does not build: the dropped result is an error")
endif()
