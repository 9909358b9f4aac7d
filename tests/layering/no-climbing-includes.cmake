# Refuses an include whose path climbs with "..", such as "../window/form1.h" or "core/../window/form1.h":
# it would reach past the folders that a library exposes.
#   cmake -DROOT=<folder> -DROOMS=<room>,<room>... -P no-climbing-includes.cmake
# checks the sources in each room under ROOT, and names every such include it finds.
string(REPLACE "," ";" rooms "${ROOMS}")
set(found 0)
foreach(room IN LISTS rooms)
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${room}/*.h" "${ROOT}/${room}/*.hpp" "${ROOT}/${room}/*.c"
       "${ROOT}/${room}/*.cc" "${ROOT}/${room}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*/)?\\.\\./")
    foreach(line IN LISTS lines)
      message("${source}: ${line}")
      math(EXPR found "${found} + 1")
    endforeach()
  endforeach()
endforeach()
if(found GREATER 0)
  message(FATAL_ERROR "${found} includes climb with \"..\"; include through the room's own name instead")
endif()
message(STATUS "no include climbs with \"..\" in ${ROOMS}")
