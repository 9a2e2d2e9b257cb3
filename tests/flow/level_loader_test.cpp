// The stored-progress record and the load/save helpers every Load<field>/Save<field> uses.
#include <gtest/gtest.h>

#include "engine/memory_settings_store.h"
#include "shared/LevelLoader.h"

namespace axle {
namespace {

// Checks the defaults of a new progress record and how its fields travel through a settings store.
// Components hold separate records, so a change reaches another one only by a save followed by a
// load.
TEST(LevelLoader, StartsWithTwentyGemsAndEverythingElseZero) {
  const LevelLoader r;
  EXPECT_EQ(r.gem, 20);
  for (std::int32_t v :
       {r.currentlevel, r.vibrate, r.sound, r.selection, r.yellowch, r.redcar, r.purplech, r.girl,
        r.orangecar, r.pirate, r.purplecar, r.levelcount, r.barrel, r.rocket, r.mine})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(r.progression, 0.0f);
}

// The field passed in doubles as the default. A float 99.5 under the gem key must not become 99,
// nor an int 3 under the progression key become 3.0.
TEST(LevelLoader, LoadKeepsTheFieldWhenTheKeyIsAbsentOrOfTheOtherType) {
  MemorySettingsStore store;
  LevelLoader r;
  loadStored(store, keys::gem, r.gem);
  EXPECT_EQ(r.gem, 20);
  store.writeFloat(keys::gem, 99.5f);
  loadStored(store, keys::gem, r.gem);
  EXPECT_EQ(r.gem, 20);
  store.writeInt(keys::progression, 3);
  loadStored(store, keys::progression, r.progression);
  EXPECT_EQ(r.progression, 0.0f);
}

// The first load finds no key, so the sum is 20 + 100 = 120; the second record starts at 20 again
// and must load 120.
TEST(LevelLoader, ReadModifyWriteStartsFromTheStoredValueOrTheInitialOne) {
  MemorySettingsStore store;
  LevelLoader first;
  loadStored(store, keys::gem, first.gem);
  first.gem += 100;
  saveStored(store, keys::gem, first.gem);
  EXPECT_EQ(store.readInt(keys::gem), 120);

  LevelLoader second;  // another component's record sees it only through the store
  loadStored(store, keys::gem, second.gem);
  EXPECT_EQ(second.gem, 120);
}

// Ten float additions of 0.1 give 1.0000001, not 1. The exact comparison fails if the store rounds
// the value on any of the ten round trips.
TEST(LevelLoader, TenAddedTenthsOfProgressionReadBackAsStored) {
  MemorySettingsStore store;
  for (int i = 0; i < 10; ++i) {
    LevelLoader r;
    loadStored(store, keys::progression, r.progression);
    r.progression += 0.1f;
    saveStored(store, keys::progression, r.progression);
  }
  LevelLoader r;
  loadStored(store, keys::progression, r.progression);
  EXPECT_EQ(r.progression, 1.0000001f);
  EXPECT_FALSE(r.progression < 1.0f);
}

}  // namespace
}  // namespace axle
