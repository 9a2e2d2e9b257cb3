// Every kind of broken scene file is refused with one line: the file, the JSON path of the
// fault and what was expected. Nothing of a refused scene reaches the world.
#include <gtest/gtest.h>

#include <map>

#include "platform/box_collider.h"
#include "platform/rigid_body.h"
#include "scenefile/levels_folder.h"

namespace axle::test {
namespace {

// One broken scene and the line it must produce. `file` and `where` have to match the start of the
// line exactly, while `what` need only occur somewhere in it. The two pointers may point into
// strings built at namespace scope, which must therefore be defined above the table and live as
// long as it does.
struct BrokenCase {
  const char* label;
  std::map<std::string, std::string> files;  // level01.json and any prefabs
  const char* file;                          // the file the line must name
  const char* where;                         // JSON path, or "line L, column C"
  const char* what;                          // what was expected or is wrong
};

// Failure output names the case rather than dumping its bytes.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.label; }

// A scene whose first object carries one Probe with these fields.
std::string probeScene(const std::string& fields) {
  // `fields` is pasted in as raw JSON, so a case can give values of any type or broken ones. The
  // Probe is the first component of the first object, which is why these cases expect paths
  // starting with /objects/0/components/0/fields.
  return R"({"objects": [{"name": "a", "components": [{"type": "Probe", "fields": )" + fields + "}]}]}";
}

// An object with `depth` levels of children below it, the innermost named "leaf".
std::string nestedObject(int depth) {
  // Builds the text from the inside out: the leaf comes first and each turn wraps one more parent
  // around it. A depth of 0 gives the leaf alone, and a depth of 2 gives n, n, leaf.
  std::string text = R"({"name": "leaf"})";
  for (int i = 0; i < depth; ++i) text = R"({"name": "n", "children": [)" + text + "]}";
  return text;
}

// The JSON path of the object `depth` levels below the first root.
std::string nestedPath(int depth) {
  // Goes with nestedObject: called with the same depth, it gives the path of the leaf. For 2 that
  // is /objects/0/children/0/children/0.
  std::string path = "/objects/0";
  for (int i = 0; i < depth; ++i) path += "/children/0";
  return path;
}

// level01.json includes prefabs/p0.json, which includes p1.json, and so on to p<count-1>.json.
std::map<std::string, std::string> prefabChain(int count) {
  // Level01's include of p0 counts as the first, so p<i> is reached by include number i + 1. With
  // a count of 17, p15 is the 16th and still allowed; its own include of p16 is the 17th. That is
  // why the case expects the fault in prefabs/p15.json and not in level01.json.
  std::map<std::string, std::string> files{
      {"level01.json", R"({"objects": [{"prefab": "prefabs/p0.json"}]})"}};
  // The last prefab gets no children, since p<count> is never written and including it would be a
  // missing file instead of a depth fault. For i = 0 of 2 the text is {"object": {"name": "p0",
  // "children": [{"prefab": "prefabs/p1.json"}]}}.
  for (int i = 0; i < count; ++i) {
    std::string object = R"({"object": {"name": "p)" + std::to_string(i) + "\"";
    if (i + 1 < count)
      object += R"(, "children": [{"prefab": "prefabs/p)" + std::to_string(i + 1) + R"(.json"}])";
    files["prefabs/p" + std::to_string(i) + ".json"] = object + "}}";
  }
  return files;
}

// The first depth past the limit: the leaf lies 65 levels below the root and 64 are allowed. It is
// a named string because the table keeps only its c_str(); a temporary would be gone before the
// test ran.
const std::string kTooDeepPath = nestedPath(65);

// The chain of prefabChain(17), its last two links included once at the top first: the second,
// deeper include must still be stopped.
std::map<std::string, std::string> prefabChainMetEarly() {
  // From the top, p15 is include 1 and p16 include 2, which is fine. Through p0 the same p16 is
  // include 17. A check that remembered p15 as good after the first visit, without the depth it
  // was met at, would let the second one through.
  auto files = prefabChain(17);
  files["level01.json"] = R"({"objects": [{"prefab": "prefabs/p15.json"}, {"prefab": "prefabs/p0.json"}]})";
  return files;
}

// A prefab 60 levels deep, included at the top and then five levels down (65 in all).
std::map<std::string, std::string> deepPrefabMetEarly() {
  // Included at the top, the prefab's leaf is 60 levels down and within the limit of 64. Under
  // five parents the prefab's root is already at level 5, so the same leaf lands at 65. The fault
  // is reported in the prefab's file, though the prefab breaks no limit by itself.
  std::string nest = R"({"prefab": "prefabs/deep.json"})";
  for (int i = 0; i < 5; ++i) nest = R"({"name": "n", "children": [)" + nest + "]}";
  return {{"level01.json", R"({"objects": [{"prefab": "prefabs/deep.json"}, )" + nest + "]}"},
          {"prefabs/deep.json", R"({"object": )" + nestedObject(60) + "}"}};
}

// The counterpart of nestedPath for a prefab file, whose single root is at /object and not in an
// /objects list.
std::string prefabPath(int depth) {
  std::string path = "/object";
  for (int i = 0; i < depth; ++i) path += "/children/0";
  return path;
}
const std::string kDeepPrefabPath = prefabPath(60);

// A looping animator state of `length` seconds.
std::string loopingState(const std::string& length) {
  // `length` is text, not a number, so the value reaches the file just as the case spells it, such
  // as 1e-40, with no rounding or formatting on the way.
  return R"({"objects": [{"name": "chest", "components": [{"type": "Animator", "fields": {"states": [
           {"name": "idle", "loop": true, "length": )" +
         length + "}]}}]}]}";
}
const char* const kLoopPath = "/objects/0/components/0/fields/states/0/length";

// 100,000 arrays, each in the next: deep enough to exhaust the stack of a recursive walk.
const std::string kDeep = std::string(100000, '[') + std::string(100000, ']');

// The file to blame is the one holding the faulty text: a bad field inside a prefab names the
// prefab, a bad override names the scene that wrote it. Syntax faults have a line and column
// instead of a JSON path. For deep nesting in "objects" the arrays start at column 13 with one
// object already open, so the 512th array, at column 13 + 511 = 524, is the one past the limit of
// 512. In a field value six levels are open and the arrays start at column 83, which gives 83 +
// 506 = 589.
const BrokenCase kBroken[] = {
    {"syntax error",
     {{"level01.json", "{\"objects\": [\n  {\"name\": \"a\",, }\n]}"}},
     "level01.json",
     "line 2, column 16",
     "syntax error while parsing object key - unexpected ','; expected string literal"},
    {"unknown component type",
     {{"level01.json", R"({"objects": [{"name": "a", "components": [{"type": "Probee"}]}]})"}},
     "level01.json",
     "/objects/0/components/0/type",
     "unknown component type \"Probee\""},
    {"unknown field",
     {{"level01.json", probeScene(R"({"sped": 1})")}},
     "level01.json",
     "/objects/0/components/0/fields/sped",
     "unknown field \"sped\" of Probe (fields: flag, count, speed, label, size, "
     "offset, tint, material, weights, points, skins, target, targets, gauge, gauges, camera)"},
    {"wrong type: string for a float",
     {{"level01.json", probeScene(R"({"speed": "fast"})")}},
     "level01.json",
     "/objects/0/components/0/fields/speed",
     "expected a number, got \"fast\""},
    {"wrong type: fraction for an int",
     {{"level01.json", probeScene(R"({"count": 2.5})")}},
     "level01.json",
     "/objects/0/components/0/fields/count",
     "expected an integer, got 2.5"},
    {"wrong type: int out of range",
     {{"level01.json", probeScene(R"({"count": 4294967296})")}},
     "level01.json",
     "/objects/0/components/0/fields/count",
     "expected a 32-bit integer, got 4294967296"},
    {"wrong type: int below the 32-bit range",
     {{"level01.json", probeScene(R"({"count": -2147483649})")}},
     "level01.json",
     "/objects/0/components/0/fields/count",
     "expected a 32-bit integer, got -2147483649"},
    {"empty object name",
     {{"level01.json", R"({"objects": [{"name": ""}]})"}},
     "level01.json",
     "/objects/0/name",
     "expected a non-empty name"},
    {"objects nested deeper than 64 levels",
     {{"level01.json", R"({"objects": [)" + nestedObject(65) + "]}"}},
     "level01.json",
     kTooDeepPath.c_str(),
     "objects nested deeper than 64 levels"},
    {"prefabs nested deeper than 16 includes", prefabChain(17), "prefabs/p15.json",
     "/object/children/0/prefab", "prefabs nested deeper than 16 includes"},
    {"prefabs nested too deep where an earlier include was shallow", prefabChainMetEarly(),
     "prefabs/p15.json", "/object/children/0/prefab", "prefabs nested deeper than 16 includes"},
    {"objects nested too deep in a prefab an earlier include kept shallow", deepPrefabMetEarly(),
     "prefabs/deep.json", kDeepPrefabPath.c_str(), "objects nested deeper than 64 levels"},
    {"wrong type: float out of range",
     {{"level01.json", probeScene(R"({"speed": 1e39})")}},
     "level01.json",
     "/objects/0/components/0/fields/speed",
     "expected a number within float range, got 1e+39"},
    {"wrong type: short vector",
     {{"level01.json", probeScene(R"({"offset": [1, 2]})")}},
     "level01.json",
     "/objects/0/components/0/fields/offset",
     "expected [x, y, z], got [1,2]"},
    {"wrong type: element of a list",
     {{"level01.json", probeScene(R"({"weights": [1, true]})")}},
     "level01.json",
     "/objects/0/components/0/fields/weights/1",
     "expected a number, got true"},
    {"wrong type: material key",
     {{"level01.json", probeScene(R"({"material": {"colour": [1, 0, 0]}})")}},
     "level01.json",
     "/objects/0/components/0/fields/material/colour",
     "unknown key \"colour\" (expected one of: name, color)"},
    {"wrong type: number for a reference",
     {{"level01.json", probeScene(R"({"target": 3})")}},
     "level01.json",
     "/objects/0/components/0/fields/target",
     "expected an object path or null, got 3"},
    {"wrong type: transform",
     {{"level01.json", R"({"objects": [{"name": "a", "position": [0, "up", 0]}]})"}},
     "level01.json",
     "/objects/0/position/1",
     "expected a number, got \"up\""},
    {"dangling object reference",
     {{"level01.json", probeScene(R"({"target": "a/missing"})")}},
     "level01.json",
     "/objects/0/components/0/fields/target",
     "no object \"a/missing\" in the scene"},
    {"dangling entry of a reference list",
     {{"level01.json", probeScene(R"({"targets": ["a", "b"]})")}},
     "level01.json",
     "/objects/0/components/0/fields/targets/1",
     "no object \"b\" in the scene"},
    {"component reference to an object without one",
     {{"level01.json", probeScene(R"({"gauge": "a"})")}},
     "level01.json",
     "/objects/0/components/0/fields/gauge",
     "no Gauge on \"a\""},
    {"component reference of the wrong type",
     {{"level01.json", probeScene(R"({"gauge": "a#Probe"})")}},
     "level01.json",
     "/objects/0/components/0/fields/gauge",
     "\"a#Probe\" is a Probe, expected a Gauge"},
    {"tilde outside a prefab",
     {{"level01.json", probeScene(R"({"target": "~/a"})")}},
     "level01.json",
     "/objects/0/components/0/fields/target",
     "path \"~/a\" starts with \"~\" outside a prefab"},
    {"number past double's range",
     {{"level01.json", R"({"objects": [{"name": "a", "position": [1e999, 0, 0]}]})"}},
     "level01.json",
     "line 1, column 45",
     "number overflow parsing '1e999'"},
    {"deep nesting of objects",
     {{"level01.json", "{\"objects\": " + kDeep + "}"}},
     "level01.json",
     "line 1, column 524",
     "nested deeper than 512 arrays and objects"},
    {"deep nesting in a field value",
     {{"level01.json", probeScene("{\"weights\": " + kDeep + "}")}},
     "level01.json",
     "line 1, column 589",
     "nested deeper than 512 arrays and objects"},
    // Names from the file are escaped, so a crafted one cannot fake a second error line.
    {"newline and escape in a key",
     {{"level01.json", R"({"objects": [{"name": "a", "colo\nur\u001b[2J": "red"}]})"}},
     "level01.json",
     "/objects/0/colo\\nur\\x1b[2J",
     "unknown key \"colo\\nur\\x1b[2J\""},
    {"NUL and newline in a type",
     {{"level01.json",
       R"({"objects": [{"name": "a", "components": [{"type": "Pro\u0000be\nfake: line"}]}]})"}},
     "level01.json",
     "/objects/0/components/0/type",
     "unknown component type \"Pro\\x00be\\nfake: line\""},
    {"unknown key",
     {{"level01.json", R"({"objects": [{"name": "a", "colour": "red"}]})"}},
     "level01.json",
     "/objects/0/colour",
     "unknown key \"colour\" (expected one of: name, tag, active, position, rotation, scale, components, "
     "children)"},
    {"unknown key at the top",
     {{"level01.json", R"({"objects": [], "lights": []})"}},
     "level01.json",
     "/lights",
     "unknown key \"lights\" (expected one of: objects)"},
    {"missing name",
     {{"level01.json", R"({"objects": [{"name": "a", "children": [{"tag": "Player"}]}]})"}},
     "level01.json",
     "/objects/0/children/0",
     "missing \"name\""},
    {"missing objects", {{"level01.json", "{}"}}, "level01.json", "/", "missing \"objects\""},
    {"name with a slash",
     {{"level01.json", R"({"objects": [{"name": "a/b"}]})"}},
     "level01.json",
     "/objects/0/name",
     "expected a non-empty name without \"/\", got \"a/b\""},
    {"unknown button operation",
     {{"level01.json",
       R"({"objects": [{"name": "a", "components": [{"type": "Probe"},
           {"type": "UiButton", "fields": {"target": "a#Probe", "operation": "presss"}}]}]})"}},
     "level01.json",
     "/objects/0/components/1/fields/operation",
     "unknown operation \"presss\" of Probe (operations: press, reset)"},
    {"button operation without a target",
     {{"level01.json",
       R"({"objects": [{"name": "a", "components": [{"type": "UiButton", "fields": {"operation": "press"}}]}]})"}},
     "level01.json",
     "/objects/0/components/0/fields/operation",
     "operation \"press\" needs a \"target\" component"},
    {"fault inside a prefab names the prefab",
     {{"level01.json", R"({"objects": [{"prefab": "prefabs/car.json"}]})"},
      {"prefabs/car.json",
       R"({"object": {"name": "car", "components": [{"type": "Probe", "fields": {"flag": 1}}]}})"}},
     "prefabs/car.json",
     "/object/components/0/fields/flag",
     "expected true or false, got 1"},
    {"prefab path to a child its includer appends",
     {{"level01.json", R"({"objects": [{"prefab": "prefabs/car.json", "children": [{"name": "extra"}]}]})"},
      {"prefabs/car.json",
       R"({"object": {"name": "car", "components": [{"type": "Probe", "fields": {"target": "~/extra"}}]}})"}},
     "prefabs/car.json",
     "/object/components/0/fields/target",
     "no object \"~/extra\" in this prefab"},
    {"prefab path by the name its includer gives",
     {{"level01.json",
       R"({"objects": [{"prefab": "prefabs/car.json", "overrides": {"body": {"name": "hull"}}}]})"},
      {"prefabs/car.json", R"({"object": {"name": "car", "children": [{"name": "body"}],
          "components": [{"type": "Probe", "fields": {"target": "~/hull"}}]}})"}},
     "prefabs/car.json",
     "/object/components/0/fields/target",
     "no object \"~/hull\" in this prefab"},
    {"nested prefab path to a child the outer prefab appends",
     {{"level01.json", R"({"objects": [{"prefab": "prefabs/car.json"}, {"prefab": "prefabs/car.json"}]})"},
      {"prefabs/car.json", R"({"object": {"name": "car", "children": [
          {"prefab": "prefabs/wheel.json", "children": [{"name": "cap"}]}]}})"},
      {"prefabs/wheel.json",
       R"({"object": {"name": "wheel", "components": [{"type": "Probe", "fields": {"target": "~/cap"}}]}})"}},
     "prefabs/wheel.json",
     "/object/components/0/fields/target",
     "no object \"~/cap\" in this prefab"},
    {"override of a missing object",
     {{"level01.json",
       R"({"objects": [{"prefab": "prefabs/car.json", "overrides": {"body": {"active": false}}}]})"},
      {"prefabs/car.json", R"({"object": {"name": "car"}})"}},
     "level01.json",
     "/objects/0/overrides/body",
     "no object \"body\" in prefabs/car.json"},
    {"override of a missing component",
     {{"level01.json",
       R"({"objects": [{"prefab": "prefabs/car.json", "overrides": {"": {"components": {"Probe": {"speed": 1}}}}}]})"},
      {"prefabs/car.json", R"({"object": {"name": "car"}})"}},
     "level01.json",
     "/objects/0/overrides//components/Probe",
     "no Probe component on this object to override"},
    {"override with an unknown field",
     {{"level01.json",
       R"({"objects": [{"prefab": "prefabs/car.json", "overrides": {"": {"components": {"Probe": {"spede": 1}}}}}]})"},
      {"prefabs/car.json", R"({"object": {"name": "car", "components": [{"type": "Probe"}]}})"}},
     "level01.json",
     "/objects/0/overrides//components/Probe/spede",
     "unknown field \"spede\" of Probe"},
    {"prefab that includes itself",
     {{"level01.json", R"({"objects": [{"prefab": "prefabs/loop.json"}]})"},
      {"prefabs/loop.json", R"({"object": {"name": "x", "children": [{"prefab": "prefabs/loop.json"}]}})"}},
     "prefabs/loop.json",
     "/object/children/0/prefab",
     "prefab \"prefabs/loop.json\" includes itself"},
    {"include of an unknown component type's fields",
     {{"level01.json",
       R"({"objects": [{"include": "prefabs/base.json", "every": {"Gauge": {"level": 2}}}]})"},
      {"prefabs/base.json", R"({"objects": [{"name": "a", "components": [{"type": "Probe"}]}]})"}},
     "level01.json",
     "/objects/0/every/Gauge",
     "no Gauge component in prefabs/base.json"},
    {"include with an unknown key",
     {{"level01.json", R"({"objects": [{"include": "prefabs/base.json", "name": "base"}]})"},
      {"prefabs/base.json", R"({"objects": []})"}},
     "level01.json",
     "/objects/0/name",
     "unknown key \"name\""},
    {"include of a prefab of one object",
     {{"level01.json", R"({"objects": [{"include": "prefabs/car.json"}]})"},
      {"prefabs/car.json", R"({"object": {"name": "car"}})"}},
     "prefabs/car.json",
     "/object",
     "unknown key \"object\""},
    {"include that includes itself",
     {{"level01.json", R"({"objects": [{"include": "prefabs/base.json"}]})"},
      {"prefabs/base.json", R"({"objects": [{"name": "a"}, {"include": "prefabs/base.json"}]})"}},
     "prefabs/base.json",
     "/objects/1/include",
     "\"prefabs/base.json\" includes itself"},
    {"missing prefab",
     {{"level01.json", R"({"objects": [{"prefab": "prefabs/none.json"}]})"}},
     "level01.json",
     "/objects/0/prefab",
     "cannot open \"prefabs/none.json\" (No such file or directory)"},
    {"animator track on a missing child",
     {{"level01.json",
       R"({"objects": [{"name": "chest", "components": [{"type": "Animator", "fields": {"states": [
           {"name": "open", "tracks": [{"target": "lid", "property": "rotation", "keys": [[0, 0, 0, 0]]}]}]}}]}]})"}},
     "level01.json",
     "/objects/0/components/0/fields/states/0/tracks/0/target",
     "no child \"lid\" under \"chest\""},
    {"animator transition to a missing state",
     {{"level01.json",
       R"({"objects": [{"name": "chest", "components": [{"type": "Animator", "fields": {"states": [
           {"name": "idle", "transitions": [{"trigger": "open", "to": "opening"}]}]}}]}]})"}},
     "level01.json",
     "/objects/0/components/0/fields/states/0/transitions/0/to",
     "no state \"opening\""},
    {"animator loop shorter than a millisecond",
     {{"level01.json", loopingState("9e-10")}},
     "level01.json",
     kLoopPath,
     "a looping state must last 0 (hold) or at least 0.001 s, got 9e-10"},
    {"animator loop of 1e-20 s",
     {{"level01.json", loopingState("1e-20")}},
     "level01.json",
     kLoopPath,
     "a looping state must last 0 (hold) or at least 0.001 s"},
    {"animator loop of 1e-40 s",
     {{"level01.json", loopingState("1e-40")}},
     "level01.json",
     kLoopPath,
     "a looping state must last 0 (hold) or at least 0.001 s"},
    // The library's reader would stop at the NUL and take the scene before it for the whole file.
    {"garbage after a NUL byte",
     {{"level01.json", std::string("{\"objects\": []}\0{\"objects\": garbage", 35)}},
     "level01.json",
     "line 1, column 16",
     "a NUL byte (a JSON text holds none)"},
    {"key given twice",
     {{"level01.json", R"({"objects": [{"name": "a", "name": "b"}]})"}},
     "level01.json",
     "line 1, column 33",
     "\"name\" appears twice in one object"},
    {"key given twice in a file the quick reader hands on",
     {{"level01.json", "{\"objects\": [{\"name\": \"\xc3\xa9\",\n \"name\": \"b\"}]}"}},
     "level01.json",
     "line 2, column 7",
     "\"name\" appears twice in one object"},
    {"animator default state missing",
     {{"level01.json", R"({"objects": [{"name": "chest", "components": [{"type": "Animator",
           "fields": {"defaultState": "idle", "states": []}}]}]})"}},
     "level01.json",
     "/objects/0/components/0/fields/defaultState",
     "no state \"idle\""},
};

// GoogleTest accepts only letters, digits and underscores in a parameter name, so every other
// character becomes an underscore: "wrong type: transform" turns into wrong_type__transform.
// Labels must still differ after this, since duplicate names are refused. The cast matters because
// isalnum is undefined for a negative char.
std::string caseName(const char* label) {
  std::string name;
  for (const char* c = label; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

// Joins the folder fixture with the table, so each case is a test of its own with a fresh folder,
// registry and empty world.
class BrokenSceneTest : public LevelsFolder, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneTest, IsRefusedWithOneLineNamingFilePathAndExpectation) {
  const BrokenCase& c = GetParam();
  write("build.json", R"({"scenes": ["level01.json"]})");
  // The texts are std::string and written in binary, so every byte arrives, a NUL included. The
  // case with garbage after a NUL gives its length, 35, for that reason: 15 characters of valid
  // scene, the NUL at column 16, then 19 more. Without the length the literal would end at the NUL
  // and the scene would be valid.
  for (const auto& [file, text] : c.files) write(file, text);
  // Opening must succeed even though the scene is broken: faults inside a scene file are the
  // business of build, and only the build list is judged here.
  ASSERT_TRUE(open()) << openError;

  std::string error;
  EXPECT_FALSE(library->build(0, world, error));
  EXPECT_TRUE(world.roots().empty()) << "a refused scene adds nothing";
  // For the unknown field case this is "<levels>/level01.json:
  // /objects/0/components/0/fields/sped: ". A fault at the top of the file has the path "/".
  const std::string prefix = shown(c.file) + ": " + c.where + ": ";
  // The cases with a line break in a key or type rely on this: the break has to come out as the
  // two characters \n, not as a second line.
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  // Searching backwards from position 0 can only match at the very start, so this is a starts-with
  // test.
  EXPECT_EQ(error.rfind(prefix, 0), 0u) << error << "\nexpected to start with: " << prefix;
  // Only part of the message is required, so a case can leave out a tail that isn't its point,
  // such as the value printed for the 1e-20 loop.
  EXPECT_NE(error.find(c.what), std::string::npos) << error << "\nexpected to contain: " << c.what;

  // The check of the whole folder reports the same fault, once.
  EXPECT_EQ(library->validateAll(), std::vector<std::string>{error});
}

// The last argument names each test after its label, so a failing case can be run alone with a
// filter.
INSTANTIATE_TEST_SUITE_P(Faults, BrokenSceneTest, ::testing::ValuesIn(kBroken),
                         [](const auto& p) { return caseName(p.param.label); });

// Stricter than BrokenCase: `what` is compared for equality, so it has to hold the position and
// the full message. The label is used as the test name unchanged and must therefore be made of
// letters, digits and underscores already.
struct BrokenListCase {
  const char* label;
  std::string buildList;
  const char* what;  // the whole line after "<levels>/build.json: "
};

// A fault found while parsing gives line and column, one found in the parsed list gives a JSON
// path. In the deep nesting case the text before the arrays is 11 characters long and has one
// object open, so the array past the limit is at column 12 + 511 = 523. That is one less than in a
// scene file, as "scenes" is a letter shorter than "objects".
const BrokenListCase kBrokenLists[] = {
    {"syntax", R"({"scenes": ["a.json",]})",
     "line 1, column 22: syntax error while parsing value - unexpected ']'; "
     "expected '[', '{', or a literal"},
    {"missing_scenes", "{}", "/: missing \"scenes\""},
    {"empty", R"({"scenes": []})", "/scenes: expected at least one scene"},
    {"not_a_string", R"({"scenes": [1]})", "/scenes/0: expected a string, got 1"},
    {"missing_file", R"({"scenes": ["level09.json"]})",
     "/scenes/0: cannot open \"level09.json\" (No such file or directory)"},
    {"escaping", R"({"scenes": ["../level01.json"]})", "/scenes/0: path \"../level01.json\" leaves levels/"},
    {"number_overflow", R"({"scenes": [1e999]})", "line 1, column 17: number overflow parsing '1e999'"},
    {"deep_nesting", R"({"scenes": )" + kDeep + "}",
     "line 1, column 523: nested deeper than 512 arrays and objects"},
};

class BrokenBuildListTest : public LevelsFolder, public ::testing::WithParamInterface<BrokenListCase> {};

TEST_P(BrokenBuildListTest, OpenFailsWithOneLineAndNoScenes) {
  write("build.json", GetParam().buildList);
  // Puts a valid scene next to levels/, where the escaping entry points. That entry can then fail
  // only because its path is refused, not because the file is absent.
  write("../level01.json", R"({"objects": []})");
  EXPECT_FALSE(open());
  EXPECT_EQ(openError, shown("build.json") + ": " + GetParam().what);
  // The fixture creates the library before opening it, so it can be asked for its count after a
  // failure. A list that fails at any entry must leave no scenes behind.
  EXPECT_EQ(library->sceneCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenBuildListTest, ::testing::ValuesIn(kBrokenLists),
                         [](const auto& p) { return std::string(p.param.label); });

// Sixteen small prefabs, each holding three of the next: 43 million objects if expanded.
TEST_F(LevelsFolder, PrefabsThatMultiplyAreStoppedWithOneLine) {
  // Row k of the tree holds 3^k objects: p0 to p10 make 88,573 together, and the row of p11 brings
  // the total to 265,720, past the bound of 100,000. The chain is 16 includes long, the most
  // allowed, so it is the object count that stops the expansion and not the include depth.
  for (int i = 0; i < 15; ++i) {
    const std::string next = R"({"prefab": "prefabs/p)" + std::to_string(i + 1) + R"(.json"})";
    write("prefabs/p" + std::to_string(i) + ".json",
          R"({"object": {"name": "p", "children": [)" + next + "," + next + "," + next + "]}}");
  }
  write("prefabs/p15.json", R"({"object": {"name": "leaf"}})");
  writeScene(R"({"objects": [{"prefab": "prefabs/p0.json"}]})");
  ASSERT_TRUE(open()) << openError;
  std::string error;
  EXPECT_FALSE(library->build(0, world, error));
  EXPECT_TRUE(world.roots().empty());
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_NE(error.find("the scene expands to more than 100000 objects"), std::string::npos) << error;
  // The check of the whole folder must stop at the same bound and give the same single line, not
  // one line for each object or include past it.
  EXPECT_EQ(library->validateAll(), std::vector<std::string>{error});
}

// Six prefabs of a few hundred bytes, each holding nine of the next, the last a collider: 59,049
// colliders on one spot would take minutes of physics at the start. The expansion stops at the
// bound; so it does for bodies, which cost work per collider they overlap.
TEST_F(LevelsFolder, CollidersPastTheBoundAreStoppedWithOneLine) {
  registry.add<BoxCollider>();
  // The whole tree has 1 + 9 + 81 + 729 + 6,561 + 59,049 = 66,430 objects, below the bound of
  // 100,000 objects, so only the collider bound can stop this scene.
  for (int i = 0; i < 5; ++i) {
    std::string children;
    // The comma goes before every include but the first, since JSON allows none after the last.
    for (int k = 0; k < 9; ++k)
      children +=
          std::string(k ? "," : "") + R"({"prefab": "prefabs/p)" + std::to_string(i + 1) + R"(.json"})";
    write("prefabs/p" + std::to_string(i) + ".json",
          R"({"object": {"name": "p", "children": [)" + children + "]}}");
  }
  write("prefabs/p5.json", R"({"object": {"name": "leaf", "components": [{"type": "BoxCollider"}]}})");
  writeScene(R"({"objects": [{"prefab": "prefabs/p0.json"}]})");
  ASSERT_TRUE(open()) << openError;
  std::string error;
  EXPECT_FALSE(library->build(0, world, error));
  EXPECT_TRUE(world.roots().empty());
  // The line names p5.json, where the component is written, and not the scene whose includes
  // multiply it. The path ends at the type of the component that goes over the bound.
  EXPECT_EQ(error, shown("prefabs/p5.json") +
                       ": /object/components/0/type: the scene expands to more than 1000 colliders");
  EXPECT_EQ(library->validateAll(), std::vector<std::string>{error});

  // The same tree is used again with only the leaf's component swapped, so each leaf now adds one
  // body. The bound for bodies is far lower, 32 against 1,000.
  registry.add<RigidBody>();
  write("prefabs/p5.json", R"({"object": {"name": "leaf", "components": [{"type": "RigidBody"}]}})");
  // Opening again makes a new library, so the changed p5.json is read from disk and no document
  // from the first half of the test is used.
  ASSERT_TRUE(open()) << openError;
  EXPECT_FALSE(library->build(0, world, error));
  EXPECT_EQ(error, shown("prefabs/p5.json") +
                       ": /object/components/0/type: the scene expands to more than 32 rigid bodies");
}

// The system would open the name only up to the NUL: a.json, not the file the list names.
TEST_F(LevelsFolder, ABuildListNameHoldingANulIsRefused) {
  write("build.json", R"({"scenes": ["a.json\u0000garbage"]})");
  // With a.json present and valid, a name cut at the NUL would open without complaint; the refusal
  // must come from looking at the whole name.
  write("a.json", R"({"objects": []})");
  EXPECT_FALSE(open());
  EXPECT_EQ(openError, shown("build.json") + ": /scenes/0: path \"a.json\\x00garbage\" holds a NUL byte");
}

TEST_F(LevelsFolder, MissingLevelsFolderOrBuildListIsRefused) {
  // The fixture's open() always uses `levels`, which SetUp has created, so a folder that doesn't
  // exist needs a library opened by hand.
  library = std::make_unique<SceneLibrary>(registry);
  std::string error;
  EXPECT_FALSE(library->open(base / "nowhere", error));
  EXPECT_NE(error.find("nowhere"), std::string::npos) << error;

  // Here the folder exists but has no build.json, as this test writes none.
  EXPECT_FALSE(open());
  EXPECT_EQ(openError, shown("build.json") + ": cannot open \"build.json\" (No such file or directory)");
}

TEST_F(LevelsFolder, ABrokenSceneDoesNotStopTheOthersFromLoading) {
  // The good scene is listed on both sides of the bad one, which also shows that a file may appear
  // twice and be built under either index.
  write("build.json", R"({"scenes": ["good.json", "bad.json", "good.json"]})");
  write("good.json", R"({"objects": [{"name": "a"}]})");
  write("bad.json", R"({"objects": [{"nam": "a"}]})");
  ASSERT_TRUE(open()) << openError;
  std::string error;
  EXPECT_TRUE(library->build(0, world, error)) << error;
  EXPECT_FALSE(library->build(1, world, error));
  EXPECT_TRUE(library->build(2, world, error)) << error;
  // build adds to the world and doesn't clear it: scenes 0 and 2 give one root each and the
  // refused scene 1 gives none.
  EXPECT_EQ(world.roots().size(), 2u);
  // Only bad.json has a fault, so the check goes on past it and still finds nothing wrong with the
  // entry after it.
  EXPECT_EQ(library->validateAll().size(), 1u);
  // Indexes count from 0, so with three entries 3 is the first one past the end. It is refused
  // with a message of its own that names no file.
  EXPECT_FALSE(library->build(3, world, error));
  EXPECT_EQ(error, "scene 3 is not in the build list");
}

}  // namespace
}  // namespace axle::test
