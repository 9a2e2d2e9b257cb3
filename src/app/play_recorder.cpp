/*
 * Builds a replay script in memory while passing pointer samples through from another source. Each
 * sample() adds any pointer lines and then one frame line, adClosed() puts its line between
 * frames, and save() writes the whole text at the end.
 */
#include "app/play_recorder.h"

#include <charconv>

#include "engine/engine.h"
#include "engine/printable.h"
#include "engine/store/atomic_file.h"

namespace axle {

std::string exactFloat(float value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc{} ? std::string(buffer, end) : std::string("0");
}

PlayRecorder::PlayRecorder(Engine& engine, PointerSource& inner, const std::string& start)
    : engine_(engine), inner_(inner) {
  text_ = start.empty()
              ? "# A recorded play: replay it with axle sim --script FILE (the same options, levels "
                "and stored progress)\n"
              : "# A recorded play: axle sim --script FILE replays it from where it started\n" + start;
}

Pointer PlayRecorder::sample() {
  const Pointer p = inner_.sample();
  const std::string at = exactFloat(p.position.x) + " " + exactFloat(p.position.y);
  // A press carries its own position, so it needs no move line. A release at a new place gives a
  // move and then an up. The first sample writes its position even at the origin, so the replay
  // has a known start.
  if (p.held && !held_) {
    text_ += "pointer down " + at + "\n";
  } else if (first_ || p.position.x != at_.x || p.position.y != at_.y) {
    text_ += "pointer move " + at + "\n";
  }
  if (!p.held && held_) text_ += "pointer up\n";
  held_ = p.held;
  at_ = p.position;
  first_ = false;
  // The engine has set this frame's time before it samples the pointer.
  text_ += "frame " + exactFloat(engine_.deltaTime()) + (inner_.tapTaken() ? " taken\n" : "\n");
  return p;
}

void PlayRecorder::adClosed(bool completed) {
  text_ += completed ? "ads close completed\n" : "ads close skipped\n";
}

bool PlayRecorder::save(const std::filesystem::path& file, std::string& error) const {
  if (replaceFileAtomically(file, text_, error)) return true;
  error = printable("--record: " + error);
  return false;
}

}  // namespace axle
