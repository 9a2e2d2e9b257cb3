// The names the game finds scene objects by, the tags it tells colliders apart by, and where a
// car's children stand (other parts find those by index). The game code, the layout rules and the test scenes
// take them from here; `axle names` prints them for the level generator, which refuses to write levels the
// game would not find its way in.
#pragma once

#include <cstddef>
#include <string_view>

namespace axle::names {

// The player's car: the holder of its eight variants, and a variant's named children.
inline constexpr char kMainCar[] = "MainCar";
inline constexpr char kBody[] = "body";
inline constexpr char kRightWheel[] = "rw";
inline constexpr char kLeftWheel[] = "lw";
inline constexpr char kEyeTarget[] = "eyetarget";  // where the cameras look
inline constexpr char kCollider[] = "collider";    // the solid body tagged "Player"

// The race's screen pieces and markers.
inline constexpr char kTrack[] = "track";
inline constexpr char kFinishMarker[] = "winbase";  // where the progress bars end
inline constexpr char kProgressBar[] = "slider";
inline constexpr char kProgressFill[] = "islider";
inline constexpr char kRivalBar[] = "eslider";
inline constexpr char kRivalFill[] = "eislider";
inline constexpr char kTirePopup[] = "popreward";
inline constexpr char kSecondTirePopup[] = "popreward1";
inline constexpr char kLossPopup[] = "poploss";
inline constexpr char kCameraWind[] = "wind";
inline constexpr char kLoseScreen[] = "lose";
inline constexpr char kCrashed[] = "crashed";    // the lose screen's reasons
inline constexpr char kRivalWon[] = "rivalwon";  // (children of it)

// After the finish: the end bonus, its chest, the payout and the skin offer.
inline constexpr char kEndBonus[] = "endbonus";
inline constexpr char kChest[] = "chestepic";
inline constexpr char kGems[] = "diamonds";
inline constexpr char kProgression[] = "progression";
inline constexpr char kLevelComplete[] = "levelcomp";
inline constexpr char kCollect[] = "collect";
inline constexpr char kRewardCamera[] = "rewardcamera";
inline constexpr char kRewardPopup[] = "rewardpopup";
inline constexpr char kRewardClaim[] = "claim";  // the popup's claim button

// Start-screen pieces the window draws with their own look.
inline constexpr char kGemCounterIcon[] = "gemicon";
inline constexpr char kDragHand[] = "hand";
inline constexpr char kRocketBadge[] = "rocket";
inline constexpr char kBarrelBadge[] = "barrel";
inline constexpr char kMineBadge[] = "mine";

struct SceneName {
  std::string_view role;  // how the tools call it
  std::string_view name;
};

inline constexpr SceneName kAll[] = {
    {"main_car", kMainCar},
    {"variant_body", kBody},
    {"variant_right_wheel", kRightWheel},
    {"variant_left_wheel", kLeftWheel},
    {"eye_target", kEyeTarget},
    {"variant_collider", kCollider},
    {"track_root", kTrack},
    {"finish_marker", kFinishMarker},
    {"progress_bar", kProgressBar},
    {"progress_fill", kProgressFill},
    {"rival_bar", kRivalBar},
    {"rival_fill", kRivalFill},
    {"tire_popup", kTirePopup},
    {"second_tire_popup", kSecondTirePopup},
    {"loss_popup", kLossPopup},
    {"camera_wind", kCameraWind},
    {"lose_screen", kLoseScreen},
    {"lose_crashed", kCrashed},
    {"rival_won", kRivalWon},
    {"end_bonus", kEndBonus},
    {"chest", kChest},
    {"gems", kGems},
    {"chest_meter", kProgression},
    {"level_complete", kLevelComplete},
    {"gem_counter_icon", kGemCounterIcon},
    {"drag_hand", kDragHand},
    {"rocket_badge", kRocketBadge},
    {"barrel_badge", kBarrelBadge},
    {"mine_badge", kMineBadge},
    {"collect_button", kCollect},
    {"reward_camera", kRewardCamera},
    {"reward_popup", kRewardPopup},
    {"reward_claim", kRewardClaim},
};

// A car variant's children that are found by index.
inline constexpr std::size_t kBodyChild = 0, kRightWheelChild = 1, kLeftWheelChild = 2, kEyeTargetChild = 3,
                             kColliderChild = 6;

// The two anchors the rear part's followers sit at (found by place, whatever their names): on
// the bare car (a variant, or the opponent) and on the last segment in use (of either car).
struct Anchors {
  std::size_t left, right;
};
inline constexpr Anchors kBareCarAnchors{5, 4};
inline constexpr Anchors kSegmentAnchors{4, 3};
// A segment's body, and the two pieces of that body that fly to the segment's right and left
// anchors when it is gained.
inline constexpr std::size_t kSegmentBodyChild = 0;
inline constexpr std::size_t kRightPopPiece = 2, kLeftPopPiece = 3;

struct ChildPlace {
  std::size_t index;
  std::string_view name;
};

inline constexpr ChildPlace kVariantChildren[] = {{kBodyChild, kBody},
                                                  {kRightWheelChild, kRightWheel},
                                                  {kLeftWheelChild, kLeftWheel},
                                                  {kEyeTargetChild, kEyeTarget},
                                                  {kColliderChild, kCollider}};

}  // namespace axle::names

// The tags the game tells colliders apart by ("MainCamera" and "Untagged" are the engine's).
namespace axle::tags {

inline constexpr char kPlayer[] = "Player";  // the player car's solid body
inline constexpr char kOpponent[] = "enemy";
inline constexpr char kGate[] = "pass";
inline constexpr char kTire[] = "tire";
inline constexpr char kBlock[] = "block";
inline constexpr char kDeadly[] = "dead";
inline constexpr char kNitro[] = "nitro";
inline constexpr char kSpeedZone[] = "speed";
inline constexpr char kBoostPad[] = "speedon";
inline constexpr char kMine[] = "mine";
inline constexpr char kRamp[] = "ramp";
inline constexpr char kLane[] = "lane";  // the rails a narrow car drives between
// The end bonus's pieces and the payout's gem icons.
inline constexpr char kCoinGate[] = "coinpass";
inline constexpr char kGemGate[] = "gempass";
inline constexpr char kBonusBlock[] = "boblock";
inline constexpr char kChest[] = "chest";
inline constexpr char kChestRamp[] = "chestramp";
inline constexpr char kGemIcon[] = "diamond";

inline constexpr names::SceneName kAll[] = {
    {"player_car", kPlayer},  {"opponent_car", kOpponent}, {"gate_opening", kGate},
    {"tire_pickup", kTire},   {"blocking_piece", kBlock},  {"deadly_piece", kDeadly},
    {"nitro_can", kNitro},    {"speed_zone", kSpeedZone},  {"boost_pad", kBoostPad},
    {"mine_prop", kMine},     {"ramp_plank", kRamp},       {"lane_rail", kLane},
    {"coin_gate", kCoinGate}, {"gem_gate", kGemGate},      {"bonus_block", kBonusBlock},
    {"finish_chest", kChest}, {"chest_ramp", kChestRamp},  {"gem_icon", kGemIcon},
};

}  // namespace axle::tags
