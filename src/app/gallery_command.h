// `axle gallery --out DIR`: plays fixed moments of the game and writes a 1080 x 1920 picture
// of each to DIR (made when missing), named after the moment: the start screens of levels 1,
// 10, 25 and 50, a race with a gate, a block and the rival in view, a tire taken ("+1"), a
// block hit ("-1"), nitro, a speed zone, the end bonus, the chest opening, the payout, the
// reward popup, the shop, the lose screen and the settings. Each moment is a headless run
// (fixed 1/60 s frames) of one level on a copy of first-launch progress, driven by the
// computer player or a short script, so the pictures are the same every time. Needs a
// display.
//
// Exit status: 0 every picture written; 1 no display, a folder or file that cannot be
// written, or a moment that did not come (named); 2 broken level files.
#pragma once

#include <filesystem>
#include <string>

namespace axle {

struct GalleryOptions {
  std::filesystem::path out;
  std::filesystem::path levelsDir;
};

// The pictures' names, in the order they are written.
inline constexpr const char* kGalleryShots[] = {
    "start_level01", "start_level10", "start_level25", "start_level50", "race",       "tire_plus1",
    "block_minus1",  "nitro",         "speed_zone",    "end_bonus",     "chest_open", "payout",
    "reward_popup",  "shop",          "lose",          "settings"};

int runGallery(const GalleryOptions& options);

}  // namespace axle
