# cmake -DFOLDERS="/abs/src/platform;/abs/src/car" -DEXPECT=pass|fail -P check_world_access.cmake
# The platform surface and the game folders hold no JSON, OpenGL, window or file code: scene
# files, drawing and storage are the engine's and the window's, reached through platform/.
# An include path cannot hide system headers from a folder, so the sources are scanned for
# those headers and for the file calls that need no header of their own.
set(headers "nlohmann/|epoxy/|GL/|GLES[0-9]*/|GLFW/|glad/|imgui|emscripten|fstream|filesystem|cstdio|stdio\\.h|unistd\\.h|fcntl\\.h|sys/")
set(calls "std::(i|o)?fstream|std::filesystem|std::f(open|close|read|write|puts|printf|scanf)|[^a-zA-Z_:]f(open|close|read|write)[ \t]*\\(|FILE[ \t]*\\*")
include(${CMAKE_CURRENT_LIST_DIR}/scan_sources.cmake)
scan_sources(found "${FOLDERS}" "^[ \t]*#[ \t]*include[ \t]*[\"<](${headers})" "${calls}")
scan_verdict("${found}" "${EXPECT}" "platform/ and the game folders reach files, JSON or OpenGL only through the engine"
             "the file, JSON or OpenGL use in ${FOLDERS} was not noticed")
