/*
 * Lists, reads, changes or clears the stored settings. runStore settles the directory, refuses an
 * empty key, and for set an unacceptable one, before any store is opened. list and get then go
 * through a peek at the file, while set and reset load a FileSettingsStore and write through it.
 * Bad arguments give the usage status, and other failures give 1.
 */
#include "app/store_command.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/usage_error.h"
#include "engine/printable.h"
#include "engine/store/data_dir.h"
#include "engine/store/file_settings_store.h"
#include "engine/store/settings_file.h"

namespace axle {

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "axle store: %s\n", printable(message).c_str());
  return 1;
}

int usage(const std::string& message) { return usageError("store", message); }

// A value must hold an int or a float: std::get throws on anything else.
std::string show(const MemorySettingsStore::Value& value) {
  if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
  return formatSettingsFloat(std::get<float>(value));
}

// from_chars stops at the first character it cannot use, so the end check is what refuses trailing
// text: "12x" reads as 12 but returns false.
template <class T>
bool parseWhole(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && ptr == end;
}

bool looksLikeInt(const std::string& text) {
  // Counts the sign characters, 0 or 1, so that an empty text or a lone "-" is not taken for an
  // int.
  const std::size_t digits = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
  return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

int set(FileSettingsStore& store, const StoreOptions& o) {
  // from_chars does not take a leading '+'.
  const std::string value = o.value.starts_with('+') ? o.value.substr(1) : o.value;
  auto sign = [](char c) { return c == '+' || c == '-'; };
  // Must come before parsing: with its '+' dropped, "+-5" would read as a valid -5.
  if (o.value.size() > 1 && sign(o.value[0]) && sign(o.value[1]))
    return usage("\"" + o.value + "\" has more than one sign");
  // Digits alone commit to int, so "3000000000" is refused for its size instead of being stored as
  // a float.
  if (looksLikeInt(o.value)) {
    int i = 0;
    if (!parseWhole(value, i)) return usage("\"" + o.value + "\" does not fit an int");
    store.writeInt(o.key, i);
  } else {
    float f = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, f);
    // An out-of-range number still moves ptr past its text, so "1e99" goes on to the range message
    // below while "1e99x" is refused here.
    if (ptr != end || (ec != std::errc{} && ec != std::errc::result_out_of_range))
      return usage("\"" + o.value + "\" is neither an int (12) nor a float (0.5, 1e-3)");
    // strtod reads the text again as a double to tell the two ends apart: 1e-60 is below 1, 1e60
    // is not.
    if (ec == std::errc::result_out_of_range)
      return usage(
          "\"" + o.value + "\" is out of a float's range (" +
          (std::abs(std::strtod(value.c_str(), nullptr)) < 1 ? "nearer 0 than 1e-45" : "beyond 3.4e38") +
          ")");
    // from_chars also accepts "inf" and "nan", which get this far without an error.
    if (!std::isfinite(f)) return usage("\"" + o.value + "\" is not a finite number");
    store.writeFloat(o.key, f);
  }
  return store.flush() ? 0 : 1;
}

// list and get only look, so they neither wait for a running game's folder nor move a
// corrupt file.
int look(const std::filesystem::path& dir, const StoreOptions& o) {
  SettingsValues values;
  std::string why;
  if (FileSettingsStore::peek(dir, values, why) == FileSettingsStore::LoadResult::Unreadable)
    return fail(why);
  if (o.action == "list") {
    // Keys come from the file: escaped, so each lists as one line and none can steer the terminal.
    for (const auto& [key, value] : values)
      std::printf("%s %s\n", printable(key).c_str(), show(value).c_str());
    return 0;
  }
  const auto it = values.find(o.key);
  if (it == values.end()) return fail("no key \"" + o.key + "\"");
  std::printf("%s\n", show(it->second).c_str());
  return 0;
}

}  // namespace

int runStore(const StoreOptions& o) {
  std::filesystem::path dir = o.dataDir;
  if (dir.empty()) {
    std::string error;
    const auto found = defaultDataDir(processEnvLookup(), error);
    if (!found) return fail(error);
    dir = *found;
  }
  if ((o.action == "get" || o.action == "set") && o.key.empty()) return usage("a key must not be empty");
  std::string why;
  if (o.action == "set" && !FileSettingsStore::acceptsKey(o.key, why)) return usage(why);
  if (o.action == "list" || o.action == "get") return look(dir, o);
  FileSettingsStore store(dir);
  // The store has said why, in one line.
  if (store.load() == FileSettingsStore::LoadResult::Unreadable) return 1;
  if (o.action == "set") return set(store, o);
  if (o.action == "reset") return store.reset() ? 0 : 1;
  return usage("unknown action \"" + o.action + "\"");
}

}  // namespace axle
