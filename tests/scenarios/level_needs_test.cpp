// `axle levels check` on a real level with one structural need taken away at a time: the check
// fails with a line that names the level, the object, the fault and the rule that found it,
// and the untouched level next to it stays clean.
#include <gtest/gtest.h>

#include <functional>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The real level 1 in a levels folder of its own (with level 2 as the untouched neighbour),
// open to edits before it is checked.
class BrokenLevel {
 public:
  // Only the files are set up here. Later edits to `scene` and `base` stay in memory until check()
  // writes them, while brokenPrefab() writes its prefab copies at once.
  BrokenLevel() {
    fs::create_directories(levels());
    fs::copy(repoLevels() / "prefabs", levels() / "prefabs", fs::copy_options::recursive);
    for (const char* name : {"level01.json", "level02.json"}) fs::copy(repoLevels() / name, levels() / name);
    writeText(levels() / "build.json", R"({"scenes": ["level01.json", "level02.json"]})");
    scene = Json::parse(readText(levels() / "level01.json"));
    base = Json::parse(readText(baseFile()));
  }

  fs::path levels() const { return dir_ / "levels"; }

  // A root of the scene (or of the base every level includes) by name, or the root instance of
  // prefabs/<name>.json.
  Json& root(std::string_view name) {
    // The scene is searched before the base, so a name present in both resolves to the scene's
    // object. The result is a reference into `scene` or `base`, so assigning through it edits the
    // level that check() will write.
    if (Json* o = find(scene["objects"], name)) return *o;
    if (Json* o = find(base["objects"], name)) return *o;
    throw std::runtime_error("level 1 has no " + std::string(name));
  }
  Json& trackPiece(std::string_view name) {
    if (Json* o = find(root("track")["children"], name)) return *o;
    throw std::runtime_error("level 1's track has no " + std::string(name));
  }
  // Removes the first match only. A missing name throws, so a case can't go on with nothing taken
  // away.
  void erase(Json& list, std::string_view name) {
    const Json* gone = find(list, name);
    if (!gone) throw std::runtime_error("level 1 has no " + std::string(name) + " to take away");
    // The array's erase needs an iterator while find() gives a pointer, so the element is located
    // again by address. The loop must end right after the erase, which invalidates the iterator.
    for (auto it = list.begin(); it != list.end(); ++it)
      if (&*it == gone) {
        list.erase(it);
        return;
      }
  }
  // `path` is the key of an object inside the prefab instance, with "" for the prefab's own root.
  // Overrides already stored under that path are kept unless `value` sets the same key.
  void override(std::string_view prefab, const std::string& path, const Json& value) {
    merge(root(prefab)["overrides"][path], value);
  }
  // Level 1's instance of prefabs/<name>.json gets a changed copy of that prefab; with `via`,
  // the prefab is included by prefabs/<via>.json, which level 1 then takes a copy of too.
  void brokenPrefab(std::string_view name, const std::function<void(Json& object)>& edit,
                    std::string_view via = "") {
    // The edit goes into a copy with a new file name, so level 2 still loads the original prefab.
    Json prefab = Json::parse(readText(prefabFile(name)));
    edit(prefab["object"]);
    writeText(levels() / brokenName(name), prefab.dump(1));
    if (!via.empty()) {
      std::string includer = readText(prefabFile(via));
      const std::string from = "\"prefabs/" + std::string(name) + ".json\"";
      // Only the first mention in the includer is redirected. If `via` doesn't include the prefab,
      // find() gives npos and replace() throws std::out_of_range.
      includer.replace(includer.find(from), from.size(), "\"" + brokenName(name) + "\"");
      writeText(levels() / brokenName(via), includer);
      // From here the level's instances of the includer are the ones to redirect. For "diamonds"
      // via "hud", hud_broken.json points at diamonds_broken.json, and the level's
      // "prefabs/hud.json" becomes "prefabs/hud_broken.json".
      name = via;
    }
    // Only direct entries of these three lists are redirected, and only those present now, so an
    // instance a case adds must be added before this call. Afterwards find() no longer matches a
    // redirected instance by its old prefab name.
    for (Json* list : {&scene["objects"], &base["objects"], &root("track")["children"]})
      for (Json& o : *list)
        if (o.value("prefab", std::string()) == "prefabs/" + std::string(name) + ".json")
          o["prefab"] = brokenName(name);
  }

  // Can be called repeatedly on one level: the generated base file is never overwritten, so the
  // comparison below still detects an edited base on a later call.
  RunResult check() {
    writeText(levels() / "level01.json", scene.dump(1));
    // A changed base is level 1's own: level 2 keeps including the one generated.
    if (base != Json::parse(readText(baseFile()))) {
      writeText(levels() / "prefabs" / "level_base_broken.json", base.dump(1));
      for (Json& o : scene["objects"])
        if (o.contains("include")) o["include"] = "prefabs/level_base_broken.json";
      // The scene is written a second time because its include has only now been pointed at the
      // changed base.
      writeText(levels() / "level01.json", scene.dump(1));
    }
    return runAxle({"levels", "check", "--levels", levels().string()}, dir_.path());
  }

  Json scene;
  Json base;  // prefabs/level_base.json, which every level includes

 private:
  fs::path baseFile() const { return levels() / "prefabs" / "level_base.json"; }
  fs::path prefabFile(std::string_view name) const {
    return levels() / "prefabs" / (std::string(name) + ".json");
  }
  // Relative to the levels folder, so the same string serves as the reference inside the JSON and,
  // joined to levels(), as the file to write.
  static std::string brokenName(std::string_view name) {
    return "prefabs/" + std::string(name) + "_broken.json";
  }
  // Like a JSON merge patch, but a null is set, not removed.
  static void merge(Json& into, const Json& patch) {
    // Arrays and plain values are replaced whole; only two objects are merged key by key.
    if (!patch.is_object() || !into.is_object()) {
      into = patch;
      return;
    }
    // A key missing from `into` is created as null by operator[], and the recursive call then
    // replaces it with the patch's value. Patching {"a": {"b": null}} into {"a": {"b": 1, "c": 2}}
    // gives {"a": {"b": null, "c": 2}}.
    for (const auto& [key, value] : patch.items()) merge(into[key], value);
  }
  // Matches an object's own name or the prefab file it comes from, and returns the first hit or
  // null. The pointer goes into `list`, so it must not be used after the list grows or shrinks.
  static Json* find(Json& list, std::string_view name) {
    for (Json& o : list)
      if (o.value("name", std::string()) == name ||
          o.value("prefab", std::string()) == "prefabs/" + std::string(name) + ".json")
        return &o;
    return nullptr;
  }
  TempDir dir_;
};

struct Need {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  std::function<void(BrokenLevel&)> take;
  const char* fault;  // part of the line
  // The bare rule name; the test wraps it as "(rule: ...)" before searching.
  const char* rule;
};

// Looks at direct children by name only, unlike BrokenLevel::find, which also accepts a prefab's
// file name.
Json& childNamed(Json& o, std::string_view name) {
  for (Json& c : o["children"])
    if (c.value("name", std::string()) == name) return c;
  throw std::runtime_error("no child " + std::string(name));
}

const Need kNeeds[] = {
    {"NoWinbase", [](BrokenLevel& l) { l.erase(l.root("track")["children"], "winbase"); },
     "no active object named \"winbase\"", "player car"},
    {"WinbaseBehindTheCar",
     [](BrokenLevel& l) {
       l.trackPiece("winbase")["position"] = {0, 0, -5};
     },
     "track/winbase: \"winbase\" must lie ahead of the car", "player car"},
    {"CarWithoutEyetarget",
     [](BrokenLevel& l) {
       // Renamed rather than removed, so the child keeps its place and the fault can point at
       // child 3.
       l.override("main_car", "car0/eyetarget", {{"name", "aim"}});
     },
     "MainCar/car0: child 3 must be \"eyetarget\"", "player car"},
    {"ACarVariantShownInTheFile",
     [](BrokenLevel& l) {
       l.override("main_car", "car3", {{"active", true}});
     },
     "MainCar/car3: car variants must be inactive in the file", "skin selection"},
    {"SevenCarVariants",
     [](BrokenLevel& l) { l.brokenPrefab("main_car", [](Json& car) { car["children"].erase(7); }); },
     "MainCar: needs 8 children (the car variants), has 7", "skin selection"},
    {"FinishWithoutTrigger",
     [](BrokenLevel& l) {
       // The collider itself stays; only its trigger flag is turned off.
       l.override("finish", "", {{"components", {{"BoxCollider", {{"isTrigger", false}}}}}});
     },
     "finish: the finish line needs a trigger collider", "finish line"},
    {"NoFinishLine", [](BrokenLevel& l) { l.erase(l.scene["objects"], "finish"); },
     "expected one finish line (win), found 0", "finish line"},
    {"EndBonusBeforeTheFinish",
     [](BrokenLevel& l) {
       // Found by its prefab file name, end_bonus; the check reports the object under its own
       // name, endbonus.
       l.root("end_bonus")["position"] = {0, 0, 100};
     },
     "endbonus: the end-bonus stretch must start past the finish line", "finish line"},
    {"PayoutHiddenAtLoad",
     [](BrokenLevel& l) {
       l.override("hud", "diamonds", {{"active", false}});
     },
     "HUD/diamonds: the gem payout must be shown when the scene loads", "gem payout"},
    {"NoGemIcons",
     [](BrokenLevel& l) {
       l.brokenPrefab(
           "diamonds",
           [](Json& payout) {
             // The icons stay as children and lose only their tag, so the count of tagged icons
             // drops to 0 while the payout keeps its shape.
             for (Json& icon : payout["children"])
               if (icon.value("tag", std::string()) == "diamond") icon["tag"] = "Untagged";
           },
           "hud");
     },
     "HUD/diamonds: 0 shown icons tagged \"diamond\"; the payout flies 1 to 19", "gem payout"},
    {"TwentyGemIcons",
     [](BrokenLevel& l) {
       l.brokenPrefab(
           "diamonds",
           [](Json& payout) {
             // A copy, not a reference: push_back may reallocate the children and would leave a
             // reference dangling.
             const Json icon = payout["children"][1];
             // Filling up to 21 children gives the 20 tagged icons the expected line counts, one
             // above the limit of 19.
             for (int k = 0; payout["children"].size() < 21; ++k) {
               Json more = icon;
               more["name"] = "extra" + std::to_string(k);
               payout["children"].push_back(more);
             }
           },
           "hud");
     },
     "HUD/diamonds: 20 shown icons tagged \"diamond\"", "gem payout"},
    {"LevelcompHidden", [](BrokenLevel& l) { l.root("levelcomp")["active"] = false; },
     "no active object named \"levelcomp\" (the finish chest looks it up)", "finish chest"},
    {"RewardcameraHidden", [](BrokenLevel& l) { l.root("reward_camera")["active"] = false; },
     "no active object named \"rewardcamera\" (the finish chest looks it up)", "finish chest"},
    {"ProgressionHidden",
     [](BrokenLevel& l) {
       l.override("hud", "progression", {{"active", false}});
     },
     "no active object named \"progression\" (the finish chest looks it up)", "finish chest"},
    {"FourPanelChildren",
     [](BrokenLevel& l) {
       // The prefab's root is the canvas, and the panel is its child of the same name.
       l.brokenPrefab("levelcomp",
                      // The shade: the buttons (children 3 and 4) are named by the payout.
                      [](Json& canvas) { childNamed(canvas, "levelcomp")["children"].erase(0); });
     },
     "levelcanvas/levelcomp: needs 5 children (the level-complete panel's parts), has 4", "finish chest"},
    {"SixShowcases",
     [](BrokenLevel& l) {
       // Index 6 is the last of the seven showcases, so the others keep their positions.
       l.brokenPrefab("reward_camera", [](Json& camera) { camera["children"][1]["children"].erase(6); });
     },
     "rewardcamera/showcases: needs 7 children (the showcases), has 6", "finish chest"},
    {"ChestWithoutCoinBurst",
     [](BrokenLevel& l) {
       // The null survives the merge as a value, so it replaces the reference set in the prefab.
       l.override("end_bonus", "chestepic", {{"components", {{"openchestcoin", {{"coinchest", nullptr}}}}}});
     },
     "endbonus/chestepic: openchestcoin field \"coinchest\" is not set", "finish chest"},
    {"NoLoseScreen",
     [](BrokenLevel& l) {
       l.override("hud", "lose", {{"name", "gameover"}});
     },
     "no active object named \"lose\"", "level controller"},
    {"OpponentWithoutEnemyCollider",
     [](BrokenLevel& l) {
       l.override("opponent", "collider", {{"tag", "Untagged"}});
     },
     "Opponent: no collider tagged \"enemy\" on the opponent", "opponent car"},
    {"NoOpponentProgressBar",
     [](BrokenLevel& l) {
       l.brokenPrefab("hud", [&](Json& hud) {
         for (Json& child : hud["children"])
           if (child.value("name", std::string()) == "racebars") l.erase(child["children"], "eslider");
       });
     },
     "no active object named \"eslider\" (the opponent looks it up)", "opponent car"},
    {"GateOpeningNotATrigger",
     [](BrokenLevel& l) {
       // Assigned directly because override() reaches only roots, and the gate is a child of the
       // track. This replaces whatever overrides pass0 had.
       l.trackPiece("gate_wide")["overrides"]["pass0"] = {
           {"components", {{"BoxCollider", {{"isTrigger", false}}}}}};
     },
     "track/gate_wide/pass0: a \"pass\" needs a trigger collider", "track pieces"},
    {"MineWithoutExpose",
     [](BrokenLevel& l) {
       l.root("track")["children"].push_back(
           {{"prefab", "prefabs/mine.json"},
            {"position", {9, 0, 100}},
            {"overrides", {{"mine", {{"components", {{"mine", {{"expose", nullptr}}}}}}}}}});
     },
     "track/mine/mine: mine field \"expose\" is not set", "track props"},
    {"MineWithoutBlast",
     [](BrokenLevel& l) {
       // The mine has to be in the track before brokenPrefab() runs, or it would keep pointing at
       // the intact prefab.
       l.root("track")["children"].push_back({{"prefab", "prefabs/mine.json"}, {"position", {9, 0, 100}}});
       // Child 0 is the mine, and its child 1 loses its components, the particle effect among
       // them.
       l.brokenPrefab("mine", [](Json& prop) { prop["children"][0]["children"][1].erase("components"); });
     },
     "track/mine/mine: a mine needs a particle effect on its child 1", "track props"},
};

class LevelNeeds : public ::testing::TestWithParam<Need> {};

TEST_P(LevelNeeds, TakenAwayTheCheckNamesLevelObjectFaultAndRule) {
  BrokenLevel level;
  // A clean first run shows that the later failure comes from the need taken away and not from the
  // copied folder.
  ASSERT_EQ(level.check().status, 0) << "level 1 as generated is clean";
  GetParam().take(level);
  const RunResult run = level.check();
  EXPECT_EQ(run.status, 2) << run.err;
  const std::string rule = std::string("(rule: ") + GetParam().rule + ")";
  bool named = false;
  for (const std::string& line : run.errLines()) {
    // Checked on each error line, so a fault reported for the untouched level 2 fails the test
    // even when the expected line is there too.
    EXPECT_NE(line.find("level01.json: "), std::string::npos)
        << "only the changed level is faulted: " << line;
    // Fault and rule must stand on the same line. Further faults in level 1 are accepted, since
    // one missing object may break several rules.
    named =
        named || (line.find(GetParam().fault) != std::string::npos && line.find(rule) != std::string::npos);
  }
  EXPECT_TRUE(named) << "no line with \"" << GetParam().fault << "\" and " << rule << " in:\n" << run.err;
}

INSTANTIATE_TEST_SUITE_P(EachNeed, LevelNeeds, ::testing::ValuesIn(kNeeds),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace axle::test
