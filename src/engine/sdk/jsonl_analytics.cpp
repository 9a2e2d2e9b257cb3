/*
 * Writes each reported event to a file as one line of JSON, put together in memory first and then
 * passed to write() directly, with no buffer of its own in between. fd_ doubles as the on/off
 * state: while it is -1, after a failed open or a failed write, report() does nothing. written_ is
 * the length the file is cut back to when a line fails.
 */
#include "engine/sdk/jsonl_analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/printable.h"
#include "platform/runtime.h"

namespace axle {

namespace {

void appendString(std::string& out, std::string_view text) {
  // Invalid UTF-8 is replaced rather than thrown on: a report must never take the game down.
  out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void appendValue(std::string& out, const EventValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) {
    appendString(out, *s);
  } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
    out += std::to_string(*i);
  } else {
    // The last branch takes whatever is left as a float; another alternative in EventValue would
    // make std::get throw here.
    out += JsonlAnalytics::number(std::get<float>(value));
  }
}

}  // namespace

JsonlAnalytics::JsonlAnalytics(Runtime& rt, std::filesystem::path path) : rt_(rt), path_(std::move(path)) {
  // O_CLOEXEC keeps the descriptor out of programs that this process starts.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) error_ = printable(path_.string()) + ": cannot be written: " + std::strerror(errno);
}

JsonlAnalytics::~JsonlAnalytics() {
  if (fd_ >= 0) ::close(fd_);
}

std::string JsonlAnalytics::number(float value) {
  if (!std::isfinite(value)) return "null";
  char buf[32];
  // Given no format, to_chars picks the shortest text that reads back to the same float. It writes
  // no terminator, so the string is built up to `end`.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  std::string out(buf, end);
  // A whole value such as 1 comes out as "1" and gets ".0" added, while "1e+20" has its exponent
  // and stays as it is.
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

std::string JsonlAnalytics::line(float time, std::string_view event, const EventParams& params) {
  std::string out = "{\"time\": " + number(time) + ", \"event\": ";
  appendString(out, event);
  out += ", \"params\": {";
  bool first = true;
  for (const auto& [key, value] : params.entries()) {
    if (!first) out += ", ";
    first = false;
    appendString(out, key);
    out += ": ";
    appendValue(out, value);
  }
  out += "}}";
  return out;
}

void JsonlAnalytics::report(std::string_view event, const EventParams& params) {
  if (fd_ < 0) return;
  const std::string text = line(rt_.time(), event, params) + '\n';
  std::string_view left = text;
  while (!left.empty()) {
    const ssize_t n = ::write(fd_, left.data(), left.size());
    // Interrupted by a signal before any byte went in, so the same write is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 does not set errno, so it is reported as a full disk.
      const int err = n < 0 ? errno : ENOSPC;
      // A line is in the file whole or not at all: take back the part that went in.
      const bool takenBack = ::ftruncate(fd_, written_) == 0;
      // ftruncate does not move the file offset, which still lies past the cut. fail() closes the
      // file, so no later line can leave a gap there.
      fail(std::string(std::strerror(err)) + (takenBack ? "" : "; its last line may be cut short"));
      return;
    }
    left.remove_prefix(static_cast<std::size_t>(n));
  }
  // Counted only once the last byte is in, so on a failure written_ still marks the end of the
  // line before.
  written_ += static_cast<off_t>(text.size());
}

void JsonlAnalytics::fail(const std::string& what) {
  // Said once; later reports are dropped rather than half-written.
  error_ = printable(path_.string()) + ": write failed: " + what;
  rt_.log(error_);
  ::close(fd_);
  // Stops later reports and keeps the destructor from closing the descriptor a second time.
  fd_ = -1;
}

}  // namespace axle
