// The entry points of libaxle_window.so (app/window_module.h).
#include "app/play_command.h"
#include "app/window_module.h"
#include "render/window_loop.h"

namespace {

bool screenshot(axle::Engine& engine, const std::string& file, int width, int height, std::string& error) {
  return axle::writeScreenshot(engine, file, width, height, error);
}

}  // namespace

// The extern "C" leaves the name unmangled and gives this const object external linkage, so it can
// be looked up by name.
extern "C" const axle::WindowModule axle_window_module{&axle::runPlay, &screenshot};
