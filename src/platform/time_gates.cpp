#include "platform/time_gates.h"

namespace axle {

namespace {
// Far below a frame (1/60 s) and far above float rounding of times up to hours.
constexpr float kSlack = 1e-4f;
}  // namespace

bool moreThanSince(float now, float since, float seconds) { return now - since > seconds + kSlack; }

bool waitIsOver(float now, float since, float seconds) { return now - since >= seconds - kSlack; }

}  // namespace axle
