// The script runner in-process, on scenes built in code: what the pointer commands feed the
// game frame by frame, and which reports `until event` consumes.
#include "app/session_script.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/engine.h"
#include "engine/pointer_source.h"
#include "engine/sdk/recording_analytics.h"
#include "platform/analytics.h"
#include "platform/runtime.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "support/code_scenes.h"

namespace axle {
namespace {

// Records the pointer of every frame and reports "tick" on the frames it is asked to.
class PointerProbe : public Component {
  AXLE_COMPONENT(PointerProbe)
 public:
  // Gets one entry per frame, so `seen[n]` is the pointer as frame n + 1 saw it, and the size
  // tells how many frames a script ran.
  std::vector<Pointer> seen;
  // Frame numbers as `frameCount()` gives them, the first being 1; a number listed twice reports
  // twice in that frame.
  std::vector<std::int64_t> tickFrames;
  void frame() override {
    seen.push_back(rt().pointer());
    for (std::int64_t f : tickFrames)
      if (f == rt().frameCount()) rt().analytics().report("tick", EventParams{});
  }
};

struct ScriptFixture : ::testing::Test {
  test::CodeScenes scenes;
  Engine engine;
  ScriptedPointer pointer;
  RecordingAnalytics events{&engine};
  // Null until the scene's builder has run; the same goes for `button`.
  PointerProbe* probe = nullptr;
  UiButton* button = nullptr;
  int presses = 0;

  ScriptFixture() {
    scenes.add([this](World& w) {
      probe = &w.createObject("probe").addComponent<PointerProbe>();
      // A decoy: it shares the operation "go" but is inactive and unbound, and it is created
      // first, so a `press go` that simply took the first match would not reach `presses`.
      auto& hidden = w.createObject("hidden");
      hidden.addComponent<UiButton>().operation = "go";
      hidden.setActive(false);
      auto& b = w.createObject("button").addComponent<UiButton>();
      b.operation = "go";
      b.bind([this] { ++presses; });
      button = &b;
    });
    engine.setSceneProvider(&scenes);
    engine.setPointerSource(&pointer);
    engine.setAnalytics(&events);
    engine.start(0);
  }

  // A parse error returns before any command runs. Each call numbers its lines from 1 again, but
  // the engine, the pointer and the recorded events carry over from one call to the next.
  bool run(std::string_view text, std::string& error) {
    SessionScript script;
    if (!script.parse(text, "s.txt", error)) return false;
    ScriptTarget target{engine, pointer, &events, {}, {}};
    return script.run(target, error);
  }
};

TEST_F(ScriptFixture, DragGoesDownAtTheCentreMovesLinearlyAndGoesUp) {
  std::string error;
  ASSERT_TRUE(run("drag 120 0.1\n", error)) << error;
  // Frame 1 runs before the script; then down, six moving frames, up.
  const auto& seen = probe->seen;
  ASSERT_EQ(seen.size(), 1u + 1 + 6 + 1);
  EXPECT_FALSE(seen[0].held);
  EXPECT_TRUE(seen[1].pressed);
  EXPECT_EQ(seen[1].position.x, 540.0f);
  EXPECT_EQ(seen[1].position.y, 960.0f);
  // 120 pixels over 0.1 s, or six frames, is 20 a frame: `seen[2]` is at 560 and `seen[7]` at 660.
  // Only the down frame counts as pressed.
  for (int k = 1; k <= 6; ++k) {
    EXPECT_TRUE(seen[1 + k].held) << k;
    EXPECT_FALSE(seen[1 + k].pressed) << k;
    EXPECT_FLOAT_EQ(seen[1 + k].position.x, 540.0f + 20.0f * static_cast<float>(k)) << k;
  }
  // The release has a frame of its own after the last move, so `seen[8]` repeats the final
  // position instead of moving further.
  EXPECT_TRUE(seen[8].released);
  EXPECT_FLOAT_EQ(seen[8].position.x, 660.0f);
}

TEST_F(ScriptFixture, PointerCommandsReachTheNextFrame) {
  std::string error;
  // A wait of 0.01 s is one frame.
  ASSERT_TRUE(run("pointer down 10 20\npointer move 30 40\nwait 0.01\npointer up\nwait 0.01\n", error))
      << error;
  const auto& seen = probe->seen;
  // The first frame plus one for each wait; the pointer commands themselves run no frame.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[1].pressed);
  EXPECT_EQ(seen[1].position.x, 30.0f) << "the move before the frame is what the frame sees";
  EXPECT_TRUE(seen[2].released);
}

TEST_F(ScriptFixture, PressUsesTheActiveBoundButton) {
  std::string error;
  ASSERT_TRUE(run("press go\npress go\n", error)) << error;
  EXPECT_EQ(presses, 2);
  // With this one disabled and the hidden one inactive, no "go" button is left to press.
  button->setEnabled(false);
  EXPECT_FALSE(run("press go\n", error));
  EXPECT_EQ(error, "s.txt:1: press go: no active, enabled button is bound to \"go\"");
  EXPECT_EQ(presses, 2);
}

TEST_F(ScriptFixture, ATapIsDownForOneFrameAndUpForTheNextAndPressesWhatIsUnderIt) {
  std::string error;
  // The first and third taps land on the button, which is centred at (540, 960); the third is 60
  // right and 20 down of that centre and still counts.
  ASSERT_TRUE(run("tap 540 960\ntap 10 10\ntap 600 980\n", error)) << error;
  EXPECT_EQ(presses, 2) << "the tap in the corner met no button";
  const auto& seen = probe->seen;
  ASSERT_EQ(seen.size(), 1u + 3 * 2);
  // Two frames a tap after the first frame: downs at `seen[1]`, `seen[3]` and `seen[5]`, each
  // followed by its release.
  for (std::size_t tap = 0; tap < 3; ++tap) {
    EXPECT_TRUE(seen[1 + 2 * tap].pressed) << tap;
    EXPECT_TRUE(seen[2 + 2 * tap].released) << tap;
  }
  EXPECT_EQ(seen[3].position.x, 10.0f);

  EXPECT_FALSE(run("pointer down 1 1\ntap 540 960\n", error));
  EXPECT_EQ(error, "s.txt:2: tap: the pointer is already down (\"pointer up\" first)");
  EXPECT_FALSE(run("pointer down 1 1\npress go\n", error));
  EXPECT_EQ(error, "s.txt:2: press go: the pointer is already down (\"pointer up\" first)");
  EXPECT_EQ(presses, 2);
}

TEST_F(ScriptFixture, PressFailsWhenSomethingElseWouldTakeTheTap) {
  engine.runFrame();
  auto& cover = engine.world().createObject("cover");
  auto& image = cover.addComponent<UiImage>();
  // As large as the whole canvas and opaque, so it lies over the button wherever the tap would
  // land.
  image.size = {1080, 1920};
  image.color = {0, 0, 0, 1};
  std::string error;
  EXPECT_FALSE(run("press go\n", error));
  EXPECT_EQ(error,
            "s.txt:1: press go: the button \"button\" at (540, 960) is covered by UiImage on \"cover\"");
  image.color.a = 0;  // clear: the tap goes through
  ASSERT_TRUE(run("press go\n", error)) << error;
  // Moves the centre from y = 960 to 2960, beyond the canvas height of 1920. The cover is already
  // clear here, so being off the canvas is the only reason left to refuse.
  button->offset = {0, 2000};
  EXPECT_FALSE(run("press go\n", error));
  EXPECT_EQ(error, "s.txt:1: press go: the button \"button\" at (540, 2960) is off the canvas");
  EXPECT_EQ(presses, 1);
}

TEST_F(ScriptFixture, EachUntilEventConsumesOneReport) {
  // The scene has to be built before `probe` can be used.
  engine.runFrame();
  // Frame 40 comes 36 frames after the second report, well inside the third wait's 60. If a wait
  // left its report in place, the one from frame 3 would satisfy all four and the script would
  // succeed.
  probe->tickFrames = {3, 4, 40};
  std::string error;
  // Frames 3 and 4 report; the third wait finds the report of frame 40; nothing is left for
  // the fourth.
  EXPECT_FALSE(
      run("until event tick 1\nuntil event tick 1\nuntil event tick 1\nuntil event tick 0.2\n", error));
  EXPECT_EQ(error.rfind("s.txt:4: until event tick", 0), 0u) << error;
  // The last wait starts at frame 40 and runs its full 0.2 s, which is 12 frames.
  EXPECT_EQ(engine.frameCount(), 40 + 12);
}

TEST_F(ScriptFixture, TimeoutsAreCountedInFrames) {
  std::string error;
  EXPECT_FALSE(run("until active nothing 0.1\n", error));
  // The first frame (time 0) plus six more: 0.1 s later it gives up, not a frame later.
  EXPECT_EQ(engine.frameCount(), 7);
}

// A recorded play runs on a real-time clock; the other commands still take their own time on it.
struct RealTimeScript {
  test::CodeScenes scenes;
  Engine engine{EngineOptions{.headless = false}};
  ScriptedPointer pointer;
  RecordingAnalytics events{&engine};

  RealTimeScript() {
    scenes.add([](World& w) { w.createObject("probe"); });
    engine.setSceneProvider(&scenes);
    engine.setPointerSource(&pointer);
    engine.setAnalytics(&events);
    engine.start(0);
  }
  bool run(std::string_view text, std::string& error) {
    SessionScript script;
    if (!script.parse(text, "r.txt", error)) return false;
    EXPECT_TRUE(script.recorded());
    ScriptTarget target{engine, pointer, &events, {}, {}};
    return script.run(target, error);
  }
};

TEST(RealTimeScriptTest, EveryCommandKeepsItsTime) {
  struct Case {
    const char* script;
    bool ok;
    float seconds;  // engine time when it ends; the first frame of a real-time run is time 0
  } const cases[] = {
      {"frame 0.0167\ndrag 300 0.8\n", true, (1 + 48 + 1) / 60.0f},
      {"frame 0.0167\ntap 10 10\n", true, 2 / 60.0f},
      {"frame 0.0167\nwait 0.5\n", true, 0.5f},
      {"frame 0.0167\nuntil active Nothing 1\n", false, 1.0f},
      {"frame 0.0167\nuntil scene 7 1\n", false, 1.0f},
      {"frame 0.0167\nuntil event X 0.5\n", false, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    RealTimeScript fresh;
    std::string error;
    EXPECT_EQ(fresh.run(c.script, error), c.ok) << error;
    EXPECT_NEAR(fresh.engine.time(), c.seconds, 0.5f / 60) << error;
  }
}

TEST(SessionScriptParse, CommentsBlankLinesAndDefaults) {
  SessionScript script;
  std::string error;
  ASSERT_TRUE(script.parse(
      "# start\n\n   \nwait 1\n  # indented comment\nuntil scene 2\nads rewarded  close \n", "s", error))
      << error;
  const auto& c = script.commands();
  ASSERT_EQ(c.size(), 3u);
  // Blank and comment lines yield no command but still count, so errors point at the line as seen
  // in an editor.
  EXPECT_EQ(c[0].line, 4);
  EXPECT_EQ(c[1].line, 6);
  // `until scene 2` gives no timeout, so the parser fills in the default.
  EXPECT_EQ(c[1].b, SessionScript::kDefaultTimeout);
  // The arguments stay as written, inner double space included; only the space at the end is
  // dropped.
  EXPECT_EQ(c[2].text, "rewarded  close");
}

// Form feed and vertical tab are white space like any other: a line of them is blank.
TEST(SessionScriptParse, EveryKindOfWhiteSpaceMakesABlankLine) {
  SessionScript script;
  std::string error;
  ASSERT_TRUE(script.parse("\f\nwait\v1\f\n\v\n \t\f\v\r\n", "s", error)) << error;
  ASSERT_EQ(script.commands().size(), 1u);
  EXPECT_EQ(script.commands()[0].line, 2);
  EXPECT_EQ(script.commands()[0].a, 1.0f);
}

}  // namespace
}  // namespace axle
