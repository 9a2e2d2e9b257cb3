// A lost level, its retry and the won second attempt on the real level files through
// `axle sim`, with every line of events.jsonl checked against the catalogue of reports: names,
// entries in order, and the JSON type of each value (an int is written bare, a float always
// with a point).
//
// Level 11 is lost to the opponent when nobody steers; after the retry the +1 WHEEL offer
// (paid by a rewarded ad) makes the player's car fast enough to win it. The retry waits until
// the interstitial placement's first 20 s are surely over, so that it shows its "ad-replay" ad.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "scenarios/scenario.h"

namespace axle::test {
namespace {

using nlohmann::ordered_json;

constexpr int kIndex = 10;  // level 11

struct AnyFloat {};
using Want = std::variant<std::string, int, AnyFloat>;
struct Line {
  std::string event;
  std::vector<std::pair<std::string, Want>> params;
};

std::vector<std::pair<std::string, Want>> levelParams(int attempt) {
  return {{"level_number", kIndex + 1},
          {"level_name", std::string("pyramids")},
          {"level_count", attempt},
          {"level_diff", std::string("easy")},
          {"level_loop", 1},
          {"level_random", 0},
          {"level_type", std::string("normal")},
          {"game_mode", std::string("normal")}};
}
Line levelStart(int attempt) { return {"level_start", levelParams(attempt)}; }
Line levelFinish(const char* result, int attempt) {
  auto p = levelParams(attempt);
  p.insert(p.end(),
           {{"result", std::string(result)}, {"time", AnyFloat{}}, {"progress", kIndex}, {"continue", 0}});
  return {"level_finish", p};
}
Line ad(const char* event, const char* type, const char* placement, const char* result) {
  return {event,
          {{"ad_type", std::string(type)},
           {"placement", std::string(placement)},
           {"result", std::string(result)},
           {"connection", std::string("true")}}};
}
std::vector<Line> shown(const char* type, const char* placement) {
  return {ad("video_ads_available", type, placement, "success"),
          ad("video_ads_started", type, placement, "start"),
          ad("video_ads_watch", type, placement, "watched")};
}

// One text per entry so that a difference names the line and the key.
std::vector<std::string> expectedTexts(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string at = std::to_string(n + 1) + " " + lines[n].event;
    out.push_back(at);
    for (const auto& [key, want] : lines[n].params) {
      if (const auto* s = std::get_if<std::string>(&want))
        out.push_back(at + " " + key + "=\"" + *s + '"');
      else if (const auto* i = std::get_if<int>(&want))
        out.push_back(at + " " + key + "=int " + std::to_string(*i));
      else
        out.push_back(at + " " + key + "=float");
    }
  }
  return out;
}
std::vector<std::string> actualTexts(const std::string& jsonl) {
  std::vector<std::string> out;
  std::istringstream in(jsonl);
  int n = 0;
  for (std::string text; std::getline(in, text);) {
    if (text.empty()) continue;
    const ordered_json e = ordered_json::parse(text);
    const std::string at = std::to_string(++n) + " " + e["event"].get<std::string>();
    out.push_back(at);
    for (const auto& [key, value] : e["params"].items()) {
      if (value.is_string())
        out.push_back(at + " " + key + "=\"" + value.get<std::string>() + '"');
      else if (value.is_number_integer())
        out.push_back(at + " " + key + "=int " + std::to_string(value.get<int>()));
      else if (value.is_number_float())
        out.push_back(at + " " + key + "=float");
      else
        out.push_back(at + " " + key + "=" + value.dump());
    }
  }
  return out;
}

TEST(AnalyticsScenario, ALostLevelItsRetryAndTheWinSendExactlyTheCatalogue) {
  Scenario s;
  s.writeSettings(R"({"currentlevel": 10})");
  // The first attempt takes the extra wheel and is not steered, so it is lost; the retry drives
  // the level's careful drive (levels/tests/drives/11.txt), wins and collects the payout.
  std::string script =
      "wait 1\npress extrawheel\nwait 4\npress startgame\n"
      "until active retry 60\n"
      "wait 21\npress replay\n"  // the lose screen's button, past the first interstitial gate
      "wait 3\n";
  script += readText(repoLevels() / "tests" / "drives" / "11.txt");
  script += "until active collect 90\nwait 1\npress gemanim\nuntil scene 11 10\nwait 0.5\n";
  const RunResult run = s.sim(script, {"--seed", "7"});
  ASSERT_EQ(run.status, 0) << run.err;

  std::vector<Line> expected{ad("video_ads_watch", "banner", "bottom", "watched")};
  for (const Line& l : shown("rewarded", "extrawheel")) expected.push_back(l);
  expected.push_back(levelStart(1));
  expected.push_back(levelFinish("lose", 1));
  for (const Line& l : shown("interstitial", "ad-replay")) expected.push_back(l);
  expected.push_back(levelStart(2));
  expected.push_back(levelFinish("win", 2));
  for (const Line& l : shown("interstitial", "ad-nextlevel")) expected.push_back(l);
  EXPECT_EQ(actualTexts(readText(s.eventsPath())), expectedTexts(expected));

  const nlohmann::json stored = s.settings();
  EXPECT_EQ(stored["levelcount"], 2);
  EXPECT_EQ(stored["currentlevel"], kIndex + 1);
}

}  // namespace
}  // namespace axle::test
