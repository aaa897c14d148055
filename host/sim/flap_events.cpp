// Events of the flap handle. The handle (328) moves to its detent at once,
// always exactly on n x (16384 / intervals), the expression the module uses
// for its detent tests; the flaps (329) follow it in the aircraft model.
#include <cmath>

#include "host/sim/systems.h"

namespace {
// The host's flap detents: the aircraft's, changeable with "model flap-detents".
int FlapIntervals(const Sim& sim) {
  const double detents = sim.aircraft.flap_detents;
  if (!(detents >= 2.0) || detents > 100.0) return 5;
  return static_cast<int>(detents) - 1;
}

void HandleToDetent(Sim& sim, int detent) {
  const int intervals = FlapIntervals(sim);
  if (detent < 0) detent = 0;
  if (detent > intervals) detent = intervals;
  sim.vars.Set(tokens::kFlapHandle, detent * (16384.0 / intervals));
}

int NearestDetent(const Sim& sim) {
  const int intervals = FlapIntervals(sim);
  const double h = sim.vars.Get(tokens::kFlapHandle);
  const double n = std::round(h / (16384.0 / intervals));
  if (!(n >= 0.0)) return 0;
  return n > intervals ? intervals : static_cast<int>(n);
}
}  // namespace

std::vector<EventRow> FlapEvents() {
  return {
      {events::kFlapsUp, "FLAPS_UP", "328 := detent 0; 329 follows",
       [](Sim& sim, uint32_t) { HandleToDetent(sim, 0); }},
      {events::kFlaps1, "FLAPS_1", "328 := detent 1; 329 follows",
       [](Sim& sim, uint32_t) { HandleToDetent(sim, 1); }},
      {events::kFlaps2, "FLAPS_2", "328 := detent 2; 329 follows",
       [](Sim& sim, uint32_t) { HandleToDetent(sim, 2); }},
      {events::kFlaps3, "FLAPS_3", "328 := detent 3; 329 follows",
       [](Sim& sim, uint32_t) { HandleToDetent(sim, 3); }},
      {events::kFlapsIncr, "FLAPS_INCR", "328 := one detent further out; 329 follows",
       [](Sim& sim, uint32_t) { HandleToDetent(sim, NearestDetent(sim) + 1); }},
      {events::kFlapsDecr, "FLAPS_DECR", "328 := one detent further in; 329 follows",
       [](Sim& sim, uint32_t) { HandleToDetent(sim, NearestDetent(sim) - 1); }},
  };
}
