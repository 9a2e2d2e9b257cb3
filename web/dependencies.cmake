# What the browser build takes from outside, as targets named like the desktop build's.
# AXLE_BULLET_SOURCE and AXLE_IMGUI_SOURCE are the unpacked Debian source packages
# (scripts/web.sh fetches them into the build folder).
if(NOT AXLE_BULLET_SOURCE OR NOT AXLE_IMGUI_SOURCE)
  message(FATAL_ERROR "the browser build needs -DAXLE_BULLET_SOURCE=... and -DAXLE_IMGUI_SOURCE=... (scripts/web.sh)")
endif()

# Header-only libraries, seen through a folder of their own so the host's /usr/include (its C
# library) never reaches the browser build.
set(AXLE_HOST_HEADERS ${CMAKE_BINARY_DIR}/host_headers)
file(MAKE_DIRECTORY ${AXLE_HOST_HEADERS})
foreach(header nlohmann CLI glm stb)
  if(NOT EXISTS ${AXLE_HOST_HEADERS}/${header})
    file(CREATE_LINK /usr/include/${header} ${AXLE_HOST_HEADERS}/${header} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${AXLE_HOST_HEADERS})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${AXLE_HOST_HEADERS})
# The browser runs the game on one thread.
add_library(Threads::Threads INTERFACE IMPORTED)

# Bullet through its three unity sources, without our warning flags.
set(BULLET_INCLUDE_DIRS ${AXLE_BULLET_SOURCE}/src)
add_library(axle_bullet STATIC ${AXLE_BULLET_SOURCE}/src/btLinearMathAll.cpp
                               ${AXLE_BULLET_SOURCE}/src/btBulletCollisionAll.cpp
                               ${AXLE_BULLET_SOURCE}/src/btBulletDynamicsAll.cpp)
target_include_directories(axle_bullet SYSTEM PUBLIC ${BULLET_INCLUDE_DIRS})
target_compile_options(axle_bullet PRIVATE -w)
set(BULLET_LIBRARIES axle_bullet)

# Dear ImGui's core and its GLFW backend (GLFW and WebGL 2 come with Emscripten).
set(IMGUI_DIR ${AXLE_IMGUI_SOURCE})
add_library(axle_imgui STATIC ${IMGUI_DIR}/imgui.cpp ${IMGUI_DIR}/imgui_draw.cpp ${IMGUI_DIR}/imgui_tables.cpp
                              ${IMGUI_DIR}/imgui_widgets.cpp ${IMGUI_DIR}/backends/imgui_impl_glfw.cpp)
target_include_directories(axle_imgui SYSTEM PUBLIC ${IMGUI_DIR} ${IMGUI_DIR}/backends)
target_compile_options(axle_imgui PRIVATE -w)
target_compile_options(axle_imgui PRIVATE -sUSE_GLFW=3)
target_link_options(axle_imgui PUBLIC -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# Stand-ins for what this Emscripten lacks or names differently (web/include/README.md).
add_compile_options(-isystem ${CMAKE_SOURCE_DIR}/web/include -Wno-deprecated-experimental-coroutine)
