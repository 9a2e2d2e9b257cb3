// Replacing a file whole: what sits at the target and is not a regular file is never renamed
// over, whichever way the replacement is asked for.
#include "engine/store/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "scenarios/temp_dir.h"

namespace axle {
namespace {

TEST(AtomicFile, WhatIsNotARegularFileIsNeverReplaced) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  const Case cases[] = {
      {"a folder", [](const auto& f) { std::filesystem::create_directories(f / "inside"); }},
      {"a FIFO", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
      {"a link", [](const auto& f) { std::filesystem::create_symlink("elsewhere", f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const auto target = dir / "target";
    c.make(target);
    const auto type = std::filesystem::symlink_status(target).type();
    std::string error;
    EXPECT_FALSE(replaceFileAtomically(target, "new", error));
    EXPECT_EQ(error, target.string() + ": cannot replace: not a regular file");
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    error.clear();
    EXPECT_FALSE(replaceFileAt(fd, "target", "new", target, error));
    ::close(fd);
    EXPECT_EQ(error, target.string() + ": cannot replace: not a regular file");
    EXPECT_EQ(std::filesystem::symlink_status(target).type(), type) << "it was replaced";
    // Nothing is left behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }
}

}  // namespace
}  // namespace axle
