// The `axle` program's small heap blocks. A start builds tens of thousands of small objects
// (parsed level files, scene declarations, scene objects and their components) and a full level
// check builds and drops fifty scenes of them; the C library's allocator spent a quarter of that
// time finding and splitting its chunks. Blocks of up to 256 bytes come instead from slabs of
// one size each, carved from one reserved address range, and go back to per-thread free lists of
// their size: taking and giving back a block is a few instructions. Larger blocks, and every
// block once the range is used up, go to the C library.
//
// A thread's free lists pass to the others when it ends. Memory a slab holds stays with the
// program until it exits. main.cpp makes these the program's operator new and delete; the
// sanitizer builds keep their own.
#pragma once

#include <cstddef>

namespace axle::small_blocks {

inline constexpr std::size_t kLargest = 256;

// A block of at least `size` bytes, aligned to 16; nullptr when there is no memory left.
void* allocate(std::size_t size) noexcept;
// Gives back a block from allocate() (or nullptr).
void release(void* block) noexcept;
// Whether `block` lies in a slab (false for what the C library gave).
bool inSlab(const void* block) noexcept;

}  // namespace axle::small_blocks
