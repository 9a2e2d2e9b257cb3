// How far `axle levels report` has got, on standard error: a bar redrawn in place on a
// terminal; elsewhere (a log, a pipe) a plain line at each quarter, so a log gets a few lines
// and no carriage returns.
#pragma once

#include <cstdio>
#include <string>

namespace axle {

class ReportProgress {
 public:
  // `terminal`: `out` is shown on a terminal (redrawn in place).
  ReportProgress(int total, std::FILE* out, bool terminal);
  // The progress shown on standard error, as a bar when it is a terminal.
  static ReportProgress onStandardError(int total);

  // One more run is done. Not thread-safe: the caller holds its lock.
  void runDone();
  // What a terminal shows after `done` of the runs: "[#####     ] 12/200 runs".
  std::string bar(int done) const;

 private:
  int total_;
  int done_ = 0;
  std::FILE* out_;
  bool terminal_;
};

}  // namespace axle
