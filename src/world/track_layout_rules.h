// What `axle levels check` verifies for the track props and pieces.
//
// - Props: every `scaler` has the child 1 it pops; every mine (a `mine` prop or an object tagged
//   "mine") has the second child that holds the blast the opponent sets off; a `mine` prop has
//   its `expose` effect.
// - Pieces, by tag: "pass", "tire", "dead", "nitro", "speed", "speedon" and "mine" carry a
//   trigger collider of their own; "nitro", "speed" and "speedon" a MeshRenderer (hidden or
//   lit by the car); "block" some collider, unless it is a gate frame holding "pass"
//   openings; "ramp" and "lane" a solid one.
#pragma once

#include <string>
#include <vector>

namespace axle {

class World;

void checkTrackPropsLayout(const World& scene, std::vector<std::string>& problems);
void checkTrackPiecesLayout(const World& scene, std::vector<std::string>& problems);

}  // namespace axle
