// The level's race state: eight flags that the cars, the level controller and the finish line
// read and write directly (there is no other shared race state). The chase camera on the main
// camera carries them and freezes once `end` is set.
#pragma once

namespace axle {

class Runtime;

struct RaceFlags {
  bool go = false;
  bool speedt = false;
  bool nitro = false;
  bool speedoff = false;
  bool end = false;
  bool start = false;
  bool lost = false;
  bool enemyend = false;
};

// The race flags on the main camera, or nullptr when there is none.
RaceFlags* raceFlags(Runtime& rt);

}  // namespace axle
