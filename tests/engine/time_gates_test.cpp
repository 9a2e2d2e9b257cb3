// Gates ("more than S seconds since T") and waits ("at or after the end") on engine time, at
// 60 frames a second, decided as if time were exact whatever frame they start on.
#include "platform/time_gates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "support/code_scenes.h"

namespace axle::test {
namespace {

// Frames gates and waits start on; the last is an hour into the run.
const std::vector<std::int64_t> kStartFrames{1, 301, 1301, 2000, 216001};

// On `start`, begins a gate, a routine wait and a delayed call of `seconds`; records the
// frame each of them first opens or ends on.
class GateProbe : public Component {
  AXLE_COMPONENT(GateProbe)
 public:
  std::int64_t start = 1;
  float seconds = 1;
  float since = -1;
  std::int64_t gateOpened = -1, waitEnded = -1, callRan = -1;

  void creation() override { frame(); }
  void frame() override {
    const std::int64_t now = rt().frameCount();
    if (now == start) {
      since = rt().time();
      startRoutine(waitFor());
      invokeLater(&GateProbe::called, seconds);
    } else if (since >= 0 && gateOpened < 0 && moreThanSince(rt().time(), since, seconds)) {
      gateOpened = now;
    }
  }
  Routine waitFor() {
    co_await axle::seconds(seconds);
    waitEnded = rt().frameCount();
  }
  void called() { callRan = rt().frameCount(); }
};

struct Opened {
  std::int64_t gate, wait, call;  // frames after the start
};

Opened runFrom(std::int64_t start, float seconds, std::int64_t frames) {
  CodeScenes scenes;
  GateProbe* probe = nullptr;
  scenes.add([&](World& w) {
    probe = &w.createObject("probe").addComponent<GateProbe>();
    probe->start = start;
    probe->seconds = seconds;
  });
  Engine engine;
  engine.setSceneProvider(&scenes);
  engine.start(0);
  engine.runFrames(static_cast<int>(start + frames + 2));
  auto after = [&](std::int64_t f) { return f < 0 ? -1 : f - start; };
  return {after(probe->gateOpened), after(probe->waitEnded), after(probe->callRan)};
}

TEST(TimeGates, GatesOpenTheFrameAfterTheirLengthAndWaitsEndOnIt) {
  struct Case {
    float seconds;
    std::int64_t gateFrames, waitFrames;
  };
  const Case cases[] = {{15, 901, 900}, {20, 1201, 1200}, {0.1f, 7, 6}, {1, 61, 60}};
  for (const Case& c : cases) {
    for (std::int64_t start : kStartFrames) {
      SCOPED_TRACE(testing::Message() << c.seconds << " s from frame " << start);
      const Opened run = runFrom(start, c.seconds, c.gateFrames);
      EXPECT_EQ(run.gate, c.gateFrames) << "more than " << c.seconds << " s since";
      EXPECT_EQ(run.wait, c.waitFrames) << "routine wait";
      EXPECT_EQ(run.call, c.waitFrames) << "delayed call";
    }
  }
}

// The helpers on their own, at readings as float engine time gives them.
TEST(TimeGates, ExactlyTheLengthIsNotMoreButIsOver) {
  for (std::int64_t start : kStartFrames) {
    const auto at = [](std::int64_t frame) {
      return static_cast<float>(static_cast<double>(frame - 1) / 60);
    };
    const float since = at(start);
    EXPECT_FALSE(moreThanSince(at(start + 1200), since, 20)) << start;
    EXPECT_TRUE(moreThanSince(at(start + 1201), since, 20)) << start;
    EXPECT_TRUE(waitIsOver(at(start + 1200), since, 20)) << start;
    EXPECT_FALSE(waitIsOver(at(start + 1199), since, 20)) << start;
  }
  EXPECT_FALSE(moreThanSince(5, 5, 0));
  EXPECT_TRUE(waitIsOver(5, 5, 0));
}

}  // namespace
}  // namespace axle::test
