// One frame with every stage busy, logged, against the order docs/frame-order.md gives: the
// list under "One frame" is read from the file, so the document and the loop cannot drift apart.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/physics_system.h"
#include "engine/pointer_source.h"
#include "platform/animator.h"
#include "platform/contact.h"
#include "platform/ui_button.h"
#include "support/code_scenes.h"

namespace axle::test {
namespace {

using Stages = std::vector<std::string>;

// What each step of the document is called here, by how the step begins. A step that begins
// otherwise fails the test: a new stage in the document needs a probe below.
const std::vector<std::pair<std::string, Stages>> kStagesOfStep = {
    {"Scene load", {"scene load"}},
    {"Creation", {"creation"}},
    {"Pointer", {"tap"}},
    {"Physics", {"physics step", "contacts"}},
    {"Frame work", {}},  // its sub-steps carry the stages
    {"`frame()` hooks", {"frame hooks"}},
    {"delayed calls", {"delayed calls"}},
    {"timed routines", {"routines"}},
    {"animators advance", {"animators"}},
    {"`lateFrame()` hooks", {"late hooks"}},
    {"Main-thread queue", {"posted calls"}},
    {"End of frame", {"end of frame"}},
};

// The text of a numbered list item ("   2. **Creation.** ..." gives "Creation. ..."), or "" for
// any other line.
std::string stepText(const std::string& line) {
  std::size_t at = line.find_first_not_of(' ');
  const std::size_t digits = at == std::string::npos ? at : line.find_first_not_of("0123456789", at);
  if (digits == std::string::npos || digits == at || line.compare(digits, 2, ". ") != 0) return "";
  std::string text = line.substr(line.find_first_not_of(' ', digits + 1));
  for (std::size_t bold; (bold = text.find("**")) != std::string::npos;) text.erase(bold, 2);
  return text;
}

// The stages of the numbered steps (and sub-steps) under "## One frame", in document order.
Stages documentedOrder() {
  std::ifstream in(std::string(AXLE_SOURCE_DIR) + "/docs/frame-order.md");
  EXPECT_TRUE(in) << "docs/frame-order.md not found";
  Stages stages;
  bool inFrame = false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.starts_with("## ")) {
      inFrame = line == "## One frame";
      continue;
    }
    const std::string text = inFrame ? stepText(line) : "";
    if (text.empty()) continue;
    bool known = false;
    for (const auto& [start, names] : kStagesOfStep) {
      if (!text.starts_with(start)) continue;
      stages.insert(stages.end(), names.begin(), names.end());
      known = true;
      break;
    }
    EXPECT_TRUE(known) << "docs/frame-order.md:" << number << ": no stage probed for \"" << text << "\"";
  }
  return stages;
}

// Physics that only delivers one trigger contact per step, to `receiver`.
class ContactPhysics : public PhysicsSystem {
 public:
  Component* receiver = nullptr;
  void sceneLoaded(World&) override {}
  void objectDestroyed(SceneObject&) override {}
  void step(World&, float) override {
    if (receiver) receiver->triggerEnter(Contact{});
  }
  bool raycast(Vec3, Vec3, float, RaycastHit&, const RigidBody*) override { return false; }
};

// Logs its hooks, and when armed, one delayed call and one routine for the next frame.
class StageProbe : public Component {
  AXLE_COMPONENT(StageProbe)
 public:
  explicit StageProbe(Stages& log) : log_(log) {}
  void frame() override { log_.push_back("frame hooks"); }
  void lateFrame() override { log_.push_back("late hooks"); }
  void physicsStep() override { log_.push_back("physics step"); }
  void triggerEnter(const Contact&) override { log_.push_back("contacts"); }
  void arm() {
    invokeLater(&StageProbe::delayed, 0.001f);
    startRoutine(nextFrameThenLog());
  }

 private:
  void delayed() { log_.push_back("delayed calls"); }
  Routine nextFrameThenLog() {
    co_await nextFrame();
    log_.push_back("routines");
  }
  Stages& log_;
};

// Logs its object's scene load and its own creation.
class LoadProbe : public Component {
  AXLE_COMPONENT(LoadProbe)
 public:
  LoadProbe(Stages& log, std::string loaded, std::string created)
      : log_(log), loaded_(std::move(loaded)), created_(std::move(created)) {}
  void loaded() override {
    if (!loaded_.empty()) log_.push_back(loaded_);
  }
  void creation() override {
    if (!created_.empty()) log_.push_back(created_);
  }

 private:
  Stages& log_;
  std::string loaded_, created_;
};

// An animator whose "show" state switches child "shown" on just after it starts.
Animator& addShowAnimator(SceneObject& o) {
  auto& animator = o.addComponent<Animator>();
  AnimState show;
  show.name = "show";
  show.tracks.push_back({"shown", "active", {{0.0f, {0, 0, 0}}, {0.001f, {1, 0, 0}}}});
  animator.states.push_back(show);
  return animator;
}

TEST(FrameOrder, OneFrameRunsItsStagesInTheDocumentedOrder) {
  const Stages expected = documentedOrder();
  ASSERT_FALSE(expected.empty()) << "no steps read under \"## One frame\" in docs/frame-order.md";

  Stages log;
  StageProbe* probe = nullptr;
  Animator* animator = nullptr;
  CodeScenes scenes;
  scenes.add([&](World& w) {
    SceneObject& stage = w.createObject("stage");
    stage.keepAcrossLoads();
    probe = &stage.addComponent<StageProbe>(log);
    auto& button = stage.addComponent<UiButton>();
    button.size = {400, 200};
    button.bind([&log] { log.push_back("tap"); });
    animator = &addShowAnimator(stage);
    SceneObject& shown = stage.addChild("shown");
    shown.setActive(false);
    shown.addComponent<LoadProbe>(log, "animators", "");
  });
  scenes.add(
      [&](World& w) { w.createObject("next").addComponent<LoadProbe>(log, "scene load", "creation"); });

  ContactPhysics physics;
  ScriptedPointer pointer;
  EngineOptions options;
  options.headlessFps = 50;  // one physics step a frame
  Engine engine(options);
  engine.setSceneProvider(&scenes);
  engine.setPhysics(&physics);
  engine.setPointerSource(&pointer);
  engine.addEndOfFrameTask([&log] { log.push_back("end of frame"); });
  engine.start(0);
  engine.runFrames(2);
  physics.receiver = probe;

  // Everything due in the next frame, asked for between frames.
  engine.loadScene(1);
  pointer.down({540, 960});  // the canvas centre, on the button
  probe->arm();
  animator->play("show");
  engine.postToMainThread([&log] { log.push_back("posted calls"); });
  log.clear();
  engine.runFrame();

  EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace axle::test
