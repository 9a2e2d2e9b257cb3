// The record of a passed level check: trusted only for the same program over the same bytes of
// every file the check read, and never a way around the checks of a scene load.
#include "engine/scenefile/check_record.h"

#include <gtest/gtest.h>

#include <functional>

#include "scenefile/levels_folder.h"

namespace axle::test {
namespace {

const CheckRecord kRecord{"8a83be3ec3eec8e8", {{"build.json", 1}, {"level01.json", 0xfedcba9876543210ULL}}};

TEST(CheckRecordText, RoundTripsAndRefusesEveryCutOrChangedByte) {
  const std::optional<std::string> text = encodeCheckRecord(kRecord);
  ASSERT_TRUE(text);
  EXPECT_EQ(decodeCheckRecord(*text), kRecord);
  // A record cut short anywhere, or with any one byte changed, is not a record.
  for (std::size_t n = 0; n < text->size(); ++n)
    EXPECT_FALSE(decodeCheckRecord(text->substr(0, n))) << "cut to " << n << " bytes";
  for (std::size_t i = 0; i < text->size(); ++i) {
    std::string changed = *text;
    changed[i] = static_cast<char>(changed[i] ^ 0x01);
    EXPECT_FALSE(decodeCheckRecord(changed)) << "byte " << i << " changed";
  }
  EXPECT_FALSE(decodeCheckRecord(*text + *text));
  EXPECT_FALSE(decodeCheckRecord("axle levels check record 1\nprogram x\nend 0 0000000000000000\n"));
  // Paths with a line break cannot be written as one line each.
  EXPECT_FALSE(encodeCheckRecord({"id", {{"level\n01.json", 1}}}));
  EXPECT_FALSE(encodeCheckRecord({"", {{"build.json", 1}}}));
}

TEST(CheckRecordText, TheHashSeesEveryByteAndTheLength) {
  const std::string text = R"({"objects": [{"name": "Lamp", "position": [0, 1, 2]}]})";
  const std::uint64_t hash = contentHash(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string changed = text;
    changed[i] = static_cast<char>(changed[i] + 1);
    EXPECT_NE(contentHash(changed), hash) << "byte " << i;
  }
  EXPECT_NE(contentHash(text + '\0'), hash);
  EXPECT_NE(contentHash(text.substr(0, text.size() - 1)), hash);
  EXPECT_NE(contentHash(""), contentHash(std::string(1, '\0')));
  // Fed in pieces of any size, or read from a file, it is the same hash.
  for (std::size_t piece : {1, 2, 3, 7, 8, 9, 31, 32, 33, 100}) {
    ContentHasher hasher;
    for (std::size_t at = 0; at < text.size(); at += piece) {
      hasher.add(std::string_view(text).substr(at, piece));
      hasher.add("");  // a read that returned nothing
    }
    EXPECT_EQ(hasher.value(), hash) << "pieces of " << piece;
  }
  TempDir dir;
  std::string big;
  for (int i = 0; i < 20000; ++i) big += text;  // several reads' worth
  writeText(dir / "big.json", big);
  EXPECT_EQ(fileHash(dir / "big.json"), contentHash(big));
  EXPECT_FALSE(fileHash(dir / "missing.json"));
  EXPECT_FALSE(fileHash(dir.path())) << "a folder is not a file";
}

TEST(CheckRecordText, ThisProgramHasABuildId) {
  // Without one no record is ever trusted and every start checks every level.
  const auto id = programBuildId();
  ASSERT_TRUE(id);
  EXPECT_GE(id->size(), 16u);
  EXPECT_EQ(id->find_first_not_of("0123456789abcdef"), std::string::npos) << *id;
}

// Two scenes, a prefab and the prefab it includes.
class CheckRecordFolder : public LevelsFolder {
 protected:
  void SetUp() override {
    LevelsFolder::SetUp();
    writeFiles();
  }
  void writeFiles() {
    std::filesystem::remove_all(levels);
    write("build.json", R"({"scenes": ["level01.json", "level02.json"]})");
    write("level01.json", R"({"objects": [{"prefab": "prefabs/post.json", "name": "post"}]})");
    write("level02.json", R"({"objects": [{"name": "Lamp"}]})");
    write("prefabs/post.json",
          R"({"object": {"name": "post", "children": [{"prefab": "prefabs/cap.json"}]}})");
    write("prefabs/cap.json", R"({"object": {"name": "cap"}})");
  }
  // The record a clean check of the folder as it is now earns.
  CheckRecord passed(const std::string& program = "p1") {
    EXPECT_TRUE(open()) << openError;
    EXPECT_EQ(library->validateAll(), std::vector<std::string>{});
    const auto record = library->passedCheck(program);
    EXPECT_TRUE(record);
    return record.value_or(CheckRecord{});
  }
  // With `firstScene`, the check expands that scene while it hashes, as a start does.
  bool trusted(const CheckRecord& record, const std::string& program = "p1", int firstScene = -1) {
    EXPECT_TRUE(open()) << openError;
    return library->matches(record, program, firstScene);
  }
};

TEST_F(CheckRecordFolder, NamesEveryFileTheCheckRead) {
  std::vector<std::string> names;
  for (const auto& file : passed().files) names.push_back(file.relative);
  EXPECT_EQ(names, (std::vector<std::string>{"build.json", "level01.json", "level02.json", "prefabs/cap.json",
                                             "prefabs/post.json"}));
}

TEST_F(CheckRecordFolder, IsTrustedOnlyWhenProgramAndEveryFileMatch) {
  struct Case {
    const char* name;
    std::function<void(CheckRecord&)> change;
    bool trusted;
  };
  const Case cases[] = {
      {"Unchanged", [](CheckRecord&) {}, true},
      {"SceneByte", [this](CheckRecord&) { write("level02.json", R"({"objects": [{"name": "Lamq"}]})"); },
       false},
      {"NestedPrefab", [this](CheckRecord&) { write("prefabs/cap.json", R"({"object": {"name": "hat"}})"); },
       false},
      {"PrefabRemoved", [this](CheckRecord&) { std::filesystem::remove(levels / "prefabs/cap.json"); },
       false},
      {"SceneAdded",
       [this](CheckRecord&) {
         write("level03.json", R"({"objects": []})");
         write("build.json", R"({"scenes": ["level01.json", "level02.json", "level03.json"]})");
       },
       false},
      {"SceneDropped", [this](CheckRecord&) { write("build.json", R"({"scenes": ["level01.json"]})"); },
       false},
      {"OtherProgram", [](CheckRecord& r) { r.program = "p2"; }, false},
      {"ScenesLeftOut",
       [](CheckRecord& r) {
         std::erase_if(r.files, [](const CheckedFile& f) { return f.relative == "level02.json"; });
       },
       false},
      {"FileOutsideLevels",
       [this](CheckRecord& r) {
         writeText(base / "outside.json", "{}");
         r.files.push_back({"../outside.json", contentHash("{}")});
       },
       false},
      {"FirstSceneBroken", [this](CheckRecord&) { write("level01.json", R"({"objects": [)"); }, false},
      {"FirstScenePrefabBroken",
       [this](CheckRecord&) { write("prefabs/cap.json", R"({"object": {"name": "cap", "x": 1}})"); }, false},
  };
  // Hashing alone, and with the first scene (or the second) expanded on the way.
  for (const int firstScene : {-1, 0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " first scene " + std::to_string(firstScene));
      writeFiles();
      CheckRecord record = passed();
      c.change(record);
      EXPECT_EQ(trusted(record, "p1", firstScene), c.trusted);
    }
  }
}

TEST_F(CheckRecordFolder, FilesReadBeforeTheMatchAreReadAgain) {
  // A check, then an edit, then a match on the same library: the edit is seen although the
  // first scene's documents are still cached from the check.
  CheckRecord record = passed();
  write("prefabs/cap.json", R"({"object": {"name": "hat"}})");
  EXPECT_FALSE(library->matches(record, "p1", 0));
}

TEST_F(CheckRecordFolder, AFirstSceneThatFailsStillBuildsItsFault) {
  // The fault met while matching is not kept: the build reports it as it would have.
  CheckRecord record = passed();
  write("prefabs/cap.json", R"({"object": {"name": "cap", "x": 1}})");
  EXPECT_FALSE(trusted(record, "p1", 0));
  std::string error;
  EXPECT_FALSE(library->build(0, world, error));
  EXPECT_NE(error.find("cap.json"), std::string::npos) << error;
  EXPECT_NE(error.find("\"x\""), std::string::npos) << error;
}

TEST_F(CheckRecordFolder, OnlyACleanCheckEarnsARecord) {
  ASSERT_TRUE(open());
  EXPECT_FALSE(library->passedCheck("p1")) << "nothing checked yet";
  write("level02.json", R"({"objects": [{"name": "Lamp", "components": [{"type": "Teleporter"}]}]})");
  ASSERT_TRUE(open());
  EXPECT_FALSE(library->validateAll().empty());
  EXPECT_FALSE(library->passedCheck("p1"));
}

TEST_F(CheckRecordFolder, ALoadRunsTheLayoutRulesWhateverWasCheckedBefore) {
  registry.addRule("lamp", [](const World& scene, std::vector<std::string>& problems) {
    if (!scene.find("Lamp")) problems.push_back("no Lamp");
  });
  ASSERT_TRUE(open());
  std::string error;
  EXPECT_TRUE(library->build(1, world, error)) << error;
  const std::size_t roots = world.roots().size();
  EXPECT_FALSE(library->build(0, world, error));
  EXPECT_EQ(error, shown("level01.json") + ": no Lamp (rule: lamp)");
  EXPECT_EQ(world.roots().size(), roots) << "a refused scene adds nothing";
  // A test building a lone piece of a level may leave the rules out.
  library->setRulesOnBuild(false);
  EXPECT_TRUE(library->build(0, world, error)) << error;
}

}  // namespace
}  // namespace axle::test
