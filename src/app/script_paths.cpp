#include "app/script_paths.h"

#include <algorithm>

namespace axle {

namespace fs = std::filesystem;

namespace {

// Whether `path` is `folder` or below it; both normal and absolute.
bool isWithin(const fs::path& path, const fs::path& folder) {
  const auto [mismatch, ignored] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  // A trailing separator makes an empty last element of `folder`.
  return mismatch == folder.end() || (mismatch->empty() && std::next(mismatch) == folder.end());
}

bool refuse(const fs::path& asked, const std::string& why, std::string& error) {
  error = asked.string() + ": " + why;
  return false;
}

}  // namespace

bool resolveScriptPath(const fs::path& scriptFile, const fs::path& dataDir, const fs::path& asked,
                       fs::path& out, std::string& error) {
  std::error_code ec;
  const fs::path base = fs::canonical(scriptFile.has_parent_path() ? scriptFile.parent_path() : ".", ec);
  if (ec) return refuse(asked, "cannot find the script's folder: " + ec.message(), error);
  const std::string rule = "a script writes only below its own folder " + base.string();
  const fs::path lexical = (base / asked).lexically_normal();
  if (!isWithin(lexical, base)) return refuse(asked, "outside the script's folder (" + rule + ")", error);
  if (!lexical.has_filename()) return refuse(asked, "expected a file name", error);
  // The folders on the way, links resolved: a link may not lead out either.
  const fs::path folder = fs::weakly_canonical(lexical.parent_path(), ec);
  if (ec || !isWithin(folder, base))
    return refuse(asked, "leads outside the script's folder through a link (" + rule + ")", error);
  out = folder / lexical.filename();
  if (fs::is_symlink(fs::symlink_status(out, ec)))
    return refuse(asked, "is a symbolic link (" + rule + ")", error);
  const fs::path data = fs::weakly_canonical(dataDir, ec);
  if (!dataDir.empty() && !ec && isWithin(out, data))
    return refuse(asked, "is in the data folder " + data.string() + ", which holds the player's progress",
                  error);
  return true;
}

}  // namespace axle
