// State dumps: the structure tests and scripts read, the visible state of each built-in,
// references as paths, and floats that read back bit for bit.
#include "engine/scenefile/state_dump.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/scenefile/field_writer.h"
#include "scenefile/levels_folder.h"

namespace axle::test {
namespace {

using Json = nlohmann::json;

// Sorted here, so the structure checks compare plain key sets and do not depend on the order in
// which a reader hands the keys out.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Returns a pointer into the dump, so the dump must outlive it; null means no object has that
// path. The tests dereference the result at once, so they ask only for paths that their scene
// defines.
const Json* findObject(const Json& dump, const std::string& path) {
  for (const Json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

class StateDumpTest : public LevelsFolder {
 protected:
  // Takes a scene text through the whole route: written to the levels folder, opened as a library,
  // started as scene 0 and run for the given number of frames. The provider has to be set before
  // start(), which loads the scene from it. The engine is a member, so a test can still compare
  // the dump with the live engine afterwards.
  Json runAndDump(const std::string& scene, int frames) {
    writeScene(scene);
    EXPECT_TRUE(open()) << openError;
    engine.setSceneProvider(library.get());
    engine.start(0);
    engine.runFrames(frames);
    EXPECT_EQ(engine.loadError(), "");
    return Json::parse(dumpState(engine).dump());  // through text, as a reader sees it
  }
  Engine engine;
};

TEST_F(StateDumpTest, SmallSceneHasTheDocumentedStructure) {
  const Json dump = runAndDump(R"({"objects": [
      {"name": "HUD", "children": [{"name": "start", "components": [
          {"type": "UiText", "fields": {"text": "LEVEL 1"}}, {"type": "UiImage", "enabled": false}]}]},
      {"name": "MainCar", "position": [0, 1, 0], "rotation": [0, 90, 0], "tag": "Player", "components": [
          {"type": "Probe", "fields": {"speed": 20, "target": "MainCar/car0/rw", "targets": ["HUD", "MainCar"]}}],
       "children": [{"name": "car0", "active": false, "children": [{"name": "rw", "position": [0, 0, 2]}]}]}]})",
                               75);
  EXPECT_EQ(keysOf(dump), (std::vector<std::string>{"frame", "objects", "scene", "time"}));
  EXPECT_EQ(dump["scene"], 0);
  EXPECT_EQ(dump["frame"], 75);
  // The dump is read as a double and narrowed to float, which must give exactly the engine's own
  // value; hence EXPECT_EQ and no tolerance.
  EXPECT_EQ(static_cast<float>(dump["time"].get<double>()), engine.time());

  // The expected order is depth first: a parent comes before its children, and a whole subtree
  // before the next root.
  std::vector<std::string> paths;
  for (const Json& o : dump["objects"]) paths.push_back(o["path"]);
  EXPECT_EQ(paths,
            (std::vector<std::string>{"HUD", "HUD/start", "MainCar", "MainCar/car0", "MainCar/car0/rw"}))
      << "scene order, inactive objects included";

  const Json& start = *findObject(dump, "HUD/start");
  EXPECT_EQ(keysOf(start),
            (std::vector<std::string>{"active", "components", "name", "path", "position", "tag"}));
  EXPECT_EQ(start["name"], "start");
  EXPECT_EQ(start["tag"], "Untagged");
  EXPECT_EQ(start["active"], true);
  EXPECT_EQ(start["position"], Json::parse("[0.0, 0.0, 0.0]"));
  ASSERT_EQ(start["components"].size(), 2u);
  const Json& text = start["components"][0];
  EXPECT_EQ(keysOf(text), (std::vector<std::string>{"enabled", "fields", "text", "type"}));
  EXPECT_EQ(text["type"], "UiText");
  EXPECT_EQ(text["enabled"], true);
  EXPECT_EQ(text["text"], "LEVEL 1");
  EXPECT_EQ(text["fields"]["text"], "LEVEL 1");
  // The scene gives this image no fields, so white and a full fill are the defaults. A disabled
  // component is still listed with its state.
  const Json& image = start["components"][1];
  EXPECT_EQ(keysOf(image), (std::vector<std::string>{"color", "enabled", "fields", "fill", "type"}));
  EXPECT_EQ(image["enabled"], false);
  EXPECT_EQ(image["color"], Json::parse("[1.0, 1.0, 1.0, 1.0]"));
  EXPECT_EQ(image["fill"], 1.0);

  // The flag is not combined with the parents': car0 is off, yet rw below it still reports true.
  EXPECT_EQ((*findObject(dump, "MainCar/car0"))["active"], false) << "the object's own flag";
  EXPECT_EQ((*findObject(dump, "MainCar/car0/rw"))["active"], true);
  // rw sits at (0, 0, 2) under car0, which adds no offset. MainCar's 90 degree turn about y
  // carries +z to +x, giving (2, 0, 0), and its position (0, 1, 0) lifts that to (2, 1, 0). The
  // tolerance absorbs the rounding of the rotation.
  const Json& rw = (*findObject(dump, "MainCar/car0/rw"))["position"];
  EXPECT_NEAR(rw[0].get<double>(), 2.0, 1e-5) << "world position: the parent is turned 90 degrees";
  EXPECT_NEAR(rw[1].get<double>(), 1.0, 1e-5);
  EXPECT_NEAR(rw[2].get<double>(), 0.0, 1e-5);

  const Json& car = *findObject(dump, "MainCar");
  EXPECT_EQ(car["tag"], "Player");
  const Json& probe = car["components"][0];
  EXPECT_EQ(keysOf(probe), (std::vector<std::string>{"enabled", "fields", "type"})) << "no visible state";
  EXPECT_EQ(probe["fields"]["speed"], 20.0);
  EXPECT_EQ(probe["fields"]["target"], "MainCar/car0/rw");
  EXPECT_EQ(probe["fields"]["targets"], Json::parse(R"(["HUD", "MainCar"])"));
  EXPECT_TRUE(probe["fields"]["gauge"].is_null()) << "unset references are null";
  // The scene sets no material either, so this is the default one, written out in full with its
  // alpha.
  EXPECT_EQ(probe["fields"]["material"],
            Json::parse(R"({"name": "default", "color": [1.0, 1.0, 1.0, 1.0]})"));
}

struct VisibleCase {
  const char* component;  // a component entry of a scene file
  const char* key;        // what the dump shows besides its fields
  const char* value;      // as JSON
};

// Each row needs only three frames to reach its state. The looping effect is still playing then,
// while the one with a duration of 0.01 has already ended. The red material gives three colour
// components and is shown with four, the alpha filled in as 1.
const VisibleCase kVisible[] = {
    {R"({"type": "UiSlider", "fields": {"value": 0.25}})", "value", "0.25"},
    {R"({"type": "UiButton", "fields": {"target": "o#Probe", "operation": "press"}})", "operation",
     "\"press\""},
    {R"({"type": "Camera", "fields": {"fieldOfView": 42.5}})", "fieldOfView", "42.5"},
    {R"({"type": "ParticleEffect", "fields": {"looping": true, "playOnLoad": true}})", "playing", "true"},
    {R"({"type": "ParticleEffect", "fields": {"duration": 0.01, "playOnLoad": true}})", "playing", "false"},
    {R"({"type": "Animator", "fields": {"defaultState": "spin", "states": [{"name": "spin"}]}})", "state",
     "\"spin\""},
    {R"({"type": "MeshRenderer", "fields": {"material": {"name": "red", "color": [1, 0, 0]}}})", "material",
     R"({"name": "red", "color": [1.0, 0.0, 0.0, 1.0]})"},
};

TEST_F(StateDumpTest, BuiltInsShowTheirVisibleState) {
  for (const auto& c : kVisible) {
    // A new engine for each case, so no state of the previous scene can reach the next one.
    Engine fresh;
    // The Probe comes first because the button's target "o#Probe" must resolve; this puts the
    // component under test at index 1.
    writeScene(std::string(R"({"objects": [{"name": "o", "components": [{"type": "Probe"}, )") + c.component +
               "]}]}");
    ASSERT_TRUE(open()) << openError;
    fresh.setSceneProvider(library.get());
    fresh.start(0);
    fresh.runFrames(3);
    ASSERT_EQ(fresh.loadError(), "") << c.component;
    const Json dump = Json::parse(dumpState(fresh).dump());
    EXPECT_EQ(dump["objects"][0]["components"][1][c.key], Json::parse(c.value)) << c.component;
  }
}

TEST(FloatJson, EveryFloatReadsBackBitForBit) {
  // Edge values of the format: the next float after 1, negative zero, the largest float, the
  // smallest normal one and a denormal. 16777217 has no float of its own and is already 16777216
  // when the test sees it.
  const float values[] = {0.1f,        1.0f,          1.0000001f,      -0.0f,  1.0f / 3.0f,
                          16777217.0f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, std::nextafter(0.3f, 1.0f),
                          123456.789f};
  for (float f : values) {
    const std::string text = floatJson(f).dump();
    // Read as most JSON readers do, as a double first, so the digits must also survive the second
    // rounding to float.
    const float back = static_cast<float>(Json::parse(text).get<double>());
    // Compared as bits because == would take -0.0 and 0.0 for the same value.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f)) << text;
  }
  // Widened to double, 0.1f would print as 0.10000000149011612.
  EXPECT_EQ(floatJson(0.1f).dump(), "0.1") << "the shortest form, not the double's digits";
  EXPECT_EQ(floatJson(2.0f).dump(), "2.0") << "always a decimal point";
}

// What the dump writes as fields, a scene file accepts back unchanged: the two forms agree.
TEST_F(StateDumpTest, DumpedFieldsLoadBackToTheSameValues) {
  writeScene(R"({"objects": [{"name": "o", "children": [{"name": "lid"}], "components": [
      {"type": "Probe", "fields": {"flag": true, "count": 3, "speed": 0.1, "label": "x", "size": [1, 2],
          "offset": [0.3, 0.7, 1e-7], "tint": [0.2, 0.4, 0.6, 0.8], "material": {"name": "m", "color": [0.1, 0.2, 0.3]},
          "weights": [0.5, 1.1], "points": [[1, 2, 3]], "skins": [{"name": "s"}], "target": "o/lid", "targets": ["o"],
          "gauge": "o", "gauges": ["o#FancyGauge"]}},
      {"type": "Gauge"}, {"type": "FancyGauge", "fields": {"level": 0.3}},
      {"type": "Animator", "fields": {"defaultState": "a", "states": [
          {"name": "a", "length": 0.7, "loop": true, "next": "b",
           "tracks": [{"target": "lid", "property": "scale", "keys": [[0, 1, 1, 1], [0.35, 1.1, 0.9, 1]]}],
           "transitions": [{"trigger": "go", "to": "b"}]},
          {"name": "b"}]}}]}]})");
  load();
  Json components = Json::array();
  // Describes every component of the root "o" and keeps type and fields in the shape a scene file
  // uses, again through text.
  for (const auto& c : world.roots()[0]->components()) {
    FieldWriter writer;
    c->describe(writer);
    components.push_back(
        {{"type", std::string(c->typeName())}, {"fields", Json::parse(writer.result().dump())}});
  }
  // The object "o" and its child "lid" are rebuilt by hand, since references such as "o/lid" and
  // "o#FancyGauge" must resolve again. The braces matter: the outermost pair around each object
  // makes a one-element array, and with one pair fewer the JSON library would build a plain
  // object.
  Json scene = {
      {"objects", {{{"name", "o"}, {"children", {{{"name", "lid"}}}}, {"components", components}}}}};
  writeScene(scene.dump());
  World again;
  ASSERT_TRUE(open()) << openError;
  std::string error;
  ASSERT_TRUE(library->build(0, again, error)) << error;
  // Components are matched by index, so this also relies on the second build keeping the order of
  // the file.
  for (std::size_t i = 0; i < components.size(); ++i) {
    FieldWriter writer;
    again.roots()[0]->components()[i]->describe(writer);
    EXPECT_EQ(Json::parse(writer.result().dump()), components[i]["fields"]) << components[i]["type"];
  }
}

}  // namespace
}  // namespace axle::test
