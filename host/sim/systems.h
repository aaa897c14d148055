// Inside the simulated aircraft: the areas' event tables and model systems,
// gathered by event_table.cpp and aircraft.cpp. Nothing outside host/sim/
// includes this header.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/sim/sim.h"

// One system of the aircraft model: its load values and its step in time.
// Systems keep their state in the variable store and write it with SetModel,
// so that a pinned variable stays where a script put it.
struct ModelSystem {
  const char* name;
  void (*init)(Sim& sim);
  void (*advance)(Sim& sim, double seconds);
};
const std::vector<ModelSystem>& ModelSystems();

// Helpers the areas share.
constexpr double kMetresPerSecPerKnot = 0.514444;

// One step of `value` towards `target`: up by at most `up`, down by at most
// `down`. A value that is not finite starts again at the target.
inline double StepTowards(double value, double target, double up, double down) {
  if (!std::isfinite(value)) return target;
  if (value < target) return std::min(target, value + up);
  return std::max(target, value - down);
}
inline double StepTowards(double value, double target, double step) { return StepTowards(value, target, step, step); }

inline double Finite(double value, double otherwise) { return std::isfinite(value) ? value : otherwise; }

// A BCD word as the 32-bit integer it holds.
inline uint32_t Word(const VariableStore& vars, uint32_t token) {
  return static_cast<uint32_t>(StoredInt(vars.Get(token)));
}

// A switch variable from 0 to 1 and back; anything not 0 counts as on.
inline void Toggle(VariableStore& vars, uint32_t token) { vars.Set(token, vars.Get(token) != 0.0 ? 0.0 : 1.0); }

// A cranked engine lights off at this N2 and then runs by itself while its
// master is on (pedestal_events.cpp cranks, systems_model.cpp runs it).
constexpr double kLightOffN2 = 16.0;
// N2 gained per starter event: about one second of cranking to light-off at
// one event per update.
constexpr double kCrankStep = 1.0;

// The wing's stall speed (indicated, knots) at one g, clean and with the
// flaps fully out, and in between by the flaps' travel (0 to 1).
constexpr double kStallCleanKt = 130.0;
constexpr double kStallFlapsKt = 100.0;
inline double StallSpeedKt(double flap_travel) {
  return kStallCleanKt - (kStallCleanKt - kStallFlapsKt) * std::clamp(flap_travel, 0.0, 1.0);
}
// The flaps' travel from the flap position (329).
inline double FlapTravel(const VariableStore& vars) { return vars.Get(tokens::kFlapPosition) / 16384.0; }

// The flying model's step (flight_model.cpp), advanced in the flight's place
// while Aircraft::flies is set: speed, flight path, attitude, heading,
// altitude, the ground.
void AdvanceFlyingAircraft(Sim& sim, double seconds);
// The flying model's brake pressure (0 to 32767): the pilot's pedals, the
// autobrake on the ground, the parking brake.
double FlyingBrakePressure(const Sim& sim);

// Simulated seconds in an update cycle of `seconds`: scaled by the
// simulation rate (336); a rate that is not a positive number stops time.
double SimulatedSeconds(const VariableStore& vars, double seconds);

// The areas' event tables, in the order the event table lists them.
std::vector<EventRow> AutopilotEvents();   // autopilot_events.cpp: altimeter setting, autopilot
std::vector<EventRow> InstrumentEvents();  // instrument_events.cpp: radios, transponder, clock, lights
std::vector<EventRow> FlapEvents();        // flap_events.cpp: the flap handle
std::vector<EventRow> PedestalEvents();    // pedestal_events.cpp: engines, spoilers, trims, gear, brakes

// Sets the flight's targets from the autopilot's modes while it flies the
// aircraft (autopilot_flight.cpp); advanced before the flight.
ModelSystem AutopilotFlight();
// The areas' model systems, advanced in this order after the flight.
ModelSystem InstrumentModel();  // instrument_model.cpp
ModelSystem AutopilotModel();   // autopilot_model.cpp
ModelSystem FlapsStallModel();  // flaps_stall_model.cpp
ModelSystem SystemsModel();     // systems_model.cpp: engines, electrics, fuel, gear, brakes

