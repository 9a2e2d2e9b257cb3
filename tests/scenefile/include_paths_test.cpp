// Prefab includes and build-list entries may not leave levels/: no absolute paths, no ".."
// that climbs out, no symlink that points outside. Every refused path names the include.
#include <gtest/gtest.h>

#include "scenefile/levels_folder.h"

namespace axle::test {
namespace {

namespace fs = std::filesystem;

// A valid prefab sits just outside levels/, so an include that is not refused would load.
class IncludePathTest : public LevelsFolder {
 protected:
  void SetUp() override {
    LevelsFolder::SetUp();
    const std::string prefab = R"({"object": {"name": "car"}})";
    std::ofstream(base / "outside.json") << prefab;
    fs::create_directories(base / "elsewhere");
    std::ofstream(base / "elsewhere" / "car.json") << prefab;
    write("prefabs/car.json", prefab);
    fs::create_symlink(base / "outside.json", levels / "prefabs" / "link.json");
    fs::create_symlink(base / "elsewhere", levels / "linked");
    fs::create_symlink("car.json", levels / "prefabs" / "alias.json");
  }
  // Builds a scene that includes `path`; returns the error, empty when it loaded.
  std::string include(const std::string& path) {
    writeScene(R"({"objects": [{"prefab": ")" + path + R"("}]})");
    EXPECT_TRUE(open()) << openError;
    std::string error;
    built = std::make_unique<World>();
    return library->build(0, *built, error) ? std::string() : error;
  }
  std::unique_ptr<World> built;
};

struct RefusedCase {
  const char* path;  // "{base}" stands for the temporary directory around levels/
  const char* why;
};

const RefusedCase kRefused[] = {
    {"../outside.json", "path \"../outside.json\" leaves levels/"},
    {"prefabs/../../outside.json", "path \"prefabs/../../outside.json\" leaves levels/"},
    {"{base}/outside.json", "absolute path \"{base}/outside.json\" (paths are relative to levels/)"},
    {"{base}/levels/prefabs/car.json", "absolute path \"{base}/levels/prefabs/car.json\""},
    {"prefabs/link.json", "path \"prefabs/link.json\" leaves levels/ through a symlink"},
    {"linked/car.json", "path \"linked/car.json\" leaves levels/ through a symlink"},
    {"prefabs", "\"prefabs\" is not a file"},
    {"", "expected a path relative to levels/, got an empty one"},
};

std::string withBase(std::string text, const fs::path& base) {
  for (auto at = text.find("{base}"); at != std::string::npos; at = text.find("{base}"))
    text.replace(at, 6, base.string());
  return text;
}

TEST_F(IncludePathTest, PathsLeavingTheLevelsFolderAreRefused) {
  for (const auto& c : kRefused) {
    const std::string path = withBase(c.path, base);
    const std::string error = include(path);
    EXPECT_EQ(error.rfind(shown("level01.json") + ": /objects/0/prefab: ", 0), 0u) << path << ": " << error;
    EXPECT_NE(error.find(withBase(c.why, base)), std::string::npos) << path << ": " << error;
  }
}

TEST_F(IncludePathTest, PathsThatStayInsideAreFollowed) {
  for (const char* path :
       {"prefabs/car.json", "prefabs/../prefabs/car.json", "./prefabs/car.json", "prefabs/alias.json"}) {
    EXPECT_EQ(include(path), "") << path;
    ASSERT_EQ(built->roots().size(), 1u) << path;
    EXPECT_EQ(built->roots()[0]->name(), "car");
  }
}

TEST_F(IncludePathTest, BuildListEntriesObeyTheSameRule) {
  for (const char* entry : {"../outside.json", "prefabs/link.json"}) {
    write("build.json", std::string(R"({"scenes": [")") + entry + R"("]})");
    EXPECT_FALSE(open()) << entry;
    EXPECT_EQ(openError.rfind(shown("build.json") + ": /scenes/0: path \"" + entry + "\" leaves levels/", 0),
              0u)
        << openError;
  }
}

}  // namespace
}  // namespace axle::test
