// The balance report: its sums, and whole reports over the computer player's test courses.
#include "app/balance_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scenarios/temp_dir.h"

namespace axle {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

LevelRun run(int level, bool won, float time, float margin, int segments, int gems) {
  LevelRun r;
  r.level = level;
  r.won = won;
  r.finished = true;
  r.finishTime = time;
  r.margin = margin;
  r.segments = segments;
  r.gems = gems;
  return r;
}

TEST(BalanceReport, SummariesAverageTimeOverWinsAndTheRestOverAllRunsOfTheLevel) {
  const std::vector<LevelRun> runs = {run(0, true, 10, 5, 2, 10), run(0, false, 30, -7, 0, 0),
                                      run(1, true, 99, 99, 9, 99), run(0, true, 20, 8, 1, 20)};
  const LevelSummary s = summarize(0, runs);
  EXPECT_EQ(s.runs, 3);
  EXPECT_EQ(s.wins, 2);
  EXPECT_FLOAT_EQ(s.meanFinishTime, 15);  // the lost run's time is not a finish
  EXPECT_FLOAT_EQ(s.meanMargin, 2);
  EXPECT_FLOAT_EQ(s.meanSegments, 1);
  EXPECT_FLOAT_EQ(s.meanGems, 10);
  const LevelSummary none = summarize(5, runs);
  EXPECT_EQ(none.runs, 0);
  EXPECT_FLOAT_EQ(none.meanFinishTime, 0);
  EXPECT_EQ(reportCsv({s}),
            "level,runs,wins,mean_finish_time_s,mean_margin_m,mean_segments,mean_gems\n"
            "1,3,2,15.00,2.00,1.00,10.00\n");
}

class Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp.path();
    fs::create_directories(dir / "serial");
    fs::create_directories(dir / "parallel");
  }
  ReportOptions options(const fs::path& out, int jobs) {
    ReportOptions o;
    o.levelsDir = fs::path(AXLE_SOURCE_DIR) / "levels" / "tests" / "autopilot";
    o.seeds = 3;
    o.skill = "0.5";
    o.out = out;
    o.jobs = jobs;
    return o;
  }
  test::TempDir tmp;
  fs::path dir;
};

TEST_F(Reports, TheSameSeedsGiveTheSameReportOnOneCoreOrMany) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int serial = runBalanceReport(options(dir / "serial", 1));
  const int parallel = runBalanceReport(options(dir / "parallel", 4));
  const std::string printed = ::testing::internal::GetCapturedStdout();
  const std::string progress = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(serial, 0) << progress;
  ASSERT_EQ(parallel, 0) << progress;
  const std::string csv = readAll(dir / "serial" / "report.csv");
  EXPECT_EQ(readAll(dir / "parallel" / "report.csv"), csv);
  // A header and one row per course, each with its three runs.
  EXPECT_EQ(csv.rfind("level,runs,wins,", 0), 0u);
  EXPECT_NE(csv.find("\n1,3,"), std::string::npos);
  EXPECT_NE(csv.find("\n2,3,"), std::string::npos);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);
  EXPECT_EQ(readAll(dir / "serial" / "report.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_NE(progress.find("6/6 runs"), std::string::npos) << progress;
  EXPECT_NE(printed.find("level runs  wins"), std::string::npos) << printed;
}

// --out names a folder that need not be there yet; the table and the plot are readable alike.
TEST_F(Reports, TheOutFolderIsMadeAndBothFilesGetTheUmasksMode) {
  const mode_t was = ::umask(022);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  ReportOptions o = options(dir / "new" / "nested", 2);
  o.seeds = 1;
  const int status = runBalanceReport(o);
  ::testing::internal::GetCapturedStdout();
  const std::string progress = ::testing::internal::GetCapturedStderr();
  ::umask(was);
  ASSERT_EQ(status, 0) << progress;
  for (const char* name : {"report.csv", "report.png"}) {
    SCOPED_TRACE(name);
    const auto perms = fs::status(o.out / name).permissions();
    EXPECT_EQ(perms, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                         fs::perms::others_read);
  }
  EXPECT_EQ(progress.find('\r'), std::string::npos) << "standard error is no terminal here: " << progress;
}

TEST(ReportFolder, TheDefaultIsTheCurrentFolderUnlessThatIsInTheSourceTree) {
  const fs::path root = fs::path(AXLE_SOURCE_DIR);
  const fs::path outside = fs::temp_directory_path();
  struct Case {
    fs::path current;
    fs::path expected;
  };
  const Case cases[] = {{outside, outside},
                        {root, root / "build" / "report"},
                        {root / "levels" / "tests", root / "build" / "report"},
                        {root.parent_path(), root.parent_path()}};
  for (const Case& c : cases) EXPECT_EQ(defaultReportDir(c.current, root), c.expected) << c.current;
}

TEST_F(Reports, BadOptionsAreRefusedWithOneLine) {
  struct Case {
    ReportOptions options;
    const char* says;
  };
  ReportOptions badSkill = options(dir, 1);
  badSkill.skill = "guru";
  std::ofstream(dir / "a-file") << "not a folder\n";
  ReportOptions noOut = options(dir / "a-file" / "out", 1);
  ReportOptions noLevels = options(dir, 1);
  noLevels.levelsDir = dir / "nolevels";
  const Case cases[] = {{badSkill, "--skill"}, {noOut, "cannot make the folder"}, {noLevels, "nolevels"}};
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_NE(runBalanceReport(c.options), 0) << c.says;
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find(c.says), std::string::npos) << printed;
    EXPECT_FALSE(fs::exists(c.options.out / "report.csv")) << c.says;
  }
}

}  // namespace
}  // namespace axle
