// Counts C++ allocations in the benchmark program that includes this header (once: it replaces
// the global operator new), so a benchmark can show which frames or steps allocate. (GCC takes
// the malloc / free pair of the replaced operators for a mismatch once they are inlined.)
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<long> gAllocations{0};

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
