# cmake -DFOLDERS="/abs/src/flow;/abs/src/car" -DEXPECT=pass|fail -P check_relative.cmake
# A quoted include is looked up next to the including file before the include path, so
# "../engine/engine.h" from a game folder would reach the engine whatever the include view
# holds. Game sources name their headers from the view's root ("platform/...", "car/..."):
# any include that climbs with ".." is refused here.
set(found)
foreach(folder ${FOLDERS})
  file(GLOB_RECURSE sources ${folder}/*.h ${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.")
    foreach(line ${lines})
      string(STRIP "${line}" line)
      list(APPEND found "${source}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(EXPECT STREQUAL "pass" AND found)
  list(JOIN found "\n" shown)
  message(FATAL_ERROR "game code may not include with a relative path that climbs out of its folder:\n${shown}")
elseif(EXPECT STREQUAL "fail" AND NOT found)
  message(FATAL_ERROR "the relative include in ${FOLDERS} was not noticed")
endif()
