// The analytics parameter map: insertion order, overwrite in place with the new type.
#include "platform/event_params.h"

#include <gtest/gtest.h>

namespace axle::test {
namespace {

// Keys in the order the map stores them, left unsorted because that order is what the test checks.
std::vector<std::string> keys(const EventParams& p) {
  std::vector<std::string> out;
  for (const auto& [k, v] : p.entries()) out.push_back(k);
  return out;
}

TEST(EventParams, KeepsInsertionOrderAndOverwritesInPlace) {
  EventParams p;
  p.set("b", 1);
  p.set("a", "x");
  p.set("c", 2.5f);
  p.set("a", "y");
  p.set("b", 7);
  // "a" and "b" are each set twice and keep the place of their first set.
  EXPECT_EQ(keys(p), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(std::get<std::string>(*p.get("a")), "y");
  EXPECT_EQ(std::get<std::int32_t>(*p.get("b")), 7);
  // get() gives a pointer, and null for a key that was never set.
  EXPECT_EQ(p.get("missing"), nullptr);
}

TEST(EventParams, OverwriteTakesTheNewValuesType) {
  struct Case {
    EventValue first, second;
  };
  const Case cases[] = {
      {std::int32_t{1}, 1.5f},  // "time": int 1 at creation, then float seconds
      {1.5f, std::string("lose")},
      {std::string("win"), std::int32_t{3}},
      {std::int32_t{-4}, std::int32_t{5}},
  };
  for (const Case& c : cases) {
    EventParams p;
    // The neighbours pin "k" to index 1. An overwrite that erased and appended would move it to
    // index 2.
    p.set("before", 0);
    p.set("k", c.first);
    p.set("after", 0);
    p.set("k", c.second);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p.entries()[1].first, "k");
    // index() tells which type the variant holds, so a value converted to the old type would fail
    // here.
    EXPECT_EQ(p.entries()[1].second.index(), c.second.index());
    EXPECT_EQ(*p.get("k"), c.second);
  }
}

TEST(EventParams, LiteralsKeepTheirTypes) {
  EventParams p;
  p.set("result", "watched");
  p.set("continue", 0);  // a literal 0 is an int, not a null string
  p.set("level_loop", 1);
  p.set("time", 0.0f);
  // Comparing EventValues compares the held type too: an int 0 does not equal 0.0f.
  EXPECT_EQ(*p.get("result"), EventValue{std::string("watched")});
  EXPECT_EQ(*p.get("continue"), EventValue{std::int32_t{0}});
  EXPECT_EQ(*p.get("level_loop"), EventValue{std::int32_t{1}});
  EXPECT_EQ(*p.get("time"), EventValue{0.0f});
}

}  // namespace
}  // namespace axle::test
