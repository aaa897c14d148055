/*
 * Puts the simulation's status, the aircraft's targets and a few of its variables into one JSON
 * object under the names the page reads.
 */
#include "host/serve/flight_state.h"

#include <cmath>

namespace {
// JSON cannot write NaN or infinity, so such a value goes as null.
Json Number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
}  // namespace

Json FlightState(const Sim& sim, double gained) {
  const FlightStatus s = sim.Status();
  const Aircraft& a = sim.aircraft;
  Json levers = Json::array();
  // The page gets four levers, in engine order from 0, whatever the aircraft.
  for (int e = 0; e < 4; ++e) levers.push_back(Number(sim.vars.Get(tokens::EngineToken(tokens::kThrottleLever, e))));
  // The parking brake is stored as a number and goes as true for anything but 0.
  return Json{{"flies", a.flies},
              {"onGround", s.on_ground},
              {"height", Number(s.height_ft)},
              {"ias", Number(s.ias_kt)},
              {"groundSpeed", Number(s.ground_speed_kt)},
              {"vs", Number(s.vs_fpm)},
              {"clock", Number(s.seconds_of_day)},
              {"gained", Number(gained)},
              {"pitch", Number(sim.vars.Get(tokens::kPitch))},
              {"bank", Number(sim.vars.Get(tokens::kBank))},
              {"pitchTarget", Number(a.pitch_target_deg)},
              {"bankTarget", Number(a.bank_target_deg)},
              {"trim", Number(sim.vars.Get(tokens::kPitchTrim))},
              {"brakes", Number(a.wheel_brakes)},
              {"parkingBrake", sim.vars.Get(tokens::kParkingBrake) != 0.0},
              {"levers", levers}};
}
