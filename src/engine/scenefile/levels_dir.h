// The levels/ folder: every path a scene file names (the build list's scenes, prefab
// includes) is relative to it and may not leave it, neither by an absolute path, nor by ".."
// climbing out, nor through a symlink that points outside.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace axle {

class LevelsDir {
 public:
  // Fails when `dir` is not an existing directory.
  bool open(const std::filesystem::path& dir, std::string& error);

  // The canonical path of the file `relative` names, or nullptr with `why` set. The path is
  // this folder's (it stays put while the folder does, moves included).
  const std::filesystem::path* resolve(std::string_view relative, std::string& why) const;
  // How error lines name the file: the folder as it was given, then the relative path.
  std::string displayName(std::string_view relative) const;
  const std::filesystem::path& given() const { return given_; }
  // Every path resolve() has found good so far: relative name -> canonical path.
  const std::map<std::string, std::filesystem::path, std::less<>>& resolved() const { return resolved_; }

 private:
  std::filesystem::path given_;
  std::filesystem::path canonical_;
  // Paths already found good: every include of a prefab asks again, and each answer costs
  // several system calls. Refusals are not kept.
  mutable std::map<std::string, std::filesystem::path, std::less<>> resolved_;
};

}  // namespace axle
