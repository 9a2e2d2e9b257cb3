// Bullet's heap blocks, recycled. Every block Bullet asks for (its pairs, contact algorithms,
// broadphase nodes, arrays, the collision objects we make) comes from free lists kept per thread
// in power-of-two sizes, and goes back to them when Bullet lets it go: a race that makes and
// drops pairs as the car meets piece after piece reuses the blocks of the pieces behind it
// instead of asking the C library each time. The lists hold what they were given until their
// thread ends.
//
// The lists take over before main() runs, so no block from Bullet's own allocator ever reaches
// them. Blocks move between threads as Bullet objects do: a block goes to the lists of the
// thread that frees it.
#pragma once

namespace axle {

// Whether Bullet's blocks are recycled (always, once this is linked in; calling it links it).
bool bulletMemoryRecycled();
// Tops this thread's lists up to a level's worth of small blocks, so a race that meets more
// pieces at once than any before it still takes its blocks from the lists. Called once a scene
// is in (its own objects took their blocks already).
void reserveBulletBlocks();

}  // namespace axle
