/*
 * Checks defaultDataDir against a table of environments, each passed in as a lookup over that
 * row's map, where a name not in the map counts as unset.
 */
#include "engine/store/data_dir.h"

#include <gtest/gtest.h>

#include <map>

namespace axle {
namespace {

TEST(DefaultDataDir, FollowsTheXdgRules) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* expected;  // nullptr: no directory
  };
  // An absolute XDG_DATA_HOME wins, even without HOME. An empty or relative one is passed over for
  // HOME, and an empty HOME counts as none.
  const Case table[] = {
      {{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}}, "/x/data/axle"},
      {{{"HOME", "/home/p"}}, "/home/p/.local/share/axle"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/axle"},
      {{{"XDG_DATA_HOME", "relative/data"}, {"HOME", "/home/p"}}, "/home/p/.local/share/axle"},
      {{{"XDG_DATA_HOME", "/x/data"}}, "/x/data/axle"},
      {{}, nullptr},
      {{{"HOME", ""}}, nullptr},
  };
  for (const auto& c : table) {
    const EnvLookup env = [&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    std::string error;
    const auto dir = defaultDataDir(env, error);
    if (c.expected) {
      ASSERT_TRUE(dir) << c.expected;
      EXPECT_EQ(*dir, c.expected);
    } else {
      EXPECT_FALSE(dir);
      // The error must name the option that lets the player choose a directory.
      EXPECT_NE(error.find("--data-dir"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace axle
