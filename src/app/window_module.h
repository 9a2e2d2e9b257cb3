// The window (GLFW, OpenGL, Dear ImGui and the X libraries under them) as a module the `axle`
// command loads only for `play`, `sim --screenshot` and `gallery`: linked into it, those libraries would
// be loaded, and their symbols bound, at every start of every command.
//
// libaxle_window.so sits next to the `axle` executable and takes everything else (the engine,
// the game, the session) from it.
#pragma once

#include <filesystem>
#include <string>

namespace axle {

class Engine;
struct PlayOptions;

struct WindowModule {
  int (*runPlay)(const PlayOptions& options);
  bool (*writeScreenshot)(Engine& engine, const std::string& file, int width, int height, std::string& error);
};

// The module's entry points, loaded on the first call; nullptr with a one-line `error` when it
// cannot be loaded.
const WindowModule* loadWindowModule(std::string& error);

}  // namespace axle

// What the module exports, by this name.
extern "C" const axle::WindowModule axle_window_module;
