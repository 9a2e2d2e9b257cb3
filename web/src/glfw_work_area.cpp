#include <GLFW/glfw3.h>

#include <initializer_list>

// A page has no work area of its own: zero sizes tell the window to keep the size it was given.
extern "C" void glfwGetMonitorWorkarea(GLFWmonitor*, int* x, int* y, int* width, int* height) {
  for (int* out : {x, y, width, height})
    if (out) *out = 0;
}
