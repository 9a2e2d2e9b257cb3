/*
 * One of three bodies is compiled, depending on the build: the call goes to a window loaded as a
 * module, to a window linked in, or, with neither, fails with a message and draws nothing.
 */
#include "app/picture.h"

#if defined(AXLE_WINDOW_MODULE)
#include "app/window_module.h"
#elif defined(AXLE_WINDOW)
#include "render/window_loop.h"
#endif

namespace axle {

bool writePicture(Engine& engine, const std::filesystem::path& file, int width, int height,
                  std::string& error) {
#if defined(AXLE_WINDOW_MODULE)
  const WindowModule* window = loadWindowModule(error);
  return window && window->writeScreenshot(engine, file.string(), width, height, error);
#elif defined(AXLE_WINDOW)
  return writeScreenshot(engine, file.string(), width, height, error);
#else
  (void)engine;
  (void)file;
  (void)width;
  (void)height;
  error = "pictures need a build with the window (AXLE_WINDOW=ON)";
  return false;
#endif
}

}  // namespace axle
