// The balance report: its sums, and whole reports over the computer player's test courses.
#include "app/balance_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/box_collider.h"
#include "platform/camera.h"
#include "platform/scene_object.h"
#include "scenarios/temp_dir.h"

namespace axle {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as written: the PNG signature holds \r\n, which a text mode may
// translate. A file that does not open reads as an empty string.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The level counts from 0 here, while the CSV prints it from 1. A lost run is marked finished too,
// so only `won` tells it from a win.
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
  std::vector<LevelRun> runs = {run(0, true, 10, 5, 2, 10), run(0, false, 30, -7, 0, 0),
                                run(1, true, 99, 99, 9, 99), run(0, true, 20, 8, 1, 20)};
  runs[0].longestAirtime = 1.75f;
  runs[1].longestAirtime = 0.5f;
  runs[1].stuck = true;
  runs[0].rivalBeside = 3;
  runs[3].rivalBeside = 1.5f;  // the mean over every run of the level, a run without any counted
  runs[0].pacing = {2.5f, 1.25f};
  const LevelSummary s = summarize("0.5", 0, runs);
  EXPECT_EQ(s.runs, 3);
  EXPECT_EQ(s.wins, 2);
  EXPECT_EQ(s.stuck, 1);
  EXPECT_FLOAT_EQ(s.longestAirtime, 1.75f);  // the longest of any run
  EXPECT_FLOAT_EQ(s.meanFinishTime, 15);     // the lost run's time is not a finish
  EXPECT_FLOAT_EQ(s.meanMargin, 2);
  EXPECT_FLOAT_EQ(s.meanSegments, 1);
  EXPECT_FLOAT_EQ(s.meanGems, 10);
  EXPECT_FLOAT_EQ(s.meanRivalBeside, 1.5f);
  const LevelSummary none = summarize("0.5", 5, runs);
  EXPECT_EQ(none.runs, 0);
  EXPECT_FLOAT_EQ(none.meanFinishTime, 0);
  EXPECT_EQ(reportCsv({s}),
            "skill,level,runs,wins,stuck,mean_finish_time_s,mean_margin_m,mean_segments,mean_gems,"
            "longest_empty_s,pieces_per_100m,longest_airtime_s,rival_beside_s\n"
            "0.5,1,3,2,1,15.00,2.00,1.00,10.00,2.50,1.25,1.75,1.50\n");
}

TEST(BalanceReport, SkillListsKeepTheirOrderAndRefuseAnyBadName) {
  const auto three = parseSkills("beginner,0.5,expert");
  ASSERT_TRUE(three);
  ASSERT_EQ(three->size(), 3u);
  EXPECT_EQ((*three)[0].first, "beginner");
  EXPECT_FLOAT_EQ((*three)[1].second.level, 0.5f);
  EXPECT_FLOAT_EQ((*three)[2].second.level, 1);
  ASSERT_TRUE(parseSkills("expert"));
  for (const char* bad : {"", "expert,", ",expert", "beginner,guru", "0.5,,1", "1.5"})
    EXPECT_FALSE(parseSkills(bad)) << bad;
}

// A track: ground, props and pieces as the levels place them (a piece's tagged collider may
// sit on a child), and one piece on the opponent's side.
struct PacingTrack {
  SceneObject track{"track"};
  void add(const char* tag, float x, float z, bool onChild = false) {
    SceneObject& root = track.addChild("piece");
    root.transform().setPosition({x, 0, z});
    SceneObject& holder = onChild ? root.addChild("part", tag) : root;
    if (!onChild) holder.setTag(tag);
    holder.addComponent<BoxCollider>();
  }
};

TEST(BalanceReport, PacingMeasuresTheLongestGapToTheFinishAndCountsOnlyPieces) {
  PacingTrack t;
  t.add("Untagged", 0, 50);                                        // ground
  t.track.addChild("barrel").transform().setPosition({7, 0, 60});  // a prop: no collider
  t.add("block", 0, 40, true);
  t.add("tire", 2, 70);
  t.add("mine", 9, 100);  // the opponent's lane
  t.add("speed", -3, 110, true);
  // Pieces at 40, 70 and 110, the finish at 200: the last gap, 90 m at 20 m/s, is the longest.
  const TrackPacing p = trackPacing(t.track, 0, 200, 20, 5);
  EXPECT_FLOAT_EQ(p.longestEmpty, 4.5f);
  EXPECT_FLOAT_EQ(p.piecesPer100m, 1.5f);
  t.add("tire", 0, 180);
  EXPECT_FLOAT_EQ(trackPacing(t.track, 0, 200, 20, 5).longestEmpty, 3.5f);  // 110 -> 180
  const TrackPacing bare = trackPacing(PacingTrack{}.track, 0, 200, 20, 5);
  EXPECT_FLOAT_EQ(bare.longestEmpty, 0);
  EXPECT_FLOAT_EQ(bare.piecesPer100m, 0);
}

// The rival races beside the car while it is near it along the track and inside the portrait
// picture: a chase camera 16 m behind a car at z 100, 10.5 m up, looking 26 degrees down and
// 3 degrees to the right.
TEST(BalanceReport, TheRivalIsBesideWhenNearAlongTheTrackAndInThePicture) {
  SceneObject eye("camera");
  eye.transform().setPosition({0.5f, 10.5f, 84});
  eye.transform().setEulerAngles({26, 3, 0});
  const Camera& camera = eye.addComponent<Camera>();
  const Vec3 car{0, 0, 100};
  struct Case {
    Vec3 rival;
    bool beside;
    const char* what;
  };
  const Case cases[] = {
      {{7.25f, 0.4f, 101}, true, "level with the car on its lane"},
      {{7.25f, 0.4f, 109.5f}, true, "just ahead"},
      {{7.25f, 0.4f, 111}, false, "in the picture but over 10 m ahead"},
      {{7.25f, 0.4f, 92}, false, "8 m behind: beside the camera, out of the picture"},
      {{12, 0.4f, 100}, false, "level but off to the side, out of the picture"},
      {{-7.25f, 0.4f, 100}, false, "on the other side, out of the picture"},
      {{0, 0.4f, 100}, true, "on the car's own line"},
  };
  for (const Case& c : cases) EXPECT_EQ(rivalBeside(camera, car, c.rival), c.beside) << c.what;
  // The field of view narrows the picture: at 30 degrees the lane is outside it.
  eye.getComponent<Camera>()->fieldOfView = 30;
  EXPECT_FALSE(rivalBeside(camera, car, {7.25f, 0.4f, 101}));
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
    o.skill = "0.5,expert";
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
  // A header and one row per skill and course, each with its three runs.
  EXPECT_EQ(csv.rfind("skill,level,runs,wins,stuck,", 0), 0u);
  for (const char* row : {"\n0.5,1,3,", "\n0.5,2,3,", "\nexpert,1,3,3,0,", "\nexpert,2,3,3,0,"})
    EXPECT_NE(csv.find(row), std::string::npos) << row << csv;
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5);
  EXPECT_EQ(readAll(dir / "serial" / "report.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_NE(progress.find("12/12 runs"), std::string::npos) << progress;
  EXPECT_NE(printed.find("skill     level runs  wins stuck"), std::string::npos) << printed;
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
