// `axle levels check`: loads every scene of the build list and runs the structural rules the
// components rely on. Exit 0 when all is well; 2 with one line per problem otherwise.
#pragma once

#include <filesystem>

namespace axle {

int runLevelsCheck(const std::filesystem::path& levelsDir);

}  // namespace axle
