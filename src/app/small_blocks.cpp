#include "app/small_blocks.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace axle::small_blocks {

namespace {

constexpr std::size_t kGranule = 16;
constexpr int kClasses = static_cast<int>(kLargest / kGranule);  // 16, 32, ... 256 bytes
constexpr std::size_t kSlab = std::size_t{64} << 10;
// Address space only: pages are touched as slabs fill. 64 GiB is never near reached.
constexpr std::size_t kRange = std::size_t{64} << 30;
// The range starts on a 2 MB page: were its first slabs short of one, a start would fault in
// some four hundred fresh 4 KB pages there, each costing about what a 2 MB page costs per 60.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
static_assert(kLargePage % kSlab == 0);

struct Range {
  Range() {
    void* p = ::mmap(nullptr, kRange + kLargePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return;
    const auto at = (reinterpret_cast<std::uintptr_t>(p) + kLargePage - 1) & ~(kLargePage - 1);
    base = reinterpret_cast<char*>(at);
    end = base + kRange;
    // Slabs are handed out in address order, so 2 MB pages fill densely: a start touches a
    // few of them instead of a thousand fresh 4 KB pages.
    ::madvise(base, kRange, MADV_HUGEPAGE);
  }
  char* base = nullptr;  // aligned to kSlab; null when the system gave no range
  char* end = nullptr;
  std::atomic<std::size_t> nextSlab{0};
};

Range& range() {
  static Range r;
  return r;
}

// Each slab starts with its size class; its blocks follow.
struct SlabHead {
  alignas(kGranule) int sizeClass;
};

// Zero-initialised and trivially destructible: usable from the first allocation of a thread to
// its very last free, with no guard.
struct Lists {
  void* head[kClasses];
  void* tail[kClasses];  // the last block of each list, while it has one
  char* next[kClasses];  // the unused rest of the current slab of each size
  char* end[kClasses];
};
constinit thread_local Lists lists{};

// The free lists of threads that have ended, for the threads still running.
struct Depot {
  std::mutex lock;
  void* head[kClasses] = {};
};
// Constant-initialised: the first operator new may come before any constructor has run.
constinit Depot theDepot;
Depot& depot() { return theDepot; }

// Hands the ending thread's free lists to the depot.
struct Handover {
  void touch() {}
  ~Handover() {
    Depot& d = depot();
    const std::lock_guard<std::mutex> hold(d.lock);
    for (int k = 0; k < kClasses; ++k) {
      if (!lists.head[k]) continue;
      *static_cast<void**>(lists.tail[k]) = d.head[k];
      d.head[k] = lists.head[k];
      lists.head[k] = nullptr;
    }
  }
};
thread_local Handover handover;

bool fromDepot(int k) {
  Depot& d = depot();
  const std::lock_guard<std::mutex> hold(d.lock);
  if (!d.head[k]) return false;
  void* last = d.head[k];
  while (void* after = *static_cast<void**>(last)) last = after;
  lists.head[k] = d.head[k];
  lists.tail[k] = last;
  d.head[k] = nullptr;
  return true;
}

bool newSlab(int k) {
  Range& r = range();
  if (!r.base) return false;
  const std::size_t slab = r.nextSlab.fetch_add(1, std::memory_order_relaxed);
  if (slab >= kRange / kSlab) return false;
  char* at = r.base + slab * kSlab;
  reinterpret_cast<SlabHead*>(at)->sizeClass = k;
  lists.next[k] = at + sizeof(SlabHead);
  lists.end[k] = at + kSlab;
  return true;
}

void* slow(int k, std::size_t size) {
  if (!range().base) return std::malloc(size);
  handover.touch();  // this thread's lists go to the depot when it ends
  if (fromDepot(k)) {
    void* block = lists.head[k];
    lists.head[k] = *static_cast<void**>(block);
    return block;
  }
  if (!newSlab(k)) return std::malloc(size);
  char* block = lists.next[k];
  lists.next[k] += (static_cast<std::size_t>(k) + 1) * kGranule;
  return block;
}

}  // namespace

void* allocate(std::size_t size) noexcept {
  if (size > kLargest) return std::malloc(size);
  const int k = size == 0 ? 0 : static_cast<int>((size - 1) / kGranule);
  if (void* block = lists.head[k]) {
    lists.head[k] = *static_cast<void**>(block);
    return block;
  }
  const std::size_t room = (static_cast<std::size_t>(k) + 1) * kGranule;
  if (lists.next[k] && static_cast<std::size_t>(lists.end[k] - lists.next[k]) >= room) {
    char* block = lists.next[k];
    lists.next[k] += room;
    return block;
  }
  return slow(k, size);
}

bool inSlab(const void* block) noexcept {
  const Range& r = range();
  const char* p = static_cast<const char*>(block);
  return r.base && p >= r.base && p < r.end;
}

void release(void* block) noexcept {
  if (!block) return;
  if (!inSlab(block)) return std::free(block);
  const auto slab = reinterpret_cast<std::uintptr_t>(block) & ~(kSlab - 1);
  const int k = reinterpret_cast<const SlabHead*>(slab)->sizeClass;
  if (!lists.head[k]) {
    lists.tail[k] = block;
    handover.touch();
  }
  *static_cast<void**>(block) = lists.head[k];
  lists.head[k] = block;
}

}  // namespace axle::small_blocks
