// The program's heap blocks: every size gets room of its own, aligned for any object, reused
// once given back (also when given back on another thread), and the large ones go to the C
// library. The tests call the allocator directly; the test programs keep the library's new.
#include "app/small_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace axle {
namespace {

TEST(SmallBlocks, EverySizeGetsAlignedRoomOfItsOwn) {
  std::vector<std::pair<char*, std::size_t>> blocks;
  for (std::size_t size : {0, 1, 15, 16, 17, 31, 48, 100, 200, 255, 256, 257, 1000, 70000})
    for (int copy = 0; copy < 40; ++copy) {
      auto* p = static_cast<char*>(small_blocks::allocate(size));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << size;
      EXPECT_EQ(small_blocks::inSlab(p), size <= small_blocks::kLargest) << size;
      std::memset(p, copy, size);
      blocks.emplace_back(p, size);
    }
  // Nothing written to one block reached another.
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto [p, size] = blocks[i];
    for (std::size_t b = 0; b < size; ++b)
      ASSERT_EQ(p[b], static_cast<char>(i % 40)) << "block " << i << " of " << size << " bytes, byte " << b;
  }
  for (const auto& [p, size] : blocks) small_blocks::release(p);
  small_blocks::release(nullptr);
}

TEST(SmallBlocks, GivenBackBlocksAreTakenAgain) {
  std::set<void*> first;
  for (int i = 0; i < 100; ++i) first.insert(small_blocks::allocate(24));
  for (void* p : first) small_blocks::release(p);
  std::set<void*> second;
  for (int i = 0; i < 100; ++i) second.insert(small_blocks::allocate(32));  // the same size class
  EXPECT_EQ(first, second);
  for (void* p : second) small_blocks::release(p);
}

TEST(SmallBlocks, BlocksMoveBetweenThreadsAndOutliveTheirs) {
  std::vector<void*> made(1000);
  std::thread maker([&] {
    for (void*& p : made) p = small_blocks::allocate(64);
  });
  maker.join();
  // Freed here, taken again here.
  const std::set<void*> given(made.begin(), made.end());
  for (void* p : made) small_blocks::release(p);
  std::set<void*> again;
  for (std::size_t i = 0; i < made.size(); ++i) again.insert(small_blocks::allocate(64));
  EXPECT_EQ(again, given);
  // A thread that ends with blocks on its lists hands them over.
  std::set<void*> freedThere;
  std::thread freer([&] {
    for (void* p : again) small_blocks::release(p);
    freedThere = again;
  });
  freer.join();
  std::set<void*> afterwards;
  for (std::size_t i = 0; i < made.size(); ++i) afterwards.insert(small_blocks::allocate(64));
  EXPECT_EQ(afterwards, freedThere);
  for (void* p : afterwards) small_blocks::release(p);
}

}  // namespace
}  // namespace axle
