// Writes a play as a session script while it runs: before each frame's `frame DT` line, the
// pointer changes that frame samples (`pointer down|move|up`) and the ad closes the player
// made on the overlay (`ads close ...`). Frame times are written so that they read back as the
// same floats, so `axle sim --script` replays the play exactly, whatever the wall clock did.
#pragma once

#include <filesystem>
#include <string>

#include "engine/pointer_source.h"

namespace axle {

class Engine;

class PlayRecorder final : public PointerSource {
 public:
  // `start`: what the play started from (recordedStartText), written at the top so the replay
  // starts there too; without it the replay needs the same options and stored progress.
  PlayRecorder(Engine& engine, PointerSource& inner, const std::string& start = "");

  // Samples the real source for this frame and writes what it gave.
  Pointer sample() override;
  bool tapTaken() const override { return inner_.tapTaken(); }
  // The player closed a full-screen ad (before the next frame).
  void adClosed(bool completed);

  const std::string& text() const { return text_; }
  // Writes the script atomically; false with a one-line error.
  bool save(const std::filesystem::path& file, std::string& error) const;

 private:
  Engine& engine_;
  PointerSource& inner_;
  std::string text_;
  bool held_ = false;
  Vec2 at_{};
  bool first_ = true;
};

// Shortest decimal text that reads back as exactly `value`.
std::string exactFloat(float value);

}  // namespace axle
