// The analytics sink of local runs: one JSON line per report in a file (events.jsonl in the
// data directory, or `axle sim --events FILE`), written through at once so a crash loses
// nothing:
//
//   {"time": 12.5, "event": "level_start", "params": {"level_number": 1, "level_name": "pyramids"}}
//
// "time" is the engine time of the report. Parameters keep their insertion order; ints are
// written as integers, floats always with a point or an exponent and in the shortest form
// that reads back to the same bits (a float that is not finite, which JSON cannot hold, is
// written as null). The file is started afresh for each run. Each line goes in whole or not at
// all: a write that fails part way (a full disk) is taken back, and reporting stops.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "platform/analytics.h"

namespace axle {

class Runtime;

class JsonlAnalytics final : public Analytics {
 public:
  JsonlAnalytics(Runtime& rt, std::filesystem::path path);
  ~JsonlAnalytics() override;
  JsonlAnalytics(const JsonlAnalytics&) = delete;
  JsonlAnalytics& operator=(const JsonlAnalytics&) = delete;

  // False once the file could not be opened or written; error() then says why, in one line.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  void report(std::string_view event, const EventParams& params) override;

  // One line, without its newline.
  static std::string line(float time, std::string_view event, const EventParams& params);
  // A float as a JSON number that reads back bit for bit, e.g. "1.0", "0.1", "1e+20".
  static std::string number(float value);

 private:
  void fail(const std::string& what);

  Runtime& rt_;
  std::filesystem::path path_;
  int fd_ = -1;
  off_t written_ = 0;  // the bytes of whole lines in the file
  std::string error_;
};

}  // namespace axle
