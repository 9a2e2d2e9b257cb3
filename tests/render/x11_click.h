// A left click sent to a GLFW window through the X server, the way a mouse's would arrive
// (for tests under Xvfb). Kept apart from our headers: Xlib's macros clash with their names.
#pragma once

struct GLFWwindow;

namespace axle::test {

// Moves the pointer to (x, y) in the window and sends a press and a release there. False when
// the window is not on X11.
bool sendLeftClick(GLFWwindow* window, double x, double y);
// The left button alone going down or up at (x, y), for a drag.
bool sendLeftButton(GLFWwindow* window, double x, double y, bool down);
// The pointer moving to (x, y) in the window with the left button held.
bool sendPointerMotion(GLFWwindow* window, double x, double y);

}  // namespace axle::test
