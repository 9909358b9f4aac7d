# A plain configure on a machine without the tools that only some tests need:
#   cmake -DSOURCE_DIR=... -DWORK=<fresh build folder> -DCTEST=<ctest> -P configure-without-tools.cmake
# Configures WORK with each tool pointing to nothing. Configure must succeed and name, for each test that
# needs a missing tool, the package to install; CTest must then count those tests as skipped.
set(nothing "${WORK}/nothing-here")
set(needs
    "sampler_devices=package v4l-utils"
    "sampler_notifications=package python3-dbusmock"
    "sampler_terminal_layout=package python3-pyte"
    "sampler_plot=package librsvg2-bin"
    "kernel_tier=packages qemu-system-x86, busybox-static, v4l-utils"
    "e2e_road=package python3-dbusmock"
    "e2e_failed_press=packages python3-dbusmock, umockdev"
    "e2e_terminator=package terminator")

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK}" -DIR_CTL=${nothing}/ir-ctl
                        -DQEMU_SYSTEM=${nothing}/qemu-system-x86_64 -DBUSYBOX=${nothing}/busybox
                        -DDBUSMOCK=${nothing}/dbusmock -DPYTE=${nothing}/pyte
                        -DTERMINATOR=${nothing}/terminator -DUMOCKDEV_RUN=${nothing}/umockdev-run
                        -DRSVG_CONVERT=${nothing}/rsvg-convert
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configure without the tools failed (status ${result}):\n${output}")
endif()

set(tests)
foreach(need IN LISTS needs)
  string(REGEX MATCH "^([^=]+)=(.*)$" need "${need}")
  set(test "${CMAKE_MATCH_1}")
  set(said "${test} is skipped: install the ${CMAKE_MATCH_2} ")
  string(FIND "${output}" "${said}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "configure did not say \"${said}\":\n${output}")
  endif()
  list(APPEND tests ${test})
endforeach()

list(JOIN tests "|" names)
execute_process(COMMAND "${CTEST}" --test-dir "${WORK}" -R "^(${names})$"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
foreach(test IN LISTS tests)
  if(NOT output MATCHES "${test} \\.+[ *]*Skipped")
    message(FATAL_ERROR "${test} was not skipped:\n${output}")
  endif()
endforeach()
message(STATUS "configured without the tools; skipped: ${tests}")
