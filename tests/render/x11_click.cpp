#include "x11_click.h"

#include <dlfcn.h>

#include <initializer_list>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace axle::test {

bool sendLeftClick(GLFWwindow* window, double x, double y) {
  // Xlib is loaded with GLFW; look its calls up there rather than link it a second time.
  using SendEvent = Status (*)(Display*, Window, Bool, long, XEvent*);
  using Flush = int (*)(Display*);
  auto send = reinterpret_cast<SendEvent>(dlsym(RTLD_DEFAULT, "XSendEvent"));
  auto flush = reinterpret_cast<Flush>(dlsym(RTLD_DEFAULT, "XFlush"));
  Display* display = glfwGetX11Display();
  const Window target = glfwGetX11Window(window);
  if (!send || !flush || !display || !target) return false;

  // GLFW reads the pointer's place from the server when the button changes: put it there.
  glfwSetCursorPos(window, x, y);
  for (int type : {ButtonPress, ButtonRelease}) {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = target;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = static_cast<int>(x);
    event.xbutton.y = static_cast<int>(y);
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    if (!send(display, target, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event))
      return false;
  }
  flush(display);
  return true;
}

}  // namespace axle::test
