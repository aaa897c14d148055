// The autopilot as the host keeps it: its targets and modes at load. Modes
// are plain on/off variables that the events toggle (autopilot_events.cpp);
// the aircraft model flies what the script asks, so engaging a mode changes
// what the panel shows, not the flight path.
#include "host/sim/systems.h"

namespace {
void InitAutopilot(Sim& sim) {
  VariableStore& v = sim.vars;
  v.Set(tokens::kApSelectedSpeed, 250.0);
  v.Set(tokens::kApSelectedMach, 0.78);
  v.Set(tokens::kApSelectedHeading, 270.0);
  v.Set(tokens::kCourse, 270.0);
  v.Set(tokens::kApSelectedAltitude, 5000.0);
  v.Set(tokens::kApSelectedVs, 0.0);
  for (uint32_t mode : {tokens::kApEngaged, tokens::kApLevel, tokens::kApTrackHold, tokens::kApHeadingHold,
                        tokens::kApAltitudeHold, tokens::kApApproach, tokens::kApLocaliser, tokens::kApSpeedHold,
                        tokens::kApMachHold, tokens::kAutothrottle, tokens::kGpsMode}) {
    v.Set(mode, 0.0);
  }
}

void AdvanceAutopilot(Sim&, double) {}
}  // namespace

ModelSystem AutopilotModel() { return {"autopilot", InitAutopilot, AdvanceAutopilot}; }
