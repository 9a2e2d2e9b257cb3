/*
 * Opens the window library that sits beside the running executable and hands each caller the same
 * entry-point table or the same failure text.
 */
#include "app/window_module.h"

#include <dlfcn.h>

namespace axle {

const WindowModule* loadWindowModule(std::string& error) {
  static std::string failure;
  // The static initialiser runs once, even when first calls race, so a failed load is not tried
  // again.
  static const WindowModule* module = [] {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path file =
        (ec ? std::filesystem::path() : self.parent_path()) / "libaxle_window.so";
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Stays null when the library opened but lacks the symbol; the message then names the file
    // instead.
    const char* why = library ? nullptr : ::dlerror();
    const auto* found =
        library ? static_cast<const WindowModule*>(::dlsym(library, "axle_window_module")) : nullptr;
    if (!found)
      failure = "cannot load the window: " + std::string(why ? why : file.string() + ": no entry points");
    return found;
  }();
  if (!module) error = failure;
  return module;
}

}  // namespace axle
