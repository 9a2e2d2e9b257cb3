#include "x11_click.h"

#include <dlfcn.h>

#include <initializer_list>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace axle::test {

namespace {

// Xlib is loaded with GLFW; look its calls up there rather than link it a second time.
struct Xlib {
  using SendEvent = Status (*)(Display*, Window, Bool, long, XEvent*);
  using Flush = int (*)(Display*);
  SendEvent send = reinterpret_cast<SendEvent>(dlsym(RTLD_DEFAULT, "XSendEvent"));
  Flush flush = reinterpret_cast<Flush>(dlsym(RTLD_DEFAULT, "XFlush"));
};

bool sendButtonEvents(GLFWwindow* window, double x, double y, std::initializer_list<int> types) {
  const Xlib x11;
  Display* display = glfwGetX11Display();
  const Window target = glfwGetX11Window(window);
  if (!x11.send || !x11.flush || !display || !target) return false;
  // GLFW reads the pointer's place from the server when the button changes: put it there.
  glfwSetCursorPos(window, x, y);
  for (int type : types) {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = target;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = static_cast<int>(x);
    event.xbutton.y = static_cast<int>(y);
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    if (!x11.send(display, target, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event))
      return false;
  }
  x11.flush(display);
  return true;
}

}  // namespace

bool sendLeftClick(GLFWwindow* window, double x, double y) {
  return sendButtonEvents(window, x, y, {ButtonPress, ButtonRelease});
}

bool sendLeftButton(GLFWwindow* window, double x, double y, bool down) {
  return sendButtonEvents(window, x, y, {down ? ButtonPress : ButtonRelease});
}

bool sendPointerMotion(GLFWwindow* window, double x, double y) {
  const Xlib x11;
  Display* display = glfwGetX11Display();
  const Window target = glfwGetX11Window(window);
  if (!x11.send || !x11.flush || !display || !target) return false;
  // A motion event, not a warp: GLFW ignores the motion its own warps cause.
  XEvent event{};
  event.xmotion.type = MotionNotify;
  event.xmotion.display = display;
  event.xmotion.window = target;
  event.xmotion.root = DefaultRootWindow(display);
  event.xmotion.x = static_cast<int>(x);
  event.xmotion.y = static_cast<int>(y);
  event.xmotion.state = Button1Mask;
  event.xmotion.same_screen = True;
  if (!x11.send(display, target, True, PointerMotionMask | Button1MotionMask, &event)) return false;
  x11.flush(display);
  return true;
}

}  // namespace axle::test
