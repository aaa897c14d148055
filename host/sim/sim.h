// Room host/sim/: the variable store, the event tables and the aircraft
// model. This header is the one the rest of the host includes from the room;
// tokens.h names every host number, systems.h is the room's own.
//
// The simulated aircraft as the module sees it: a variable store by token,
// the event table that carries out numbered events, and the aircraft model
// that keeps the variables consistent as time passes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frame/gauge_model.h"
#include "host/sim/tokens.h"

constexpr double kStandardPressureHpa = 1013.25;
constexpr double kHpaPerInHg = 33.864;
constexpr double kFeetPerMetre = 3.2808;
constexpr double kFeetPerHpa = 29.5;

// Told of every variable the aircraft model writes while one is set: the
// model system writing (its load values or its step in time) and the token.
// The declaration test watches; a run sets none.
struct ModelWriteWatch {
  virtual ~ModelWriteWatch() = default;
  virtual void Wrote(const char* system, uint32_t token) = 0;
};

// A double per token; the BCD tokens hold a 32-bit integer in the low half of
// their slots. Unknown tokens read 0. A pinned token keeps its value against
// the aircraft model; events still change it. The tokens the host and the
// gauges use sit in a flat table; any token above it is kept in an ordered
// map beside it, with the same behaviour.
class VariableStore {
 public:
  // Tokens below this are table cells; every host variable is.
  static constexpr uint32_t kTableTokens = 1024;

  // The radio and transponder words (every one a table cell).
  static bool IsBcd(uint32_t token) { return token < kTableTokens && kBcdCells[token]; }

  double Get(uint32_t token) const { return token < kTableTokens ? table_[token].value : GetAbove(token); }
  // Written by events and scripts.
  void Set(uint32_t token, double value) {
    if (writer_ != nullptr) [[unlikely]] watch_->Wrote(writer_, token);
    if (token >= kTableTokens) {
      SetAbove(token, value);
    } else if (token != 0) {
      Write(table_[token], value);
    }
  }
  // Written by the aircraft model: skipped while the token is pinned.
  void SetModel(uint32_t token, double value) {
    if (writer_ != nullptr) [[unlikely]] watch_->Wrote(writer_, token);
    if (token >= kTableTokens) {
      SetModelAbove(token, value);
    } else if (token != 0 && !table_[token].pinned) {
      Write(table_[token], value);
    }
  }
  void Pin(uint32_t token, double value);

  // The watch told of the model's writes, and the system writing now (null
  // outside the model, or while nothing watches).
  void WatchModelWrites(ModelWriteWatch* watch) {
    watch_ = watch;
    writer_ = nullptr;
  }
  void WritingAs(const char* system) { writer_ = watch_ != nullptr ? system : nullptr; }
  void Unpin(uint32_t token);
  bool Pinned(uint32_t token) const {
    if (token < kTableTokens) return table_[token].pinned;
    const Cell* cell = Above(token);
    return cell != nullptr && cell->pinned;
  }

  // A cell of the table: the value and the previous value side by side, as
  // a slot holds them.
  struct Cell {
    double value = 0.0;
    double previous = 0.0;  // before the last write; the value itself (0) until one
    bool known = false;     // written at least once
    bool pinned = false;
  };

  // Fills a slot's value and previous value as the host's lookup does. A
  // slot without a token keeps what it holds.
  void Fill(SimVar& var) const {
    const uint32_t token = var.token;
    if (token < kTableTokens && kPlainCells[token]) {
      FillFrom(table_[token], var);
      return;
    }
    if (token != 0) FillRare(var);
  }
  // The cell a slot of this token reads straight from, for a refresh listed
  // once: null for token 0, the BCD words and tokens above the table, which
  // only Fill serves.
  const Cell* PlainCell(uint32_t token) const {
    return token < kTableTokens && kPlainCells[token] ? &table_[token] : nullptr;
  }
  static void FillFrom(const Cell& cell, SimVar& var) {
    var.value = cell.value;
    var.previous = cell.previous;
  }

  // Every token that was ever written, in ascending order, with its value.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (uint32_t token = 1; token < kTableTokens; ++token) {
      if (table_[token].known) visit(token, table_[token].value);
    }
    for (const auto& [token, cell] : above_) {
      if (cell.known) visit(token, cell.value);
    }
  }

 private:
  static void Write(Cell& cell, double value) {
    cell.previous = cell.value;
    cell.value = value;
    cell.known = true;
  }
  // The tokens above the table.
  double GetAbove(uint32_t token) const;
  void SetAbove(uint32_t token, double value);
  void SetModelAbove(uint32_t token, double value);
  void FillRare(SimVar& var) const;
  const Cell* Above(uint32_t token) const {
    auto it = above_.find(token);
    return it == above_.end() ? nullptr : &it->second;
  }

  // Which table cells hold BCD words: the slots' fill asks for every slot.
  static constexpr std::array<bool, kTableTokens> kBcdCells = [] {
    std::array<bool, kTableTokens> cells{};
    for (uint32_t bcd : tokens::kBcdTokens) cells[bcd] = true;  // out of range: not a constant
    return cells;
  }();
  // The cells a slot reads as they are: every one but token 0's and the BCD
  // words'.
  static constexpr std::array<bool, kTableTokens> kPlainCells = [] {
    std::array<bool, kTableTokens> cells{};
    for (uint32_t token = 1; token < kTableTokens; ++token) cells[token] = !kBcdCells[token];
    return cells;
  }();

  std::array<Cell, kTableTokens> table_{};
  std::map<uint32_t, Cell> above_;
  ModelWriteWatch* watch_ = nullptr;
  const char* writer_ = nullptr;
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

  // ---- the flying model (flight_model.cpp) ----
  // Off (the default, "model flight 0"), the script's targets fly the
  // aircraft: the speed, vertical speed and heading change at fixed rates
  // and the crew's automation sets the thrust levers. On ("model flight 1";
  // varn-panel serve starts with it on), the aircraft flies: the thrust of
  // the engines, the drag, the lift of the wing and the ground move it; the
  // pilot flies it with the thrust levers (558 ...), the pitch and bank
  // targets below, the wheel brakes and the trim, or the autopilot does.
  bool flies = false;
  double pitch_target_deg = 0.0;  // the attitude the flight controls hold
  double bank_target_deg = 0.0;   // right wing down positive; the nose-wheel tiller on the ground
  double wheel_brakes = 0.0;      // the pilot's pedals, 0 to 1, both wheels
  double flight_path_deg = 0.0;   // climb angle of the flight path
  double touchdown_fpm = 0.0;     // vertical speed at the last touchdown (negative)
  // The autothrottle's thrust while it flies the speed: a lever position it
  // holds the engines at, never above the levers themselves; below 0 when it
  // does not fly.
  double athr_thrust = -1.0;
  bool flying = false;  // the flying model ran the last update (it takes over the targets' flight once)
};

// The pilot's controls of the flying model, as the simulator's own controls
// give them (script verbs thrust, pitch, bank, trim, brakes). Values outside
// a control's travel stop at its end; one that is not a number leaves the
// control where it was. `engine` is 0 to 3, or -1 for all four.
struct Sim;
void SetThrustLever(Sim& sim, int engine, double position);  // -1 full reverse to 1 full forward
void SetPitchTarget(Aircraft& aircraft, double degrees);    // -15 to +30
void SetBankTarget(Aircraft& aircraft, double degrees);     // -67 to +67
void SetPitchTrim(Sim& sim, double radians);                // -0.3 to +0.3
void SetWheelBrakes(Aircraft& aircraft, double pressure);   // 0 to 1

// What the pilot sees of the flight: the status line's figures.
struct FlightStatus {
  bool on_ground;
  double height_ft;  // above the ground
  double ias_kt;
  double ground_speed_kt;
  double vs_fpm;
  double seconds_of_day;  // the simulated clock
};

// Model settings a script may change ("model ias 150").
bool SetAircraftTarget(Aircraft& aircraft, const std::string& key, double value);
const std::vector<std::string>& AircraftTargetNames();

struct Sim {
  VariableStore vars;
  Aircraft aircraft;
  // The model's load values, told to `watch` as they are written.
  explicit Sim(ModelWriteWatch* watch = nullptr);
  // Recomputes the variables derived from others (the indicated altitude from
  // the true altitude and the setting) without advancing time.
  void Derive();
  // Advances every system of the model by one update cycle.
  void Advance(double seconds);
  FlightStatus Status() const;
};

// Carries out a numbered event on the simulation.
void ApplyEvent(Sim& sim, uint32_t id, uint32_t value);
