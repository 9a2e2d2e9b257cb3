// Emscripten's GLFW is the 3.2 interface; the window also asks for the screen's work area
// (3.3), which a browser page does not have. web/src/glfw_work_area.cpp answers "unknown".
#pragma once

#include_next <GLFW/glfw3.h>

extern "C" void glfwGetMonitorWorkarea(GLFWmonitor* monitor, int* x, int* y, int* width, int* height);
