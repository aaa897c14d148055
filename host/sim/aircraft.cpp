// The aircraft model: the flight itself (speed, vertical speed, altitude,
// ground speed) and the systems of every area, advanced in order each update
// cycle by the simulated time.
#include <algorithm>
#include <cmath>

#include "host/sim/systems.h"

namespace {
constexpr double kAccelKtPerSec = 4.0;
constexpr double kDecelKtPerSec = 3.0;
constexpr double kVsChangeFpmPerSec = 1000.0;

struct Target {
  const char* name;
  double Aircraft::*field;
};
// The target_ fields are approached over time, while "altitude" overwrites the current altitude,
// so the aircraft jumps there.
const Target kTargets[] = {
    {"ias", &Aircraft::target_ias_kt},
    {"vs", &Aircraft::target_vs_fpm},
    {"elevation", &Aircraft::ground_elevation_ft},
    {"altitude", &Aircraft::altitude_ft},
    {"heading", &Aircraft::target_heading_deg},
    {"flap-detents", &Aircraft::flap_detents},
};

// "model flight 1": the flying model.
constexpr const char* kFlyingKey = "flight";
}  // namespace

// Returns false for an unknown key and then changes nothing.
bool SetAircraftTarget(Aircraft& aircraft, const std::string& key, double value) {
  if (key == kFlyingKey) {
    aircraft.flies = value >= 0.5;  // 1 flies; 0, and anything not a number, the targets
    // A flying aircraft is the autopilot's to fly while it is engaged.
    if (aircraft.flies) aircraft.autopilot_flies = true;
    return true;
  }
  for (const Target& t : kTargets) {
    if (key == t.name) {
      aircraft.*(t.field) = value;
      return true;
    }
  }
  return false;
}

const std::vector<std::string>& AircraftTargetNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Target& t : kTargets) n.emplace_back(t.name);
    n.emplace_back(kFlyingKey);
    return n;
  }();
  return names;
}

// Recomputes the values that follow from pressure and altitude, so it must run after either is
// written. At standard pressure the correction is zero and the indicated altitude is simply the
// metres in feet.
void Sim::Derive() {
  const double hpa = vars.Get(tokens::kBaroHpa);
  vars.SetModel(tokens::kBaroInHg, hpa / kHpaPerInHg);
  vars.SetModel(tokens::kIndicatedAltitude,
                vars.Get(tokens::kAltitudeMetres) * kFeetPerMetre +
                    (hpa - kStandardPressureHpa) * kFeetPerHpa);
}

namespace {
void InitFlight(Sim& sim) {
  sim.vars.Set(tokens::kOnGround, 1.0);
  sim.vars.Set(tokens::kBaroHpa, kStandardPressureHpa);
  sim.Derive();
}

// Moves the aircraft towards its targets, unless it flies; then AdvanceFlyingAircraft does the
// whole step and nothing below runs.
void AdvanceFlight(Sim& sim, double seconds) {
  Aircraft& a = sim.aircraft;
  if (a.flies) {
    AdvanceFlyingAircraft(sim, seconds);
    return;
  }
  a.flying = false;
  VariableStore& vars = sim.vars;
  // For a step of 0.5 s the limits are 2 kt up and 1.5 kt down.
  a.ias_kt = StepTowards(a.ias_kt, a.target_ias_kt, kAccelKtPerSec * seconds, kDecelKtPerSec * seconds);
  a.vs_fpm = StepTowards(a.vs_fpm, a.target_vs_fpm, kVsChangeFpmPerSec * seconds,
                      kVsChangeFpmPerSec * seconds);
  // Feet per minute over seconds: 1200 fpm for 0.5 s adds 10 ft.
  a.altitude_ft += a.vs_fpm * seconds / 60.0;
  // Also lifts the aircraft when the ground elevation is raised above it. Only a descent is
  // cancelled, so a climb can still take it off the ground.
  if (a.altitude_ft <= a.ground_elevation_ft) {
    a.altitude_ft = a.ground_elevation_ft;
    if (a.vs_fpm < 0) a.vs_fpm = 0;
  }
  const double height = a.altitude_ft - a.ground_elevation_ft;
  // An aircraft lifted by raised ground while climbing has height 0 but counts as airborne.
  const bool on_ground = height <= 0.0 && a.vs_fpm <= 0.0;
  // True airspeed grows about 2 % per 1000 ft over the indicated.
  const double tas = a.ias_kt * (1.0 + 0.02 * a.altitude_ft / 1000.0);

  vars.SetModel(tokens::kOnGround, on_ground ? 1.0 : 0.0);
  vars.SetModel(tokens::kIndicatedAirspeed, a.ias_kt);
  vars.SetModel(tokens::kVerticalSpeed, on_ground ? 0.0 : a.vs_fpm);
  vars.SetModel(tokens::kAltitudeMetres, a.altitude_ft / kFeetPerMetre);
  vars.SetModel(tokens::kHeightAboveGround, height);
  // At 200 kt indicated and 10000 ft, tas is 200 × 1.2 = 240 kt, stored in metres per second.
  vars.SetModel(tokens::kGroundSpeed, tas * kMetresPerSecPerKnot);
  sim.Derive();
}
}  // namespace

// The constructor and Advance both walk this list in order, so a system sees what those before it
// wrote in the same pass; moving an entry changes which values are fresh.
const std::vector<ModelSystem>& ModelSystems() {
  static const std::vector<ModelSystem> systems = {
      AutopilotFlight(),
      {"flight", InitFlight, AdvanceFlight},
      InstrumentModel(),
      AutopilotModel(),
      FlapsStallModel(),
      SystemsModel(),
  };
  return systems;
}

Sim::Sim(ModelWriteWatch* watch) {
  // Attached before the systems initialise, so that their first writes are watched too.
  vars.WatchModelWrites(watch);
  for (const ModelSystem& system : ModelSystems()) {
    vars.WritingAs(system.name);
    system.init(*this);
  }
  // Ends the attribution, so that later writes are not put down to the last system.
  vars.WritingAs(nullptr);
}

void Sim::Advance(double seconds) {
  // Worked out once before the loop, so every system gets the same step even if the rate changes
  // during it.
  const double simulated = SimulatedSeconds(vars, seconds);
  for (const ModelSystem& system : ModelSystems()) {
    vars.WritingAs(system.name);
    system.advance(*this, simulated);
  }
  vars.WritingAs(nullptr);
}


FlightStatus Sim::Status() const {
  // Seconds since midnight: 1 h 2 min 3 s gives 3723.
  const double clock = Finite(vars.Get(tokens::kClockHour), 0.0) * 3600.0 +
                       Finite(vars.Get(tokens::kClockMinute), 0.0) * 60.0 + Finite(vars.Get(tokens::kClockSecond), 0.0);
  return {vars.Get(tokens::kOnGround) != 0.0,
          vars.Get(tokens::kHeightAboveGround),
          vars.Get(tokens::kIndicatedAirspeed),
          vars.Get(tokens::kGroundSpeed) / kMetresPerSecPerKnot,
          vars.Get(tokens::kVerticalSpeed),
          clock};
}

double SimulatedSeconds(const VariableStore& vars, double seconds) {
  const double rate = vars.Get(tokens::kSimulationRate);
  // Written as a negation so that NaN, which fails every comparison, also stops time. A rate of 2
  // turns 0.5 s into 1 s.
  if (!(rate > 0.0) || !std::isfinite(rate)) return 0.0;
  return seconds * rate;
}
