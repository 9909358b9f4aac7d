# The version that the build keeps (project() in CMakeLists.txt) is the one both programs print and the
# one the manual pages, the Debian changelog and the AppStream metadata state:
#   cmake -DVERSION=... -DSOURCE_DIR=... -DPAD=<quorvane> -DSAMPLER=<quorvane-sampler> -P versions.cmake
set(failures)

foreach(program IN ITEMS PAD SAMPLER)
  execute_process(COMMAND "${${program}}" --version OUTPUT_VARIABLE printed RESULT_VARIABLE status
                  ERROR_VARIABLE errors)
  get_filename_component(name "${${program}}" NAME)
  if(NOT status EQUAL 0 OR NOT printed STREQUAL "${name} ${VERSION}\n")
    list(APPEND failures "${name} --version printed \"${printed}\" (status ${status}) ${errors}")
  endif()
endforeach()

function(expect_in file pattern)
  file(READ "${SOURCE_DIR}/${file}" text)
  string(REGEX MATCH "${pattern}" found "${text}")
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    set(failures ${failures} "${file} states version \"${CMAKE_MATCH_1}\", not ${VERSION}" PARENT_SCOPE)
  endif()
endfunction()
expect_in(app/quorvane.1 "\\.TH [^\n]*\"quorvane ([^\"]*)\"")
expect_in(sampler/quorvane-sampler.1 "\\.TH [^\n]*\"quorvane ([^\"]*)\"")
expect_in(debian/changelog "^quorvane \\(([^)-]*)")
expect_in(app/org.quorvane.quorvane.metainfo.xml "<release version=\"([^\"]*)\"")

if(failures)
  list(JOIN failures "\n" said)
  message(FATAL_ERROR "${said}")
endif()
