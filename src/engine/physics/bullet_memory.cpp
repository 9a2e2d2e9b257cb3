#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace axle {

namespace {

constexpr std::size_t kSmallest = 32;
constexpr int kClasses = 12;         // 32 bytes to 64 KiB; larger blocks go straight to malloc
constexpr std::size_t kHeader = 16;  // before each block: keeps the 16-byte alignment Bullet asks for
constexpr int kLarge = -1;           // a block of no class
constexpr int kAligned = -2;         // a block aligned beyond 16 bytes: its malloc pointer is kept
// What the lists hold in each of the smaller sizes (32 bytes to 4 KiB, some 530 KB in all) once
// a scene is in: the pairs, algorithms and arrays a level's race adds on the way.
constexpr int kReservedClasses = 8;
constexpr int kReserved = 64;

struct Header {
  int sizeClass;
  void* base;  // kAligned: what malloc returned
};
static_assert(sizeof(Header) <= kHeader);

// Trivially destructible, so a block freed while the thread winds down (after the lists were
// emptied) still finds them, marked closed.
struct Lists {
  void* head[kClasses];
  int count[kClasses];
  bool closed;
};
thread_local Lists lists{};

// Frees the listed blocks when the thread ends.
struct Closer {
  void touch() {}
  ~Closer() {
    for (void*& head : lists.head)
      while (void* block = head) {
        head = *static_cast<void**>(block);
        std::free(block);
      }
    lists.closed = true;
  }
};
thread_local Closer closer;

void push(char* block, int k) {
  closer.touch();  // the lists are emptied when this thread ends
  *reinterpret_cast<void**>(block) = lists.head[k];
  lists.head[k] = block;
  ++lists.count[k];
}

int classOf(std::size_t size) {
  std::size_t room = kSmallest;
  for (int k = 0; k < kClasses; ++k, room <<= 1)
    if (size <= room) return k;
  return kLarge;
}

void* allocate(std::size_t size, int alignment) {
  if (alignment > static_cast<int>(kHeader)) {
    const auto a = static_cast<std::size_t>(alignment);
    char* base = static_cast<char*>(std::malloc(size + a + kHeader));
    if (!base) return nullptr;
    const auto at = (reinterpret_cast<std::uintptr_t>(base) + kHeader + a - 1) & ~(a - 1);
    char* p = reinterpret_cast<char*>(at);
    *reinterpret_cast<Header*>(p - kHeader) = {kAligned, base};
    return p;
  }
  const int k = classOf(size);
  char* block = nullptr;
  if (k != kLarge && lists.head[k] && !lists.closed) {
    block = static_cast<char*>(lists.head[k]);
    lists.head[k] = *reinterpret_cast<void**>(block);
    --lists.count[k];
  } else {
    block = static_cast<char*>(std::malloc(kHeader + (k == kLarge ? size : kSmallest << k)));
    if (!block) return nullptr;
  }
  *reinterpret_cast<Header*>(block) = {k, nullptr};
  return block + kHeader;
}

void release(void* p) {
  if (!p) return;
  char* block = static_cast<char*>(p) - kHeader;
  const Header header = *reinterpret_cast<Header*>(block);
  if (header.sizeClass == kAligned) return std::free(header.base);
  if (header.sizeClass == kLarge || lists.closed) return std::free(block);
  push(block, header.sizeClass);
}

[[maybe_unused]] const bool kRecycled = bulletMemoryRecycled();

}  // namespace

void reserveBulletBlocks() {
  if (lists.closed) return;
  for (int k = 0; k < kReservedClasses; ++k)
    while (lists.count[k] < kReserved) {
      char* block = static_cast<char*>(std::malloc(kHeader + (kSmallest << k)));
      if (!block) return;
      push(block, k);
    }
}

bool bulletMemoryRecycled() {
  static const bool installed = (btAlignedAllocSetCustomAligned(&allocate, &release), true);
  return installed;
}

}  // namespace axle
