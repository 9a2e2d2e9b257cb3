// Where a session script may write. Scripts and recordings are files people hand each other,
// so a path in one is held to the folder that holds the script: it is taken relative to that
// folder and must stay below it (no "..", no symbolic link leading out), and it may name
// nothing in the data folder, whose files are the player's progress.
#pragma once

#include <filesystem>
#include <string>

namespace axle {

// The file `asked` (as written in `scriptFile`) names; false with why it may not be written.
bool resolveScriptPath(const std::filesystem::path& scriptFile, const std::filesystem::path& dataDir,
                       const std::filesystem::path& asked, std::filesystem::path& out, std::string& error);

}  // namespace axle
