// The parts of the aircraft model that the monitoring reads: the flaps
// following their handle, the stall margin with the stall and overspeed
// states, and the thrust percentage. The fuel in the tanks (303-305) is the
// pedestal's fuel system.
#include <algorithm>
#include <cmath>

#include "host/sim/systems.h"

namespace {
constexpr double kFlapTravelPerSecond = 16384.0 / 16.0;  // a detent in about 3 s
// The margin is 16384 x (IAS / stall speed) squared: 25000 is about 1.24
// times the stall speed. On the ground the wing carries nothing.
constexpr double kMarginScale = 16384.0;
constexpr double kMarginOnGround = 65535.0;
constexpr double kMaxOperatingKt = 350.0;

void InitMonitoring(Sim& sim) {
  sim.vars.Set(tokens::kFlapHandle, 0.0);
  sim.vars.Set(tokens::kFlapPosition, 0.0);
  sim.vars.Set(tokens::kStallMargin, kMarginOnGround);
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
  const double stall_kt = StallSpeedKt(FlapTravel(sim.vars));
  const double ratio = ias / stall_kt;
  sim.vars.SetModel(tokens::kStallMargin, on_ground ? kMarginOnGround : kMarginScale * ratio * ratio);
  sim.vars.SetModel(tokens::kStall, !on_ground && ias < stall_kt ? 1.0 : 0.0);
  sim.vars.SetModel(tokens::kOverspeed, ias > kMaxOperatingKt ? 1.0 : 0.0);
  const double lever = std::max(sim.vars.Get(tokens::EngineToken(tokens::kThrottleLever, 0)), sim.vars.Get(tokens::EngineToken(tokens::kThrottleLever, 1)));
  sim.vars.SetModel(tokens::kThrustPercent, std::clamp(lever, 0.0, 1.0) * 16384.0);
}

void AdvanceMonitoring(Sim& sim, double seconds) {
  AdvanceFlaps(sim, seconds);
  AdvanceWing(sim);
}
}  // namespace

ModelSystem FlapsStallModel() { return {"monitoring", InitMonitoring, AdvanceMonitoring}; }
