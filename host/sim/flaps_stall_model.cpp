// The parts of the aircraft model that the monitoring reads: the flaps
// following their handle, the stall margin with the stall and overspeed
// states, and the thrust percentage. The fuel in the tanks (303-305) is the
// pedestal's fuel system.
#include <algorithm>
#include <cmath>

#include "host/sim/systems.h"

namespace {
constexpr uint32_t kTokenStall = 67;
constexpr uint32_t kTokenOverspeed = 68;
constexpr uint32_t kTokenStallMargin = 349;
constexpr uint32_t kTokenThrustPercent = 608;
constexpr uint32_t kTokenThrottle1 = 558;
constexpr uint32_t kTokenThrottle2 = 568;

constexpr double kFlapTravelPerSecond = 16384.0 / 16.0;  // a detent in about 3 s
// Stall speed clean and with the flaps fully out, knots.
constexpr double kStallCleanKt = 130.0;
constexpr double kStallFlapsKt = 100.0;
// The margin is 16384 x (IAS / stall speed) squared: 25000 is about 1.24
// times the stall speed. On the ground the wing carries nothing.
constexpr double kMarginScale = 16384.0;
constexpr double kMarginOnGround = 65535.0;
constexpr double kMaxOperatingKt = 350.0;

void InitMonitoring(Sim& sim) {
  sim.vars.Set(tokens::kFlapHandle, 0.0);
  sim.vars.Set(tokens::kFlapPosition, 0.0);
  sim.vars.Set(kTokenStallMargin, kMarginOnGround);
}

void AdvanceFlaps(Sim& sim, double seconds) {
  const double handle = sim.vars.Get(tokens::kFlapHandle);
  const double position = sim.vars.Get(tokens::kFlapPosition);
  const double step = kFlapTravelPerSecond * seconds;
  double next = handle;
  if (position < handle - step) next = position + step;
  else if (position > handle + step) next = position - step;
  sim.vars.SetModel(tokens::kFlapPosition, next);
}

void AdvanceWing(Sim& sim) {
  const bool on_ground = sim.vars.Get(tokens::kOnGround) != 0.0;
  const double ias = sim.vars.Get(tokens::kIndicatedAirspeed);
  const double flap = std::clamp(sim.vars.Get(tokens::kFlapPosition) / 16384.0, 0.0, 1.0);
  const double stall_kt = kStallCleanKt - (kStallCleanKt - kStallFlapsKt) * flap;
  const double ratio = ias / stall_kt;
  sim.vars.SetModel(kTokenStallMargin, on_ground ? kMarginOnGround : kMarginScale * ratio * ratio);
  sim.vars.SetModel(kTokenStall, !on_ground && ias < stall_kt ? 1.0 : 0.0);
  sim.vars.SetModel(kTokenOverspeed, ias > kMaxOperatingKt ? 1.0 : 0.0);
  const double lever = std::max(sim.vars.Get(kTokenThrottle1), sim.vars.Get(kTokenThrottle2));
  sim.vars.SetModel(kTokenThrustPercent, std::clamp(lever, 0.0, 1.0) * 16384.0);
}

void AdvanceMonitoring(Sim& sim, double seconds) {
  AdvanceFlaps(sim, seconds);
  AdvanceWing(sim);
}
}  // namespace

ModelSystem FlapsStallModel() { return {"monitoring", InitMonitoring, AdvanceMonitoring}; }
