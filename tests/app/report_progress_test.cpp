// The balance report's progress: a bar redrawn in place on a terminal, a few whole lines in a log.
#include "app/report_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace axle {
namespace {

// Runs a whole report of `total` runs against a stream in memory and returns everything it
// printed.
std::string shown(int total, bool terminal) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&text, &size);
  ReportProgress progress(total, out, terminal);
  for (int k = 0; k < total; ++k) progress.runDone();
  // Closing brings text and size up to date, so it must come before they are read. The buffer then
  // belongs to the caller, hence the free after the copy.
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

TEST(ReportProgress, ALogGetsAPlainLineAtEachQuarterAndATerminalABarEndingInANewLine) {
  // Totals of 1 and 3 have fewer runs than quarters, and 6 does not divide by four, so the log's
  // line count is only bounded by 4.
  for (int total : {1, 3, 6, 200}) {
    SCOPED_TRACE(total);
    const std::string log = shown(total, false);
    EXPECT_EQ(log.find('\r'), std::string::npos) << log;
    EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 4) << log;
    const std::string last =
        "axle levels report: " + std::to_string(total) + "/" + std::to_string(total) + " runs\n";
    EXPECT_TRUE(log.ends_with(last)) << log;

    const std::string screen = shown(total, true);
    // One carriage return for each finished run, as the bar is redrawn every time.
    EXPECT_EQ(std::count(screen.begin(), screen.end(), '\r'), total);
    EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 1) << "one line, redrawn";
    EXPECT_TRUE(screen.ends_with("] " + std::to_string(total) + "/" + std::to_string(total) + " runs\n"));
  }
  const std::string log = shown(200, false);
  EXPECT_EQ(log,
            "axle levels report: 50/200 runs\naxle levels report: 100/200 runs\n"
            "axle levels report: 150/200 runs\naxle levels report: 200/200 runs\n");
}

TEST(ReportProgress, TheBarFillsInProportion) {
  // bar() works from the count it is given, so no run has to be reported first. The bar has 30
  // cells: 100 of 200 runs fill 30 * 100 / 200 = 15.
  const ReportProgress progress(200, stderr, true);
  EXPECT_EQ(progress.bar(0), "[                              ] 0/200 runs");
  EXPECT_EQ(progress.bar(100), "[###############               ] 100/200 runs");
  EXPECT_EQ(progress.bar(200), "[##############################] 200/200 runs");
}

}  // namespace
}  // namespace axle
