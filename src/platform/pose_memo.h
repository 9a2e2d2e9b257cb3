// Lets a hook skip work whose inputs did not move. It notes the pose versions of the transforms
// the work reads, as they were when it ran (no two transforms share one, so another transform
// read is a change too), and the change count of the transform it writes; when all are the same
// again, running the work would write what is already there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/transform.h"

namespace axle {

template <std::size_t N>
class PoseMemo {
 public:
  // The transforms the work reads (absent ones as nullptr).
  using Reads = std::array<const Transform*, N>;

  // True when the work may be skipped. Otherwise notes the inputs as they are now; the caller
  // then does the work and calls wrote().
  bool unchanged(const Reads& reads, const Transform& written) {
    before_ = written.changeCount();
    bool same = before_ == written_;
    for (std::size_t k = 0; k < N; ++k) {
      const std::uint64_t version = reads[k] ? reads[k]->poseVersion() : 0;
      same = same && version == versions_[k];
      versions_[k] = version;
    }
    if (!same) written_ = kNever;
    return same;
  }
  // After work whose result depends only on the reads (and on values of the written transform
  // it does not set): the next call may skip as soon as the inputs are the same again.
  void wrote(const Transform& written) { written_ = written.changeCount(); }
  // After work that also reads what it writes (it eases toward a goal, or goes through a world
  // pose and back): the next call may skip only once a run changed nothing, the work being at
  // rest.
  void ran(const Transform& written) { written_ = written.changeCount() == before_ ? before_ : kNever; }

 private:
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  std::array<std::uint64_t, N> versions_{};
  std::uint64_t written_ = kNever;
  std::uint64_t before_ = kNever;
};

}  // namespace axle
