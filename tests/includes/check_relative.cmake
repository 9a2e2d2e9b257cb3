# cmake -DFOLDERS="/abs/src/flow;/abs/src/car" -DEXPECT=pass|fail -P check_relative.cmake
# A quoted include is looked up next to the including file before the include path, so
# "../engine/engine.h" from a game folder would reach the engine whatever the include view
# holds. Game sources name their headers from the view's root ("platform/...", "car/..."):
# any include that climbs with ".." is refused here.
include(${CMAKE_CURRENT_LIST_DIR}/scan_sources.cmake)
scan_sources(found "${FOLDERS}" "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.")
scan_verdict("${found}" "${EXPECT}" "game code may not include with a relative path that climbs out of its folder"
             "the relative include in ${FOLDERS} was not noticed")
