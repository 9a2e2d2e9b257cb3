// The `axle` command: play, sim, gallery, store, levels and rules (see README.md).
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/autopilot.h"
#include "app/balance_report.h"
#include "app/gallery_command.h"
#include "app/levels_command.h"
#include "app/rules_command.h"
#include "app/session_script.h"
#include "app/sim_command.h"
#include "app/small_blocks.h"
#include "app/store_command.h"
#include "app/usage_error.h"
#if defined(AXLE_WINDOW) || defined(AXLE_WINDOW_MODULE)
#include "app/play_command.h"
#endif
#ifdef AXLE_WINDOW_MODULE
#include "app/window_module.h"
#endif

namespace {

// levels/ in the current directory when there is one, else the source tree's.
std::filesystem::path defaultLevels() {
  if (std::filesystem::exists("levels/build.json")) return "levels";
  return AXLE_LEVELS_DIR;
}

// A finite number of seconds from 0 to the longest run a script may ask for.
const CLI::Validator kSeconds(
    [](std::string& text) -> std::string {
      double value = 0;
      const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (ec == std::errc{} && ptr == text.data() + text.size() && std::isfinite(value) && value >= 0 &&
          value <= axle::SessionScript::kMaxSeconds)
        return "";
      return "expected seconds from 0 to " +
             std::to_string(static_cast<int>(axle::SessionScript::kMaxSeconds));
    },
    "SECONDS");

// Digits only: a sign or a value past 64 bits would silently wrap into another seed.
const CLI::Validator kSeed(
    [](std::string& text) -> std::string {
      std::uint64_t value = 0;
      const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (!text.empty() && ec == std::errc{} && ptr == text.data() + text.size()) return "";
      return "expected a whole number from 0 to 18446744073709551615";
    },
    "SEED");

// A level number as the player sees it; whether the folder has that many is checked on opening.
const CLI::Validator kLevel(
    [](std::string& text) -> std::string {
      int value = 0;
      const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (!text.empty() && ec == std::errc{} && ptr == text.data() + text.size() && value >= 1) return "";
      return "expected a level number from 1";
    },
    "N");

const CLI::Validator kSkill(
    [](std::string& text) -> std::string {
      if (axle::AutopilotSkill::parse(text)) return "";
      return "expected expert, beginner or a number from 0 to 1";
    },
    "SKILL");

const CLI::Validator kSkills(
    [](std::string& text) -> std::string {
      if (axle::parseSkills(text)) return "";
      return "expected expert, beginner or a number from 0 to 1, or a comma-separated list of them";
    },
    "SKILL[,SKILL...]");

// The innermost subcommand the parser had reached, and its path ("store get"; empty at the top).
const CLI::App& reachedCommand(const CLI::App& app, std::string& path) {
  const CLI::App* at = &app;
  for (std::vector<CLI::App*> chosen; !(chosen = at->get_subcommands()).empty();) {
    at = chosen.front();
    path += (path.empty() ? "" : " ") + at->get_name();
  }
  return *at;
}

// What the parser found wrong, as a usage error of the command it was parsing.
int parseError(const CLI::App& app, const CLI::ParseError& e) {
  std::string command;
  const CLI::App& at = reachedCommand(app, command);
  std::string message = e.what();
  if (dynamic_cast<const CLI::RequiredError*>(&e) && at.get_require_subcommand_min() > 0 &&
      at.get_subcommands().empty()) {
    const auto subs = at.get_subcommands([](const CLI::App*) { return true; });
    message = "expected a command (";
    for (std::size_t i = 0; i < subs.size(); ++i)
      message += (i == 0 ? "" : i + 1 == subs.size() ? " or " : ", ") + subs[i]->get_name();
    message += ")";
  } else if (message.size() > 1 && std::isupper(static_cast<unsigned char>(message[0])) &&
             std::islower(static_cast<unsigned char>(message[1]))) {
    // The parser's sentences ("The following argument...") read as the rest of our line.
    message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
  }
  return axle::usageError(command, message);
}

// An empty --data-dir would silently mean the default folder.
const CLI::Validator kFolder(
    [](std::string& text) -> std::string {
      return text.empty() ? "expected a folder, got an empty path" : "";
    },
    "DIR");

// The options every run of the game takes; `S` is SessionOptions or PlayOptions.
template <class S>
void addSessionOptions(CLI::App& command, S& s) {
  command.add_option("--data-dir", s.dataDir, "Where stored progress and events.jsonl live")
      ->check(kFolder)
      ->default_str("$XDG_DATA_HOME/axle or ~/.local/share/axle");
  command.add_option("--levels", s.levelsDir, "The levels folder (holds build.json)")->default_str("levels/");
  command.add_option("--seed", s.seed, "Seed of the game's random numbers")
      ->check(kSeed)
      ->capture_default_str();
  command.add_option("--ads", s.ads, "Local ad network: fill, nofill, fail or close")
      ->check(CLI::IsMember({"fill", "nofill", "fail", "close"}))
      ->capture_default_str();
  command
      .add_option("--level", s.level,
                  "Open level N (1 to 50) on a copy of the stored progress; nothing is saved")
      ->check(kLevel);
}

#ifdef AXLE_WINDOW_MODULE
int playInWindow(const axle::PlayOptions& options) {
  std::string error;
  const axle::WindowModule* window = axle::loadWindowModule(error);
  if (window) return window->runPlay(options);
  std::fprintf(stderr, "axle play: %s\n", error.c_str());
  return 1;
}
#elif defined(AXLE_WINDOW)
int playInWindow(const axle::PlayOptions& options) { return axle::runPlay(options); }
#endif

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kHeapBlock = 120 * 1024;  // below the mmap threshold: taken from the heap

// The heap below its first 2 MB boundary cannot be a 2 MB page, and what a start allocates
// first would fault in there 4 KB at a time (some three hundred pages). So the top of the heap,
// at `at`, is taken up to `boundary` by blocks that are never used: only their headers are
// written. A glibc chunk is its block and a 16-byte header before it; should the heap not be
// laid out so (another allocator, a block found elsewhere), this stops at the first block that
// is not where it was expected. The blocks stay reachable, so a leak checker does not count them.
void skipToLargePage(std::uintptr_t at, std::uintptr_t boundary) {
  constexpr std::size_t kHeader = 2 * sizeof(std::size_t), kSmallestChunk = 32;
  // Up to the boundary past the first block and the old top: a little over one 2 MB page.
  static void* unused[kLargePage / kHeapBlock + 3] = {};
  for (void*& slot : unused) {
    if (boundary - at < kSmallestChunk) return;
    std::size_t chunk = std::min(boundary - at, kHeapBlock);
    if (const std::size_t rest = boundary - at - chunk; rest != 0 && rest < kSmallestChunk)
      chunk -= kSmallestChunk;
    slot = malloc(chunk - sizeof(std::size_t));  // a chunk of exactly `chunk` bytes
    if (reinterpret_cast<std::uintptr_t>(slot) != at + kHeader) return;
    at += chunk;
  }
}

// A start builds a few megabytes of small objects (the first scene, its documents, the physics
// world). Grown and trimmed in the default 128 KB steps the heap took some forty brk calls, and
// pages handed back were faulted in again; in 8 MB steps it takes three. Where the kernel gives
// 2 MB pages on request, the first step gets them too: some thousand faults of a fresh 4 KB
// page each become a few.
void heapInLargeSteps() {
  constexpr std::size_t kStep = std::size_t{8} << 20;
  mallopt(M_TOP_PAD, kStep);
  // Blocks below the mmap threshold until the heap has grown by a step, then given back.
  const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  void* blocks[8] = {};
  for (void*& block : blocks)
    if (reinterpret_cast<std::uintptr_t>(sbrk(0)) == before) block = malloc(kHeapBlock);
  const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // A 2 MB page is only had where no 4 KB page was touched before the advice: past the end of
  // the first block, where the heap's top was written, which can lie just beyond `before`.
  const std::uintptr_t from = (before + kHeapBlock + 4096 + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t to = top & ~(kLargePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  for (void* block : blocks) free(block);
  // The first block began the top of the heap, which all of them have gone back to.
  if (to > from && blocks[0])
    skipToLargePage(reinterpret_cast<std::uintptr_t>(blocks[0]) - 2 * sizeof(std::size_t), from);
}

// `axle store set KEY VALUE` with a value such as -inf or -+5: the parser would take it for an
// option and report the value missing. Its operands are moved behind "--", so each is an
// operand whatever it starts with and the store command judges it. In parse order, reversed
// as CLI11 takes a vector.
std::vector<std::string> storeSetOperandsLast(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const auto set = std::find(args.begin(), args.end(), "set");
  if (args.empty() || args[0] != "store" || set == args.end() ||
      std::find(set, args.end(), "--") != args.end())
    return {args.rbegin(), args.rend()};
  std::vector<std::string> options, operands;
  for (auto it = set + 1; it != args.end(); ++it) {
    if (*it == "--data-dir" && it + 1 != args.end()) {
      options.push_back(*it);
      options.push_back(*++it);
    } else if (it->starts_with("--data-dir=") || *it == "-h" || *it == "--help") {
      options.push_back(*it);
    } else {
      operands.push_back(*it);
    }
  }
  std::vector<std::string> ordered(args.begin(), set + 1);
  ordered.insert(ordered.end(), options.begin(), options.end());
  ordered.push_back("--");
  ordered.insert(ordered.end(), operands.begin(), operands.end());
  return {ordered.rbegin(), ordered.rend()};
}

// The commands, as the first argument names them.
constexpr std::string_view kCommands[] = {
#if defined(AXLE_WINDOW) || defined(AXLE_WINDOW_MODULE)
    "play",
#endif
    "sim",  "gallery", "store", "rules", "names", "levels"};

#if defined(AXLE_WINDOW) || defined(AXLE_WINDOW_MODULE)
void addPlayOptions(CLI::App& command, axle::PlayOptions& play) {
  addSessionOptions(command, play);
  command.add_option("--seconds", play.seconds, "Stop after this much game time (0: until closed)")
      ->check(kSeconds);
  command.add_option("--screenshot", play.screenshot, "Write the last frame to this PNG file");
  command.add_flag("--autopilot", play.autopilot, "The computer player drives the car (a demo)");
  command.add_option("--skill", play.skill, "The computer player's skill: expert, beginner or 0..1")
      ->check(kSkill)
      ->capture_default_str();
  command.add_option("--record", play.record, "Write the play as a session script for axle sim --script");
  command.add_option("--state", play.state, "Write the state dump here at the end");
  command.add_option("--events", play.events, "Write analytics events here (JSON lines)");
}
#endif

// Returns the --seconds option (whether it was given matters).
CLI::Option* addSimOptions(CLI::App& command, axle::SimOptions& sim) {
  addSessionOptions(command, sim.session);
  CLI::Option* seconds =
      command.add_option("--seconds", sim.seconds, "Game time to run (with a script: at least this long)")
          ->check(kSeconds)
          ->capture_default_str();
  command.add_option("--script", sim.script, "Session script: one command per line");
  command.add_option("--state", sim.state, "Write the state dump here at the end");
  command.add_option("--events", sim.session.eventsFile, "Write analytics events here (JSON lines)");
  command.add_option("--screenshot", sim.screenshot, "Write a picture of the last frame (needs a display)");
  command.add_flag("--autopilot", sim.autopilot, "The computer player drives the car");
  command.add_option("--skill", sim.skill, "The computer player's skill: expert, beginner or 0..1")
      ->check(kSkill)
      ->capture_default_str();
  return seconds;
}

void addGalleryOptions(CLI::App& command, axle::GalleryOptions& gallery) {
  command.add_option("--out", gallery.out, "Folder for the pictures (made when missing)")->required();
  command.add_option("--levels", gallery.levelsDir, "The levels folder (holds build.json)")
      ->default_str("levels/");
}

void addStoreCommands(CLI::App& command, axle::StoreOptions& store) {
  command.add_option("--data-dir", store.dataDir, "Where stored progress lives")->check(kFolder);
  command.fallthrough();
  command.require_subcommand(1);
  command.add_subcommand("list", "Every stored key and value")->callback([&] { store.action = "list"; });
  CLI::App* get = command.add_subcommand("get", "One stored value");
  get->add_option("KEY", store.key)->required();
  get->callback([&] { store.action = "get"; });
  CLI::App* set = command.add_subcommand("set", "Store a value (12 is an int, 0.5 a float)");
  set->add_option("KEY", store.key)->required();
  set->add_option("VALUE", store.value)->required();
  set->callback([&] { store.action = "set"; });
  command.add_subcommand("reset", "Remove every stored key")->callback([&] { store.action = "reset"; });
}

struct LevelsCommands {
  CLI::App* report = nullptr;
  CLI::Option* reportOut = nullptr;
};

LevelsCommands addLevelsCommands(CLI::App& command, std::filesystem::path& levelsDir,
                                 axle::ReportOptions& report) {
  command.add_option("--levels", levelsDir, "The levels folder (holds build.json)")->default_str("levels/");
  command.fallthrough();
  command.require_subcommand(1);
  command.add_subcommand("check", "Load every scene and check the structure the game needs");
  LevelsCommands made;
  made.report =
      command.add_subcommand("report", "Play every level with the computer player and report the balance");
  made.report->add_option("--seeds", report.seeds, "Runs per level, seeds 1..N")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  made.report
      ->add_option("--skill", report.skill,
                   "The computer player's skill: expert, beginner or 0..1, or a comma-separated list")
      ->check(kSkills)
      ->capture_default_str();
  made.reportOut =
      made.report->add_option("--out", report.out, "Folder for report.csv and report.png (made when missing)")
          ->default_str(". (build/report/ in the source tree)");
  made.report->add_option("--jobs", report.jobs, "Levels played at once (0: one per core)")
      ->check(CLI::Range(0, 256))
      ->capture_default_str();
  return made;
}

}  // namespace

// The program's operator new and delete take small blocks from slabs (small_blocks.h). The
// sanitizer builds keep theirs, which watch every block; aligned forms stay the library's.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__EMSCRIPTEN__)
#if !defined(__has_feature)
#define AXLE_OWN_HEAP 1
#elif !__has_feature(address_sanitizer)
#define AXLE_OWN_HEAP 1
#endif
#endif

#ifdef AXLE_OWN_HEAP
namespace {
void* newBlock(std::size_t size) {
  if (void* block = axle::small_blocks::allocate(size)) return block;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return newBlock(size); }
void* operator new[](std::size_t size) { return newBlock(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return axle::small_blocks::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return axle::small_blocks::allocate(size);
}
void operator delete(void* block) noexcept { axle::small_blocks::release(block); }
void operator delete[](void* block) noexcept { axle::small_blocks::release(block); }
void operator delete(void* block, std::size_t) noexcept { axle::small_blocks::release(block); }
void operator delete[](void* block, std::size_t) noexcept { axle::small_blocks::release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { axle::small_blocks::release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { axle::small_blocks::release(block); }
#endif

int main(int argc, char** argv) {
  heapInLargeSteps();
  CLI::App app{"Axle: a casual 3D racing game on a small engine of its own", "axle"};
  app.require_subcommand(1);
  // Every command is there, but only the one the line names gets its options: making CLI11's
  // options was a noticeable part of a start. A line naming none of them gets every command's,
  // so its help and errors read as they always did.
  const std::string_view named = argc > 1 ? argv[1] : "";
  const bool namesOne = std::find(std::begin(kCommands), std::end(kCommands), named) != std::end(kCommands);
  auto wanted = [&](std::string_view command) { return !namesOne || named == command; };

#if defined(AXLE_WINDOW) || defined(AXLE_WINDOW_MODULE)
  axle::PlayOptions play;
  CLI::App* playCommand = app.add_subcommand("play", "Play the game in a window");
  if (wanted("play")) addPlayOptions(*playCommand, play);
#endif
  axle::SimOptions sim;
  CLI::App* simCommand = app.add_subcommand("sim", "Run the game headless and deterministically");
  CLI::Option* simSeconds = wanted("sim") ? addSimOptions(*simCommand, sim) : nullptr;
  axle::GalleryOptions gallery;
  CLI::App* galleryCommand =
      app.add_subcommand("gallery", "Play fixed moments of the game and write a 1080 x 1920 picture of each");
  if (wanted("gallery")) addGalleryOptions(*galleryCommand, gallery);
  axle::StoreOptions store;
  CLI::App* storeCommand = app.add_subcommand("store", "Read or change the stored progress");
  if (wanted("store")) addStoreCommands(*storeCommand, store);
  CLI::App* rulesCommand = app.add_subcommand(
      "rules",
      "Print the car's and the opponent's rules in numbers as JSON (the level generator reads them)");
  CLI::App* namesCommand = app.add_subcommand(
      "names", "Print the names the game finds scene objects by as JSON (the level generator reads them)");
  std::filesystem::path levelsDir;
  axle::ReportOptions report;
  CLI::App* levelsCommand = app.add_subcommand("levels", "Work on the level scenes");
  const LevelsCommands levels =
      wanted("levels") ? addLevelsCommands(*levelsCommand, levelsDir, report) : LevelsCommands{};

  try {
    std::vector<std::string> args = storeSetOperandsLast(argc, argv);
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    // --help is the one "error" that is not one.
    if (e.get_exit_code() == 0) return app.exit(e);
    return parseError(app, e);
  }

#if defined(AXLE_WINDOW) || defined(AXLE_WINDOW_MODULE)
  if (playCommand->parsed()) {
    if (play.levelsDir.empty()) play.levelsDir = defaultLevels();
    return playInWindow(play);
  }
#endif
  if (simCommand->parsed()) {
    sim.secondsGiven = simSeconds->count() > 0;
    sim.seedGiven = simCommand->get_option("--seed")->count() > 0;
    sim.adsGiven = simCommand->get_option("--ads")->count() > 0;
    sim.endsProcess = true;
    if (sim.session.levelsDir.empty()) sim.session.levelsDir = defaultLevels();
    return axle::runSim(sim);
  }
  if (galleryCommand->parsed()) {
    if (gallery.levelsDir.empty()) gallery.levelsDir = defaultLevels();
    return axle::runGallery(gallery);
  }
  if (storeCommand->parsed()) return axle::runStore(store);
  if (rulesCommand->parsed()) return axle::runRules();
  if (namesCommand->parsed()) return axle::runNames();
  if (levelsDir.empty()) levelsDir = defaultLevels();
  if (levels.report && levels.report->parsed()) {
    report.levelsDir = levelsDir;
    if (levels.reportOut->count() == 0)
      report.out = axle::defaultReportDir(std::filesystem::current_path(),
                                          std::filesystem::path(AXLE_LEVELS_DIR).parent_path());
    return axle::runBalanceReport(report);
  }
  return axle::runLevelsCheck(levelsDir);
}
