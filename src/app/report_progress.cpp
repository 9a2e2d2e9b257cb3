/*
 * Each runDone() raises the count and then prints it, as a bar drawn over the last one or as a
 * plain line when a quarter is passed.
 */
#include "app/report_progress.h"

#include <unistd.h>

namespace axle {

namespace {

constexpr int kBarWidth = 30;
constexpr int kPlainLines = 4;  // a line at each quarter

}  // namespace

ReportProgress::ReportProgress(int total, std::FILE* out, bool terminal)
    : total_(total), out_(out), terminal_(terminal) {}

ReportProgress ReportProgress::onStandardError(int total) {
  return ReportProgress(total, stderr, ::isatty(STDERR_FILENO) == 1);
}

std::string ReportProgress::bar(int done) const {
  // A total of 0 shows a full bar instead of dividing by zero. 12 of 200 runs fill 12 * 30 / 200 =
  // 1 cell.
  const int filled = total_ > 0 ? done * kBarWidth / total_ : kBarWidth;
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') + "] " + std::to_string(done) + "/" +
         std::to_string(total_) + " runs";
}

void ReportProgress::runDone() {
  const int before = done_++;
  // In the plain case the whole-number quotient changes only when a quarter is passed: 10 runs
  // give lines at 3, 5, 8 and 10.
  if (terminal_) {
    std::fprintf(out_, "\raxle levels report: %s%s", bar(done_).c_str(), done_ == total_ ? "\n" : "");
  } else if (before * kPlainLines / total_ != done_ * kPlainLines / total_) {
    std::fprintf(out_, "axle levels report: %d/%d runs\n", done_, total_);
  }
  std::fflush(out_);
}

}  // namespace axle
