// The real level files under levels/: they pass the layout rules, and the level start runs on
// them in-process (the shop's skin buttons are reached here, since no button of this build
// opens the shop yet).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/scenefile/state_dump.h"
#include "flow/level_scene.h"
#include "scenarios/real_levels.h"
#include "scenarios/temp_dir.h"

namespace axle::test {
namespace {

// The tests share one fixture's library, engine and store, so whatever a test writes to the store
// before it starts a scene is what that level start reads.
class LevelFilesTest : public RealLevelsTest {
 protected:
  // Starts the first scene and runs a single frame before checking for load errors. The ASSERT
  // needs a void function and leaves only this helper, not the test that called it. Store values a
  // test wants seen at level start must be written before this call.
  void open() {
    engine.start(0);
    engine.runFrame();
    ASSERT_EQ(engine.loadError(), "");
  }
  // Collects the indices of the active children car0 to car7 in rising order. Comparing the whole
  // list, for example with {0}, therefore checks both that the wanted variant shows and that the
  // other seven are hidden.
  std::vector<int> shownVariants() {
    std::vector<int> shown;
    for (int k = 0; k < 8; ++k)
      if (at("MainCar/car" + std::to_string(k)).activeSelf()) shown.push_back(k);
    return shown;
  }
};

TEST_F(LevelFilesTest, FiftyScenesPassEveryLayoutRule) {
  EXPECT_EQ(library.sceneCount(), 50);
  // Comparing with an empty list, instead of asking for empty(), makes a failure print the problem
  // lines themselves.
  EXPECT_EQ(library.validateAll(), std::vector<std::string>{});
}

// Everything the rules could read of each object, hashed: names, activity, local and world
// pose bit for bit, children, and every component's fields (references as the paths they reach).
std::vector<std::size_t> fingerprint(const World& scene) {
  std::vector<std::size_t> out;
  scene.forEachObject([&](SceneObject& o) {
    const Transform& t = o.transform();
    const Vec3 local[] = {t.localPosition(), t.localScale(), t.position(), t.lossyScale()};
    const Quat turns[] = {t.localRotation(), t.rotation()};
    std::string text = o.path() + "|" + o.tag() + "|" + std::to_string(o.activeSelf()) +
                       std::to_string(o.activeInHierarchy()) + "|" + std::to_string(o.childCount()) + "|";
    text.append(reinterpret_cast<const char*>(local), sizeof local);
    text.append(reinterpret_cast<const char*>(turns), sizeof turns);
    for (const auto& c : o.components()) text += dumpComponent(*c).dump();
    out.push_back(std::hash<std::string>{}(text));
  });
  return out;
}

// The full check builds the fifty scenes one after another and may carry a built prefab
// instance from one into the next; each scene it checks must be what a load builds afresh.
TEST_F(LevelFilesTest, TheCheckSeesEachSceneAsALoadBuildsIt) {
  std::vector<std::vector<std::size_t>> checked(static_cast<std::size_t>(library.sceneCount()));
  EXPECT_EQ(library.validateAll([&](int index, const World& scene) {
    checked[static_cast<std::size_t>(index)] = fingerprint(scene);
  }),
            std::vector<std::string>{});
  for (int index = 0; index < library.sceneCount(); ++index) {
    SCOPED_TRACE(library.scenePath(index).string());
    World fresh;
    std::string error;
    ASSERT_TRUE(library.build(index, fresh, error)) << error;
    const std::vector<std::size_t> built = fingerprint(fresh);
    const std::vector<std::size_t>& seen = checked[static_cast<std::size_t>(index)];
    ASSERT_EQ(seen.size(), built.size());
    const auto differs = std::mismatch(seen.begin(), seen.end(), built.begin());
    EXPECT_TRUE(differs.first == seen.end())
        << "object " << (differs.first - seen.begin()) << " in scene order differs";
  }
}

// Nothing is stored before open(), so the texts, colours and shown car here are the defaults of a
// player without saved data.
TEST_F(LevelFilesTest, FirstLaunchOnTheRealHud) {
  open();
  EXPECT_EQ(get<UiText>("HUD/levelnum").text, "LEVEL 1");
  EXPECT_EQ(get<UiText>("HUD/gem").text, "20");
  EXPECT_EQ(get<UiImage>("HUD/setting/sound").color, kWhite);
  EXPECT_EQ(get<UiImage>("HUD/setting/haptic").color, kWhite);
  EXPECT_FALSE(at("HUD/extrawheel").activeSelf());
  EXPECT_EQ(shownVariants(), std::vector<int>{0});
  // Reading a default must not save it: the store is still empty after the level start.
  EXPECT_TRUE(store.values().empty());
}

TEST_F(LevelFilesTest, EveryLevelSceneOpensWhenItIsTheStoredOne) {
  // One engine opens all the scenes in turn, so each start also has to replace the scene before
  // it.
  for (int index = 0; index < library.sceneCount(); ++index) {
    SCOPED_TRACE(index);
    store.writeInt("currentlevel", index);
    engine.start(index);
    engine.runFrames(2);
    // Still being on this index after two frames shows that the level start did not move on to
    // another scene. The stored index counts from 0 and the label from 1, so index 14 reads "LEVEL
    // 15".
    EXPECT_EQ(engine.activeSceneIndex(), index);
    EXPECT_EQ(get<UiText>("HUD/levelnum").text, "LEVEL " + std::to_string(index + 1));
  }
}

TEST_F(LevelFilesTest, TheStartButtonRunsStartgame) {
  open();
  ASSERT_TRUE(get<UiButton>("HUD/start/play").press());
  EXPECT_FALSE(at("HUD/start").activeSelf());
  EXPECT_TRUE(get<cameramovement>("Main Camera").start);
  // A fatal check, because the next line indexes the first event.
  ASSERT_EQ(analytics.events().size(), 1u);
  EXPECT_EQ(analytics.events()[0].event, "level_start");
}

TEST_F(LevelFilesTest, TheSettingsButtonsAreBoundToTheirToggles) {
  open();
  // The gear comes first because it brings up the toggles pressed below.
  ASSERT_TRUE(get<UiButton>("HUD/setting/gear").press());
  ASSERT_TRUE(at("HUD/setting/sound").activeSelf());
  ASSERT_TRUE(get<UiButton>("HUD/setting/haptic").press());
  // A stored 1 means switched off, which is why the icon goes from white to grey.
  EXPECT_EQ(store.readInt("vibrate"), 1);
  EXPECT_EQ(get<UiImage>("HUD/setting/haptic").color, kGrey);
  ASSERT_TRUE(get<UiButton>("HUD/setting/sound").press());
  EXPECT_EQ(store.readInt("sound"), 1);
}

TEST_F(LevelFilesTest, EachShopSkinButtonShowsItsVariant) {
  // The shop keeps the buttons of locked skins disabled: own all six.
  for (const char* key : {"yellowch", "redcar", "purplech", "girl", "pirate", "purplecar"})
    store.writeInt(key, 1);
  open();
  at("HUD/shop").setActive(true);
  engine.runFrame();
  // The number is both the stored selection and the index of the car variant. It is paired with
  // the button name by hand because the row has a gap: there is no select5 here, so car5 is never
  // expected.
  const std::pair<const char*, int> buttons[] = {{"select1", 1}, {"select2", 2}, {"select3", 3},
                                                 {"select4", 4}, {"select6", 6}, {"select7", 7}};
  for (const auto& [name, skin] : buttons) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(get<UiButton>("HUD/shop/skins/" + std::string(name)).press());
    EXPECT_EQ(store.readInt("selection"), skin);
    // A list of exactly one also proves that the variant of the button pressed before was hidden
    // again.
    EXPECT_EQ(shownVariants(), std::vector<int>{skin});
    // The camera has to follow the new variant's own child, so for skin 6 it is
    // MainCar/car6/eyetarget; a target left on the old variant would sit on a hidden car.
    EXPECT_EQ(get<cameramovement>("Main Camera").target,
              &at("MainCar/car" + std::to_string(skin) + "/eyetarget"));
  }
}

TEST_F(LevelFilesTest, TheShopsBuyButtonSellsALockedSkinAndItsCloseButtonHidesIt) {
  // Stored before the level start. The purchase takes 250 and leaves 10, a remainder that tells a
  // subtraction from a reset to 0.
  store.writeInt("gem", 260);
  open();
  at("HUD/shop").setActive(true);
  engine.runFrame();
  ASSERT_TRUE(get<UiButton>("HUD/shop/buy").press());
  EXPECT_EQ(store.readInt("gem"), 10);
  EXPECT_EQ(get<UiText>("HUD/gem").text, "10");
  // Which skin gets sold is left open, so the test counts the owned keys and expects one,
  // whichever it is.
  int owned = 0;
  for (const char* key : {"yellowch", "redcar", "purplech", "girl", "pirate", "purplecar"})
    owned += store.readInt(key) == 1;
  EXPECT_EQ(owned, 1);
  ASSERT_TRUE(get<UiButton>("HUD/shop/close").press());
  EXPECT_FALSE(at("HUD/shop").activeSelf());
}

}  // namespace
}  // namespace axle::test

namespace axle::test {
namespace {

// The game folders' level-wide rules run on a scene holding any game component, and skip a
// scene made only of engine components.
TEST(AllComponents, LevelRulesSkipScenesWithoutGameComponents) {
  TempDir dir;
  writeText(dir / "build.json", R"({"scenes": ["engine_only.json", "level.json"]})");
  writeText(dir / "engine_only.json",
            R"({"objects": [{"name": "Title", "components": [{"type": "UiText"}]}]})");
  // A lone slide is enough to bring the level-wide rules in, and the scene has nothing else they
  // ask for, so it must be reported.
  writeText(dir / "level.json", R"({"objects": [{"name": "Car", "components": [{"type": "slide"}]}]})");
  ComponentRegistry registry;
  registerAllComponents(registry);
  SceneLibrary library(registry);
  std::string error;
  ASSERT_TRUE(library.open(dir.path(), error)) << error;
  const std::vector<std::string> problems = library.validateAll();
  // Without this guard front() below would be called on an empty list, and the loop would pass
  // without checking a line.
  ASSERT_FALSE(problems.empty());
  for (const std::string& line : problems)
    EXPECT_EQ(line.find("engine_only.json"), std::string::npos) << line;
  EXPECT_NE(problems.front().find("level.json: "), std::string::npos) << problems.front();
}

}  // namespace
}  // namespace axle::test

namespace axle::test {
namespace {

// Reads the file as plain JSON, without the engine, so prefab instances stay unexpanded and only
// what the level itself writes is seen. Levels count from 1 and are padded to two digits: 7 gives
// level07.json.
nlohmann::json levelFile(int level) {
  const std::string name = std::string(level < 10 ? "level0" : "level") + std::to_string(level) + ".json";
  return nlohmann::json::parse(readText(std::filesystem::path(AXLE_SOURCE_DIR) / "levels" / name));
}

// Returns a reference into `scene`, which must outlive it. A root without the key compares as an
// empty string and is passed over; no match at all throws and fails the test.
const nlohmann::json& rootNamed(const nlohmann::json& scene, std::string_view key, std::string_view value) {
  for (const auto& o : scene["objects"])
    if (o.value(std::string(key), std::string()) == value) return o;
  throw std::runtime_error("no root with " + std::string(key) + " " + std::string(value));
}

// What a designer reads first in each file: its name, its track, its length.
TEST(DesignedLevelFiles, EachHasItsOwnNameAndLayoutAndTheyGrowLonger) {
  std::set<std::string> names;
  std::set<std::string> layouts;
  float previous = 0;
  for (int level = 1; level <= 50; ++level) {
    SCOPED_TRACE(level);
    const nlohmann::json scene = levelFile(level);
    EXPECT_TRUE(names.insert(scene["objects"][0]["name"].get<std::string>()).second) << "a name of its own";
    const nlohmann::json& track = rootNamed(scene, "name", "track");
    EXPECT_TRUE(layouts.insert(track.dump()).second) << "a layout of its own";
    float finish = 0;
    int pieces = 0;
    for (const auto& piece : track["children"]) {
      if (piece.value("name", std::string()) == "winbase") finish = piece["position"][2].get<float>();
      pieces += piece.contains("prefab") && piece["prefab"] != "prefabs/ground.json";
    }
    EXPECT_GE(finish, previous) << "no shorter than the level before";
    EXPECT_GE(pieces, 3);
    previous = finish;
  }
  EXPECT_GT(previous,
            3 * rootNamed(levelFile(1), "name", "track")["children"].back()["position"][2].get<float>())
      << "the last level is more than three times as long as the first";
}

// Mines wait for `mineon`; the levels place only the armed mine (the mine prefab with it set),
// on the opponent's lane.
TEST(DesignedLevelFiles, EveryPlacedMineIsLiveOnTheOpponentsLane) {
  const nlohmann::json armed = nlohmann::json::parse(
      readText(std::filesystem::path(AXLE_SOURCE_DIR) / "levels/prefabs/mine_live.json"));
  EXPECT_EQ(armed["object"]["prefab"], "prefabs/mine.json");
  EXPECT_EQ(armed["object"]["overrides"]["mine"]["components"]["mine"]["mineon"], true);
  int mines = 0;
  for (int level = 1; level <= 50; ++level) {
    SCOPED_TRACE(level);
    const nlohmann::json scene = levelFile(level);
    for (const auto& piece : rootNamed(scene, "name", "track")["children"]) {
      const std::string prefab = piece.value("prefab", std::string());
      EXPECT_NE(prefab, "prefabs/mine.json") << "a mine that never arms";
      if (prefab != "prefabs/mine_live.json") continue;
      ++mines;
      EXPECT_FALSE(piece.contains("overrides"));
      EXPECT_NEAR(piece["position"][0].get<float>(), 9.0f, 3.5f) << "on the opponent's lane";
    }
  }
  EXPECT_GT(mines, 10);
}

// A wheel rides over a step of up to 5 cm at the end of a solid box (docs/physics.md, "Seams");
// a lane rail standing higher stops a wheel that meets its end dead.
TEST(DesignedLevelFiles, LaneRailsStandNoHigherThanTheLipAWheelRidesOver) {
  const nlohmann::json lane = nlohmann::json::parse(
      readText(std::filesystem::path(AXLE_SOURCE_DIR) / "levels" / "prefabs" / "lane.json"));
  int rails = 0;
  for (const auto& rail : lane["object"]["children"]) {
    for (const auto& c : rail["components"]) {
      if (c["type"] != "BoxCollider") continue;
      ++rails;
      const float top = rail["position"][1].get<float>() + c["fields"]["size"][1].get<float>() / 2;
      EXPECT_GT(top, 0.0f) << rail["name"] << " shows above the ground";
      EXPECT_LE(top, 0.05f) << rail["name"];
    }
  }
  EXPECT_EQ(rails, 2);
}

TEST(DesignedLevelFiles, OnlyLevelOneCarriesTheTutorialHint) {
  for (int level = 1; level <= 50; ++level) {
    SCOPED_TRACE(level);
    // Only roots are counted, so exactly one instance is required in level 1 and none elsewhere.
    int hints = 0;
    const nlohmann::json scene = levelFile(level);
    for (const auto& o : scene["objects"])
      hints += o.value("prefab", std::string()) == "prefabs/tutorial.json";
    EXPECT_EQ(hints, level == 1 ? 1 : 0);
  }
}

}  // namespace
}  // namespace axle::test
