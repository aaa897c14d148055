// The simulated aircraft as the module sees it: a variable store by token,
// the event table that carries out numbered events, and the aircraft model
// that keeps the variables consistent as time passes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/gauge_model.h"

// Host variables the host itself relates to each other.
namespace tokens {
constexpr uint32_t kOnGround = 60;
constexpr uint32_t kIndicatedAirspeed = 61;
constexpr uint32_t kVerticalSpeed = 65;
constexpr uint32_t kAltitudeMetres = 73;
constexpr uint32_t kIndicatedAltitude = 74;
constexpr uint32_t kBaroHpa = 75;
constexpr uint32_t kBaroInHg = 76;
constexpr uint32_t kFlapHandle = 328;
constexpr uint32_t kFlapPosition = 329;
constexpr uint32_t kHeightAboveGround = 614;
constexpr uint32_t kGroundSpeed = 832;
// The autopilot's modes and targets.
constexpr uint32_t kCourse = 45;
constexpr uint32_t kApEngaged = 103;
constexpr uint32_t kApLevel = 104;
constexpr uint32_t kApTrackHold = 105;
constexpr uint32_t kApHeadingHold = 106;
constexpr uint32_t kApSelectedHeading = 107;
constexpr uint32_t kApAltitudeHold = 108;
constexpr uint32_t kApSelectedAltitude = 109;
constexpr uint32_t kApApproach = 111;
constexpr uint32_t kApLocaliser = 112;
constexpr uint32_t kApSpeedHold = 115;
constexpr uint32_t kApSelectedSpeed = 116;
constexpr uint32_t kApMachHold = 117;
constexpr uint32_t kApSelectedMach = 118;
constexpr uint32_t kApSelectedVs = 120;
constexpr uint32_t kAutothrottle = 123;
constexpr uint32_t kGpsMode = 848;
}  // namespace tokens

constexpr double kStandardPressureHpa = 1013.25;
constexpr double kHpaPerInHg = 33.864;
constexpr double kFeetPerMetre = 3.2808;
constexpr double kFeetPerHpa = 29.5;

// A double per token; the BCD tokens hold a 32-bit integer in the low half of
// their slots. Unknown tokens read 0. A pinned token keeps its value against
// the aircraft model; events still change it.
class VariableStore {
 public:
  static bool IsBcd(uint32_t token);

  double Get(uint32_t token) const;
  // Written by events and scripts.
  void Set(uint32_t token, double value);
  // Written by the aircraft model: skipped while the token is pinned.
  void SetModel(uint32_t token, double value);
  void Pin(uint32_t token, double value);
  void Unpin(uint32_t token);
  bool Pinned(uint32_t token) const { return pinned_.count(token) != 0; }

  // Fills a slot's value and previous value as the host's lookup does.
  void Fill(SimVar& var) const;

  const std::map<uint32_t, double>& All() const { return values_; }

 private:
  std::map<uint32_t, double> values_;
  std::map<uint32_t, double> previous_;
  std::set<uint32_t> pinned_;
};

// BCD words are held as their 32-bit integer value.
int32_t StoredInt(double value);

struct Sim;

// One row of the event table: what the host does with a numbered event.
struct EventRow {
  uint32_t id;
  const char* name;
  const char* effect;
  void (*apply)(Sim& sim, uint32_t value);
};

// Every event the host carries out, gathered from the areas' tables; events
// not listed are logged and have no effect.
const std::vector<EventRow>& EventTable();
const EventRow* FindEvent(uint32_t id);

// The aircraft model: the script flies it with targets; it advances every
// update cycle and writes the variables it owns.
struct Aircraft {
  double altitude_ft = 0.0;        // true altitude
  double ground_elevation_ft = 0.0;
  double ias_kt = 0.0;
  double target_ias_kt = 0.0;
  double vs_fpm = 0.0;
  double target_vs_fpm = 0.0;
  double target_heading_deg = 265.0;  // the heading itself is variable 81
  double north_nm = 0.0;              // position from the departure threshold
  double east_nm = 0.0;
  double flap_detents = 6.0;       // the flap handle's detents, 0 to fully out
  // The autopilot flies the aircraft while it is engaged: its selected speed
  // or Mach, heading or course, altitude and vertical speed become the
  // targets (autopilot_flight.cpp). Off, the autopilot's modes change only
  // what the panel shows and the script's targets fly the aircraft.
  bool autopilot_flies = false;
};

// Model settings a script may change ("model ias 150").
bool SetAircraftTarget(Aircraft& aircraft, const std::string& key, double value);
const std::vector<std::string>& AircraftTargetNames();

struct Sim {
  VariableStore vars;
  Aircraft aircraft;
  Sim();
  // Recomputes the variables derived from others (the indicated altitude from
  // the true altitude and the setting) without advancing time.
  void Derive();
  // Advances every system of the model by one update cycle.
  void Advance(double seconds);
};

// Carries out a numbered event on the simulation.
void ApplyEvent(Sim& sim, uint32_t id, uint32_t value);
