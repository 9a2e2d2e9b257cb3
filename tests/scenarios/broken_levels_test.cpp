// Broken level files stop `axle sim` and `axle levels check` before anything runs: exit
// status 2, one line naming the file and the fault, and the stored progress untouched.
#include <gtest/gtest.h>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

// Each row pairs a scene text with words its error line must contain, and drives two parameterised
// tests: one starts a session, the other runs the check command alone. Both build a fresh levels
// folder in which the row's text is the second scene of the build list. The session test also
// compares the data directory before and after. Two plain tests complete the picture: folders that
// must pass, and one with no build list.
struct BrokenCase {
  const char* name;
  const char* scene;     // levels/scene.json
  const char* expected;  // part of the one error line
};

// Uses the same component type as the DanglingReference row, but its target names an object in
// this scene, so the reference resolves.
const char* const kGood = R"({"objects": [{"name": "Lamp"},
  {"name": "Blinker", "components": [{"type": "DemoBlinker", "fields": {"target": "Lamp"}}]}]})";

// A row's name becomes part of a gtest name, so it must be unique and hold letters and digits.
const BrokenCase kBroken[] = {
    {"SyntaxError", R"({"objects": [{"name": "Lamp",, }]})", "scene.json"},
    {"UnknownComponentType", R"({"objects": [{"name": "a", "components": [{"type": "Teleporter"}]}]})",
     "Teleporter"},
    {"UnknownField",
     R"({"objects": [{"name": "a", "components": [{"type": "Camera", "fields": {"zoom": 2.0}}]}]})", "zoom"},
    {"WrongType",
     R"({"objects": [{"name": "a", "components": [{"type": "Camera", "fields": {"fieldOfView": "wide"}}]}]})",
     "fieldOfView"},
    {"DanglingReference",
     R"({"objects": [{"name": "a", "components": [{"type": "DemoBlinker", "fields": {"target": "Nowhere"}}]}]})",
     "Nowhere"},
    {"IncludeOutsideLevels", R"({"objects": [{"prefab": "../outside.json", "name": "a"}]})", "outside.json"},
    {"AbsoluteInclude", R"({"objects": [{"prefab": "/etc/hostname", "name": "a"}]})", "/etc/hostname"},
};

class BrokenLevels : public ::testing::TestWithParam<BrokenCase> {
 protected:
  // A levels folder with a good scene 0 and the broken scene 1, next to a file it may not
  // include.
  std::filesystem::path makeLevels(const TempDir& root) {
    const auto levels = root / "levels";
    writeText(levels / "build.json", R"({"scenes": ["good.json", "scene.json"]})");
    writeText(levels / "good.json", kGood);
    writeText(levels / "scene.json", GetParam().scene);
    // The file exists and holds an object, so the include has to be refused for where it lies, not
    // because nothing is there.
    writeText(root / "outside.json", R"({"object": {"name": "escaped"}})");
    return levels;
  }
};

TEST_P(BrokenLevels, SimExitsWithTwoAndOneLineAndTouchesNoStoredProgress) {
  TempDir root;
  Scenario s(makeLevels(root));
  // Compared as text after the run, so rewriting the same values in another layout would fail too.
  const std::string progress = "{\n  \"currentlevel\": 4,\n  \"gem\": 95\n}\n";
  s.writeSettings(progress);

  const auto run = s.sim("wait 1\n");
  EXPECT_EQ(run.status, 2) << run.err;
  const auto lines = run.errLines();
  // ASSERT, because the checks below index the first line.
  ASSERT_EQ(lines.size(), 1u) << run.err;
  EXPECT_NE(lines[0].find("scene.json"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(GetParam().expected), std::string::npos) << lines[0];

  EXPECT_EQ(readText(s.settingsPath()), progress);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(s.dataDir()))
    files.push_back(entry.path().filename().string());
  // Comparing the whole listing also catches leftovers that the checks by path below would miss,
  // such as a temporary file.
  EXPECT_EQ(files, std::vector<std::string>{"settings.json"});
  EXPECT_FALSE(std::filesystem::exists(s.statePath()));
  EXPECT_FALSE(std::filesystem::exists(s.eventsPath()));
}

TEST_P(BrokenLevels, LevelsCheckReportsTheSameLine) {
  TempDir root;
  Scenario s(makeLevels(root));
  const auto check = s.run({"levels", "check", "--levels", s.levels().string()});
  EXPECT_EQ(check.status, 2);
  const auto lines = check.errLines();
  ASSERT_EQ(lines.size(), 1u) << check.err;
  EXPECT_NE(lines[0].find(GetParam().expected), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Scenes, BrokenLevels, ::testing::ValuesIn(kBroken),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(LevelsCheck, CleanFoldersPass) {
  for (const auto& levels : {demoLevels(), repoLevels()}) {
    // Stops here if a folder has moved, before the check command's result can confuse the cause.
    ASSERT_TRUE(std::filesystem::exists(levels / "build.json")) << levels << " has no build list";
    Scenario s(levels);
    const auto check = s.run({"levels", "check", "--levels", levels.string()});
    EXPECT_EQ(check.status, 0) << levels << ": " << check.err;
    EXPECT_TRUE(check.err.empty()) << check.err;
  }
}

TEST(LevelsCheck, AMissingBuildListIsOneLine) {
  TempDir root;
  // The folder itself is there but empty, so the missing build list is the one fault.
  std::filesystem::create_directories(root / "levels");
  Scenario s(root / "levels");
  const auto run = s.sim("");
  EXPECT_EQ(run.status, 2);
  ASSERT_EQ(run.errLines().size(), 1u) << run.err;
  EXPECT_NE(run.err.find("build.json"), std::string::npos);
  // With no stored progress written first, even the data folder must not appear.
  EXPECT_FALSE(std::filesystem::exists(s.dataDir()));
}

}  // namespace
}  // namespace axle::test
