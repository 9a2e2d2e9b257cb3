// Store soak: starts a writer of settings.json, SIGKILLs it at a random moment, checks that the
// file reads back complete and no older than the last save the writer reported, and repeats.
//
//   build/bench/store_soak [KILLS] [DIR]      (default 1000 kills, in a fresh temporary folder)
//
// Prints one line per failure and a summary; exits 1 when any round failed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/store/file_settings_store.h"
#include "engine/store/settings_file.h"
#include "engine/text_file.h"

namespace {

using axle::FileSettingsStore;
using axle::SettingsValues;

constexpr int kPads = 64;  // a bigger file makes a torn write more likely to show

// Saves consistent sets forever: "a" == "b" == n, "f" == n / 4, "padK" == n + K; reports each
// n that reached the disk on `acks`.
[[noreturn]] void writeForever(const std::filesystem::path& dir, int acks) {
  FileSettingsStore store(
      dir, [](std::string_view) {}, std::chrono::seconds(10));
  if (store.load() == FileSettingsStore::LoadResult::Unreadable) ::_exit(2);
  int n = store.readInt("a").value_or(0);
  for (;;) {
    ++n;
    store.writeInt("a", n);
    store.writeFloat("f", static_cast<float>(n) / 4);
    for (int k = 0; k < kPads; ++k) store.writeInt("pad" + std::to_string(k), n + k);
    store.writeInt("b", n);
    if (store.flush() && ::write(acks, &n, sizeof n) != sizeof n) ::_exit(3);
  }
}

// What is wrong with the file after a kill, or "" when nothing is.
std::string check(const std::filesystem::path& dir, int lastAcked, int& lastSeen) {
  const axle::TextFile file = axle::readTextFile(dir / "settings.json");
  if (file.missing) return lastAcked > 0 ? "settings.json is gone after a save" : "";
  if (!file.ok) return "settings.json cannot be read: " + file.why;
  SettingsValues values;
  std::string why;
  if (!axle::decodeSettings(file.text, values, why)) return "settings.json is corrupt: " + why;
  if (values.size() != kPads + 3) return "settings.json holds " + std::to_string(values.size()) + " keys";
  const int a = std::get<int>(values.at("a"));
  bool whole =
      std::get<int>(values.at("b")) == a && std::get<float>(values.at("f")) == static_cast<float>(a) / 4;
  for (int k = 0; k < kPads; ++k)
    whole = whole && std::get<int>(values.at("pad" + std::to_string(k))) == a + k;
  if (!whole) return "settings.json mixes two saves";
  if (a < lastAcked)
    return "save " + std::to_string(lastAcked) + " was lost (file holds " + std::to_string(a) + ")";
  if (a < lastSeen) return "the file went back from " + std::to_string(lastSeen) + " to " + std::to_string(a);
  lastSeen = a;
  return "";
}

bool temporaryLeft(const std::filesystem::path& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().starts_with("settings.json.tmp-")) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
  std::filesystem::path dir =
      argc > 2 ? std::filesystem::path(argv[2])
               : std::filesystem::temp_directory_path() / ("axle-store-soak-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> micros(0, 8000);

  int failures = 0, midWrite = 0, lastAcked = 0, lastSeen = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 1; round <= kills; ++round) {
    int acks[2];
    if (::pipe(acks) != 0) return 1;
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
      ::close(acks[0]);
      writeForever(dir, acks[1]);
    }
    ::close(acks[1]);
    // Anywhere in the writer's life: taking the lock, cleaning up, reading, or saving.
    ::usleep(static_cast<useconds_t>(micros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int n = 0; ::read(acks[0], &n, sizeof n) == sizeof n;) lastAcked = n;
    ::close(acks[0]);
    if (!WIFSIGNALED(status)) {
      std::fprintf(stderr, "round %d: the writer stopped by itself (status %d)\n", round, status);
      ++failures;
      continue;
    }
    if (temporaryLeft(dir)) ++midWrite;
    if (const std::string fault = check(dir, lastAcked, lastSeen); !fault.empty()) {
      std::fprintf(stderr, "round %d: %s\n", round, fault.c_str());
      ++failures;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The next start cleans what the killed writers left.
  FileSettingsStore store(dir, [&](std::string_view line) {
    std::fprintf(stderr, "last start: %.*s\n", static_cast<int>(line.size()), line.data());
    ++failures;
  });
  if (store.load() != FileSettingsStore::LoadResult::Loaded || temporaryLeft(dir)) ++failures;
  std::printf("%d kills in %.1f s: %d during a save (temporary file left), last save %d, %d failures\n",
              kills, seconds, midWrite, lastSeen, failures);
  if (argc <= 2) std::filesystem::remove_all(dir);
  return failures == 0 ? 0 : 1;
}
