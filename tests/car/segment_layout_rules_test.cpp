// The level check of the car's segments and rear part.
#include "car/segment_layout_rules.h"

#include <gtest/gtest.h>

#include <functional>

#include "car/segment_car.h"

namespace axle::test {
namespace {

// Builds a car in a fresh World, lets a callback alter it, and returns the lines
// checkSegmentLayout reports. Both tests go through this helper: one alters nothing and expects an
// empty list, the other runs a table of alterations and compares the first line reported. No
// engine is started, so no frame runs between building and checking. The World ends with the call,
// so only strings leave it.
std::vector<std::string> problemsOf(const CarShape& shape,
                                    const std::function<void(SceneObject& car, slide&)>& breakIt) {
  World w;
  buildSegmentCar(w, shape);
  SceneObject& car = *w.findPath("MainCar/car");
  breakIt(car, *car.getComponent<slide>());
  std::vector<std::string> problems;
  checkSegmentLayout(w, problems);
  return problems;
}

TEST(SegmentLayout, TheCarsAsBuiltPass) {
  for (bool rear : {false, true})
    EXPECT_EQ(problemsOf({.withRear = rear}, [](SceneObject&, slide&) {}), std::vector<std::string>{});
}

TEST(SegmentLayout, EachFaultIsOneLineNamingWhere) {
  struct Case {
    const char* name;
    // Cases that clear or swap rear or rearon need a car built with both; "rearon alone" needs one
    // without.
    bool withRear;
    std::function<void(SceneObject&, slide&)> breakIt;
    std::string line;
  };
  // The expected paths follow from the child order in buildSegmentCar: car.child(3) is eyetarget,
  // and body child 0 is trimA. "bare" gets five children to meet the child count, so the line is
  // about c0 lacking a follower.
  const Case cases[] = {
      {"no follower", false,
       [](SceneObject& car, slide& s) {
         SceneObject& bare = car.addChild("bare");
         for (const char* name : {"c0", "c1", "c2", "c3", "c4"}) bare.addChild(name);
         s.carbody[1] = &bare;
       },
       "MainCar/car/bare/c0: a segment body needs a follow1 or a follow2"},
      {"segment too short", false,
       [](SceneObject&, slide& s) { s.carbody[2] = &s.carbody[2]->child(0)->child(0)->addChild("lone"); },
       "MainCar/car/seg2/body/trimA/lone: needs 5 children (the body as child 0, the anchors as children 3 "
       "and 4), has 0"},
      {"empty entry", false, [](SceneObject&, slide& s) { s.carbody[0] = nullptr; },
       "MainCar/car: carbody[0] is empty"},
      {"listed twice", false, [](SceneObject&, slide& s) { s.carbody[2] = s.carbody[1]; },
       "MainCar/car: carbody[1] (MainCar/car/seg1) is listed more than once"},
      {"count too high", false, [](SceneObject&, slide& s) { s.i = 4; },
       "MainCar/car: i is 4, but carbody holds 3 segments"},
      {"no bodyfol", false,
       [](SceneObject&, slide& s) { s.carbody[0]->child(0)->getComponent<follow1>()->bodyfol = nullptr; },
       "MainCar/car/seg0/body: follow1 field \"bodyfol\" is not set"},
      {"rearon alone", false, [](SceneObject& car, slide& s) { s.rearon = car.child(3); },
       "MainCar/car: rearon is set without a rear part, so it never moves"},
      {"rear without rearon", true, [](SceneObject&, slide& s) { s.rearon = nullptr; },
       "MainCar/car: a car with a rear part needs rearon (the piece with a rear)"},
      {"rearon without rear", true, [](SceneObject& car, slide& s) { s.rearon = car.child(3); },
       "MainCar/car/eyetarget: missing a rear"},
      {"rear part without rearback", true, [](SceneObject& car, slide& s) { s.rear = car.child(3); },
       "MainCar/car/eyetarget: missing a rearback"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problems = problemsOf({.withRear = c.withRear}, c.breakIt);
    // Stops the test here when nothing was reported, since front() on an empty vector is
    // undefined.
    ASSERT_FALSE(problems.empty());
    // Further lines are not compared, so the expected one must come first.
    EXPECT_EQ(problems.front(), c.line);
  }
}

}  // namespace
}  // namespace axle::test
