// The events.jsonl sink: line format, number forms that read back bit for bit, file handling.
#include "engine/sdk/jsonl_analytics.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "scenarios/temp_dir.h"

namespace axle::test {
namespace {

using ordered = nlohmann::ordered_json;

// getline drops the line break and also returns a last line that has none, so this cannot tell
// whether a file ends cleanly.
std::vector<std::string> readLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::filesystem::path tempFile(const std::string& name) {
  // Created on the first call and shared by the tests after it, so each test needs a file name of
  // its own.
  static const test::TempDir dir;  // this test program's own, removed at its exit
  return dir / name;
}

TEST(JsonlNumber, FloatsReadBackBitForBitAndLookLikeFloats) {
  // Both zeros, whole numbers, values that print with an exponent, the largest and smallest normal
  // floats and the smallest denormal.
  const float cases[] = {0.0f,
                         -0.0f,
                         1.0f,
                         -2.5f,
                         0.1f,
                         20.1f,
                         1.0f / 3.0f,
                         16777216.0f,
                         1e20f,
                         1e-20f,
                         FLT_MAX,
                         FLT_MIN,
                         std::numeric_limits<float>::denorm_min(),
                         123456789.0f,
                         1e7f,
                         65504.0f};
  for (float f : cases) {
    const std::string text = JsonlAnalytics::number(f);
    // A whole number needs a '.' or an exponent, or a reader would take 1 for an integer and the
    // type of the parameter would be lost.
    EXPECT_NE(text.find_first_of(".e"), std::string::npos) << text;
    float back = 0;
    // Read straight into a float, with no double in between. The end pointer must reach the end of
    // the text, so nothing may follow the number.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(ec, std::errc()) << text;
    EXPECT_EQ(ptr, text.data() + text.size()) << text;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f)) << text;
    // And a JSON reader takes it for a float, not an integer.
    EXPECT_TRUE(nlohmann::json::parse(text).is_number_float()) << text;
  }
}

TEST(JsonlLine, KeepsOrderAndTypesAndEscapes) {
  EventParams p;
  p.set("level_number", 3);
  // A quote, a backslash and a line break: unescaped, the first two would break the JSON and the
  // last would split the record over two lines.
  p.set("level_name", "py\"ra\\mi\nds");
  p.set("time", 12.75f);
  p.set("whole", 2.0f);
  p.set("min", std::numeric_limits<std::int32_t>::min());
  // Parsed with ordered_json, which keeps the order of the text; the plain json type would sort
  // the keys and hide a wrong order. The "time" parameter must also stay apart from the line's own
  // "time".
  const ordered line = ordered::parse(JsonlAnalytics::line(1.5f, "level_finish", p));

  std::vector<std::string> top;
  for (const auto& [k, v] : line.items()) top.push_back(k);
  EXPECT_EQ(top, (std::vector<std::string>{"time", "event", "params"}));
  EXPECT_EQ(line["time"].get<double>(), 1.5);
  EXPECT_EQ(line["event"], "level_finish");

  const ordered& params = line["params"];
  std::vector<std::string> keys;
  for (const auto& [k, v] : params.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"level_number", "level_name", "time", "whole", "min"}));
  EXPECT_TRUE(params["level_number"].is_number_integer());
  EXPECT_EQ(params["level_name"], "py\"ra\\mi\nds");
  EXPECT_TRUE(params["time"].is_number_float());
  EXPECT_TRUE(params["whole"].is_number_float());
  EXPECT_EQ(params["min"].get<std::int64_t>(), std::numeric_limits<std::int32_t>::min());
}

// JSON has no form for NaN or infinity, so both become null. The invalid UTF-8 bytes, in a value
// and in the event name, matter because the JSON library's dump() throws on them by default. How
// they are replaced is left open; the value only has to stay a string.
TEST(JsonlLine, OddValuesStillMakeValidJson) {
  EventParams p;
  p.set("nan", std::numeric_limits<float>::quiet_NaN());
  p.set("inf", std::numeric_limits<float>::infinity());
  p.set("bytes", "\xff\xfe ok");
  std::string text;
  ASSERT_NO_THROW(text = JsonlAnalytics::line(0.0f, "odd\xc0", p));
  const ordered line = ordered::parse(text);
  EXPECT_TRUE(line["params"]["nan"].is_null());
  EXPECT_TRUE(line["params"]["inf"].is_null());
  EXPECT_TRUE(line["params"]["bytes"].is_string());
}

TEST(JsonlAnalytics, WritesOneLinePerReportWithEngineTimeIntoAFreshFile) {
  const auto path = tempFile("events.jsonl");
  {
    // Left over from an earlier run; the count of two lines below shows that the sink empties the
    // file and does not append.
    std::ofstream old(path);
    old << "a previous run\n";
  }
  Engine engine;
  JsonlAnalytics sink(engine, path);
  ASSERT_TRUE(sink.ok()) << sink.error();
  EventParams p;
  p.set("result", "success");
  engine.runFrames(31);  // engine time 0.5
  sink.report("video_ads_available", p);
  // The same map is changed and reported again. The first line still says "success", so each
  // report writes the values it had at the call.
  p.set("result", "start");
  sink.report("video_ads_started", p);

  const auto lines = readLines(path);  // written through, readable while the sink is open
  ASSERT_EQ(lines.size(), 2u);
  const ordered first = ordered::parse(lines[0]);
  EXPECT_EQ(first["time"].get<double>(), 0.5);
  EXPECT_EQ(first["event"], "video_ads_available");
  EXPECT_EQ(first["params"]["result"], "success");
  EXPECT_EQ(ordered::parse(lines[1])["params"]["result"], "start");
}

TEST(JsonlAnalytics, UnwritableFileIsAnErrorNamingIt) {
  Engine engine;
  // The parent directories do not exist, and the sink reports that without creating them.
  const auto path = tempFile("no/such/dir/events.jsonl");
  JsonlAnalytics sink(engine, path);
  EXPECT_FALSE(sink.ok());
  EXPECT_NE(sink.error().find(path.string()), std::string::npos) << sink.error();
  EXPECT_EQ(sink.error().find('\n'), std::string::npos);
  sink.report("level_start", EventParams{});  // harmless
}

TEST(JsonlAnalytics, WriteFailureIsLoggedOnceAndLaterReportsAreDropped) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  Engine engine;
  std::vector<std::string> logged;
  engine.setLogSink([&](std::string_view l) { logged.emplace_back(l); });
  // /dev/full opens normally and then fails every write for lack of space, so the sink is ok after
  // construction and turns bad at the first report.
  JsonlAnalytics sink(engine, "/dev/full");
  ASSERT_TRUE(sink.ok());
  sink.report("level_start", EventParams{});
  sink.report("level_start", EventParams{});
  EXPECT_FALSE(sink.ok());
  // Two reports and one message: the second is dropped without another log line.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("/dev/full: write failed"), std::string::npos) << logged[0];
}

// A disk that fills up part way through a line: the file keeps whole lines only.
TEST(JsonlAnalytics, ALineThatDoesNotFitIsTakenBackWhole) {
  const auto path = tempFile("filling.jsonl");
  // The size limit and the signal setting belong to a process, so a child takes them on and the
  // rest of the test program keeps its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file size limit stands in for the full disk: writes past it fail with EFBIG.
    ::signal(SIGXFSZ, SIG_IGN);
    // In bytes. SIGXFSZ is ignored above because its default action would kill the child before
    // write() could return an error.
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Engine engine;
    engine.setLogSink([](std::string_view) {});
    JsonlAnalytics sink(engine, path);
    EventParams p;
    p.set("padding", std::string(90, 'x'));
    // The padding alone is 90 bytes, so 50 lines would need over 4500 and the limit must cut one
    // of the first few. The child leaves by _exit, which skips the destructors of statics; a
    // normal exit would let its copy of the temporary directory delete the file the parent still
    // has to read.
    for (int i = 0; i < 50 && sink.ok(); ++i) sink.report("level_start", p);
    ::_exit(sink.ok() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child exits with 0 only when its sink stopped being ok, so any other status means nothing
  // was tested.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the limit never hit";
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  // The bytes that did fit from the failing line must be gone again, so the file ends with the
  // line break of the last whole record.
  EXPECT_EQ(text.back(), '\n') << "the last line was cut short";
  for (const auto& line : readLines(path)) EXPECT_TRUE(ordered::accept(line)) << line;
}

}  // namespace
}  // namespace axle::test
