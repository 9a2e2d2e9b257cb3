#include "platform/time_gates.h"

#include <cmath>

namespace axle {

namespace {

// Each float reading is the exact time rounded once or twice: it is off by less than 2^-23 of
// its size. Differences within the sum of those errors are taken as equal to the gate, which
// keeps far below a frame (1/60 s) for runs of days.
double roundingBound(float now, float since, float seconds) {
  const double size = std::fabs(static_cast<double>(now)) + std::fabs(static_cast<double>(since)) +
                      std::fabs(static_cast<double>(seconds));
  return size * 0x1p-22;  // ldexp(size, -22), without the call: a power of two scales exactly
}

// now - since - seconds, computed without further rounding.
double overshoot(float now, float since, float seconds) {
  return static_cast<double>(now) - static_cast<double>(since) - static_cast<double>(seconds);
}

}  // namespace

bool moreThanSince(float now, float since, float seconds) {
  return overshoot(now, since, seconds) > roundingBound(now, since, seconds);
}

bool waitIsOver(float now, float since, float seconds) {
  return overshoot(now, since, seconds) >= -roundingBound(now, since, seconds);
}

}  // namespace axle
