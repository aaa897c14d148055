// Inside the simulated aircraft: the areas' event tables and model systems,
// gathered by event_table.cpp and aircraft.cpp. Nothing outside host/sim/
// includes this header.
#pragma once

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

