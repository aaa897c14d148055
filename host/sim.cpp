/*
 * Keeps the simulated variables by token, moves the aircraft model forward in time and applies key
 * events to it. Constructing a Sim runs each model system's init in list order; Advance scales the
 * elapsed time and runs their advance steps in the same order. The systems share the variable
 * store and the Aircraft record: the flight moves the aircraft towards its targets, then publishes
 * the results as variables. Fill hands a variable's current and previous values to a SimVar. Model
 * writes give way to pinned variables, while plain writes do not.
 */
#include "host/sim.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/numeric.h"

// ---- variable store ------------------------------------------------------

bool VariableStore::IsBcd(uint32_t token) {
  switch (token) {
    case 16: case 18: case 23: case 24: case 27: case 38: return true;
    default: return false;
  }
}

int32_t StoredInt(double value) { return SaturateInt(value); }

// A token never written reads as 0 and is not added to the store.
double VariableStore::Get(uint32_t token) const {
  auto it = values_.find(token);
  return it == values_.end() ? 0.0 : it->second;
}

// Every write moves the old value to previous_, even when nothing changes: after writing 5, 7 and
// 7 again, both current and previous are 7. Token 0 means no variable and is ignored.
void VariableStore::Set(uint32_t token, double value) {
  if (token == 0) return;
  previous_[token] = Get(token);
  values_[token] = value;
}

// The model's way to write. With a token pinned at 3, SetModel of 9 leaves 3, whereas Set of 9
// stores 9 and the pin stays.
void VariableStore::SetModel(uint32_t token, double value) {
  if (!Pinned(token)) Set(token, value);
}

void VariableStore::Pin(uint32_t token, double value) {
  Set(token, value);
  pinned_.insert(token);
}

// The pinned value remains until the next write.
void VariableStore::Unpin(uint32_t token) { pinned_.erase(token); }

// A variable without a recorded previous value reports its current one as previous, so it shows no
// change. A SimVar with token 0 is left untouched.
void VariableStore::Fill(SimVar& var) const {
  if (var.token == 0) return;
  const double value = Get(var.token);
  auto it = previous_.find(var.token);
  const double previous = it == previous_.end() ? value : it->second;
  if (IsBcd(var.token)) {
    SetSimVarInt(var, StoredInt(value));
    int32_t p = StoredInt(previous);
    // The integer fills only the first four bytes of the double, so the whole field is cleared
    // first to keep old bytes out of the rest. For these tokens, previous holds integer bits and
    // must not be read as a double.
    var.previous = 0.0;
    std::memcpy(&var.previous, &p, sizeof p);
  } else {
    var.value = value;
    var.previous = previous;
  }
}

// ---- aircraft model ------------------------------------------------------

namespace {
constexpr double kAccelKtPerSec = 4.0;
constexpr double kDecelKtPerSec = 3.0;
constexpr double kVsChangeFpmPerSec = 1000.0;
constexpr double kMetresPerSecPerKnot = 0.514444;

struct Target {
  const char* name;
  double Aircraft::*field;
};
// The names a caller may set. Speed and vertical speed are targets the flight approaches over
// time, but "altitude" and "elevation" overwrite the present state at once.
const Target kTargets[] = {
    {"ias", &Aircraft::target_ias_kt},
    {"vs", &Aircraft::target_vs_fpm},
    {"elevation", &Aircraft::ground_elevation_ft},
    {"altitude", &Aircraft::altitude_ft},
    {"heading", &Aircraft::target_heading_deg},
    {"flap-detents", &Aircraft::flap_detents},
};

// Moves value by at most one step and stops on the target without overshooting: 249 towards 250
// with a step of 2 gives 250. Both steps must be non-negative.
double Approach(double value, double target, double up, double down) {
  if (value < target) return std::min(target, value + up);
  return std::max(target, value - down);
}
}  // namespace

bool SetAircraftTarget(Aircraft& aircraft, const std::string& key, double value) {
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
    return n;
  }();
  return names;
}

// Must run after any change of pressure setting or altitude, since both results are computed from
// them. At standard pressure the correction is 0 and the indicated altitude equals the true one.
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

void AdvanceFlight(Sim& sim, double seconds) {
  Aircraft& a = sim.aircraft;
  VariableStore& vars = sim.vars;
  a.ias_kt = Approach(a.ias_kt, a.target_ias_kt, kAccelKtPerSec * seconds, kDecelKtPerSec * seconds);
  a.vs_fpm = Approach(a.vs_fpm, a.target_vs_fpm, kVsChangeFpmPerSec * seconds,
                      kVsChangeFpmPerSec * seconds);
  a.altitude_ft += a.vs_fpm * seconds / 60.0;
  // The ground is the floor. A descent ends here, but a climb rate is kept so that the aircraft
  // can lift off.
  if (a.altitude_ft <= a.ground_elevation_ft) {
    a.altitude_ft = a.ground_elevation_ft;
    if (a.vs_fpm < 0) a.vs_fpm = 0;
  }
  const double height = a.altitude_ft - a.ground_elevation_ft;
  const bool on_ground = height <= 0.0 && a.vs_fpm <= 0.0;
  // True airspeed grows about 2 % per 1000 ft over the indicated.
  const double tas = a.ias_kt * (1.0 + 0.02 * a.altitude_ft / 1000.0);

  vars.SetModel(tokens::kOnGround, on_ground ? 1.0 : 0.0);
  vars.SetModel(tokens::kIndicatedAirspeed, a.ias_kt);
  vars.SetModel(tokens::kVerticalSpeed, on_ground ? 0.0 : a.vs_fpm);
  vars.SetModel(tokens::kAltitudeMetres, a.altitude_ft / kFeetPerMetre);
  vars.SetModel(tokens::kHeightAboveGround, height);
  vars.SetModel(tokens::kGroundSpeed, tas * kMetresPerSecPerKnot);
  // Runs last because the indicated altitude is computed from the altitude published just above.
  sim.Derive();
}
}  // namespace

const std::vector<ModelSystem>& ModelSystems() {
  static const std::vector<ModelSystem> systems = {
      {"flight", InitFlight, AdvanceFlight},
      InstrumentsModel(),
      AutopilotModel(),
      MonitoringModel(),
      PedestalModel(),
  };
  return systems;
}

Sim::Sim() {
  for (const ModelSystem& system : ModelSystems()) system.init(*this);
}

void Sim::Advance(double seconds) {
  const double simulated = SimulatedSeconds(vars, seconds);
  for (const ModelSystem& system : ModelSystems()) system.advance(*this, simulated);
}

// ---- event table ---------------------------------------------------------

const std::vector<EventRow>& EventTable() {
  static const std::vector<EventRow> table = [] {
    std::vector<EventRow> all;
    for (auto area : {FcuEvents, InstrumentsEvents, MonitoringEvents, PedestalEvents}) {
      std::vector<EventRow> rows = area();
      all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
  }();
  return table;
}

// If two rows share an id, the earlier one wins. The pointer stays valid because the table is
// built once and never changed.
const EventRow* FindEvent(uint32_t id) {
  for (const EventRow& row : EventTable()) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

void ApplyEvent(Sim& sim, uint32_t id, uint32_t value) {
  if (const EventRow* row = FindEvent(id)) row->apply(sim, value);
}
