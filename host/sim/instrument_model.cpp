// The aircraft model's side for the radios and standby instruments: the clock
// of the day, the attitude and heading, the navigation stations that the
// tuned receivers pick up (bearings and DME distances), the maximum allowable
// airspeed, and the load values of the radio, transponder and light
// variables.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/sim/systems.h"

namespace {
using namespace tokens;

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr double kFeetPerNm = 6076.12;
constexpr double kNmPerMetre = 1.0 / 1852.0;
constexpr double kFpmPerKnot = 101.269;  // feet per minute in one knot
constexpr double kDay = 86400.0;

// The clock at load: 07:45.
constexpr double kStartHour = 7, kStartMinute = 45;

// Attitude and turns.
constexpr double kMaxBankDeg = 25.0;
constexpr double kBankPerDegreeToGo = 2.5;  // bank wanted per degree of heading still to turn
constexpr double kRollRateDegPerSec = 5.0;
constexpr double kPitchRateDegPerSec = 3.0;
constexpr double kGroundTurnDegPerSec = 3.0;
constexpr double kTurnRateFactor = 1091.0;  // deg/s = 1091 x tan(bank) / kt
constexpr double kMinTurnSpeedKt = 100.0;
constexpr double kHeadingReachedDeg = 1e-3;
constexpr double kCruiseAoaDeg = 2.0;
constexpr double kSlowAoaDeg = 3.0;  // more angle of attack as the speed falls to 140 kt

// The maximum allowable airspeed: 350 kt, less above 26000 ft where the Mach
// limit takes over.
constexpr double kVmoKt = 350.0;
constexpr double kMachLimitFromFt = 26000.0;
constexpr double kMachLimitKtPerFt = 0.007;
constexpr double kMaxAirspeedUnits = 128.0;

// No signal: the needle parks at 3 o'clock.
constexpr double kNoStationBearing = 90.0;
constexpr double kNoDistance = -1.0;

// Stations, by the BCD words that tune them. Positions in NM north and east
// of the departure runway's threshold.
struct Station {
  const char* name;
  uint32_t word;       // NAV word, or the ADF words as m | x << 16
  double north_nm;
  double east_nm;
  double range_nm;     // at the ground; VHF stations reach further with height
  bool dme;
};
const Station kVhfStations[] = {
    {"departure VOR/DME", 0x1030, 2.0, -1.0, 40.0, true},      // 110.30
    {"destination VOR/DME", 0x1145, 3.5, -100.5, 40.0, true},  // 111.45
};
const Station kNdbStations[] = {
    {"departure NDB", 0x350, -3.0, 4.0, 80.0, false},  // 350.0 kHz
};

double WrapDegrees(double d) {
  // Within a turn either way fmod gives d itself.
  if (!(d > -360.0 && d < 360.0)) d = std::fmod(d, 360.0);
  return d < 0 ? d + 360.0 : d;
}

// The shortest turn from one heading to another, right positive.
double TurnToGo(double from, double to) {
  double d = WrapDegrees(to - from);
  return d > 180.0 ? d - 360.0 : d;
}

void InitInstruments(Sim& sim) {
  VariableStore& vars = sim.vars;
  vars.Set(kClockHour, kStartHour);
  vars.Set(kClockMinute, kStartMinute);
  vars.Set(kClockSecond, 0.0);
  vars.Set(kSimulationRate, 1.0);
  vars.Set(kComActive, 0x2180);    // 121.80 MHz
  vars.Set(kNav1Active, 0x1030);   // 110.30 MHz
  vars.Set(kNav2Active, 0x1130);   // 111.30 MHz
  vars.Set(kAdfActive, 0x350);     // 350.0 kHz
  vars.Set(kAdfExtension, 0x000);
  vars.Set(kTransponderCode, 0x2000);
  vars.Set(kAvionicsPower, 0.0);
  for (uint32_t light : {kLightsPanel, kLightsStrobe, kLightsLanding, kLightsNav}) vars.Set(light, 0.0);
  vars.Set(kHeading, sim.aircraft.target_heading_deg);
  vars.Set(kPitch, 0.0);
  vars.Set(kBank, 0.0);
  vars.Set(kMaxAirspeed, kVmoKt * kMaxAirspeedUnits);
  for (uint32_t t : {kVor1Bearing, kVor2Bearing, kAdfBearing}) vars.Set(t, kNoStationBearing);
  vars.Set(kDme1, kNoDistance);
  vars.Set(kDme2, kNoDistance);
}

void AdvanceClock(VariableStore& vars, double seconds) {
  double t = std::trunc(Finite(vars.Get(kClockHour), 0)) * 3600.0 + std::trunc(Finite(vars.Get(kClockMinute), 0)) * 60.0 +
             Finite(vars.Get(kClockSecond), 0) + seconds;
  if (!(t > -kDay && t < kDay)) t = std::fmod(t, kDay);  // within a day either way fmod gives t itself
  if (t < 0) t += kDay;
  vars.SetModel(kClockHour, std::floor(t / 3600.0));
  vars.SetModel(kClockMinute, std::floor(std::fmod(t, 3600.0) / 60.0));
  vars.SetModel(kClockSecond, std::fmod(t, 60.0));
}

// Coordinated turns towards the target heading in the air (the bank grows
// with the turn still to go), nose-wheel steering on the ground; the pitch is
// the flight path angle plus the angle of attack.
void AdvanceAttitude(Sim& sim, double seconds) {
  // The flying model keeps its own attitude and heading.
  if (sim.aircraft.flies) return;
  VariableStore& vars = sim.vars;
  const bool on_ground = vars.Get(tokens::kOnGround) != 0.0;
  const double heading = Finite(vars.Get(kHeading), 0.0);
  double to_go = TurnToGo(heading, Finite(sim.aircraft.target_heading_deg, heading));
  // Close enough is there: no endless creep towards the target.
  if (std::abs(to_go) < kHeadingReachedDeg) to_go = 0.0;
  const double ias = std::max(0.0, Finite(vars.Get(tokens::kIndicatedAirspeed), 0.0));
  const double tas = Finite(vars.Get(tokens::kGroundSpeed), 0.0) / kMetresPerSecPerKnot;
  double bank = Finite(vars.Get(kBank), 0.0);
  double pitch = Finite(vars.Get(kPitch), 0.0);
  double new_heading = heading;
  if (on_ground) {
    bank = 0.0;
    new_heading = heading + std::clamp(to_go, -kGroundTurnDegPerSec * seconds, kGroundTurnDegPerSec * seconds);
    pitch = StepTowards(pitch, 0.0, kPitchRateDegPerSec * seconds);
  } else {
    const double wanted = std::clamp(to_go * kBankPerDegreeToGo, -kMaxBankDeg, kMaxBankDeg);
    bank = StepTowards(bank, wanted, kRollRateDegPerSec * seconds);
    const double rate = kTurnRateFactor * std::tan(bank / kDegreesPerRadian) / std::max(tas, kMinTurnSpeedKt);
    double turn = rate * seconds;
    // Never overshoot the target heading.
    if ((to_go >= 0 && turn > to_go) || (to_go <= 0 && turn < to_go)) turn = to_go;
    new_heading = heading + turn;
    const double vs = Finite(vars.Get(tokens::kVerticalSpeed), 0.0);
    const double path = std::atan2(vs, std::max(tas, 1.0) * kFpmPerKnot) * kDegreesPerRadian;
    const double aoa = kCruiseAoaDeg + kSlowAoaDeg * std::clamp((250.0 - ias) / 110.0, 0.0, 1.0);
    pitch = StepTowards(pitch, path + aoa, kPitchRateDegPerSec * seconds);
  }
  vars.SetModel(kHeading, WrapDegrees(new_heading));
  vars.SetModel(kBank, bank);
  vars.SetModel(kPitch, pitch);
}

// The aircraft moves along its heading at its ground speed.
void AdvancePosition(Sim& sim, double seconds) {
  Aircraft& a = sim.aircraft;
  const double heading = Finite(sim.vars.Get(kHeading), 0.0) / kDegreesPerRadian;
  const double nm = Finite(sim.vars.Get(tokens::kGroundSpeed), 0.0) * kNmPerMetre * seconds;
  a.north_nm += nm * std::cos(heading);
  a.east_nm += nm * std::sin(heading);
}

struct Reception {
  bool received = false;
  double bearing = kNoStationBearing;  // relative
  double distance = kNoDistance;       // slant, NM
};

Reception Receive(const Sim& sim, const Station& s) {
  const Aircraft& a = sim.aircraft;
  const double dn = s.north_nm - a.north_nm, de = s.east_nm - a.east_nm;
  const double ground = std::hypot(dn, de);
  const double height_nm = std::max(0.0, a.altitude_ft - a.ground_elevation_ft) / kFeetPerNm;
  // VHF reaches over the horizon as the aircraft climbs: about 1.23 NM per
  // square root of a foot.
  const double range = s.dme ? s.range_nm + 1.23 * std::sqrt(std::max(0.0, a.altitude_ft)) : s.range_nm;
  Reception r;
  if (ground > range) return r;
  r.received = true;
  const double heading = Finite(sim.vars.Get(kHeading), 0.0);
  r.bearing = WrapDegrees(std::atan2(de, dn) * kDegreesPerRadian - heading);
  if (s.dme) r.distance = std::hypot(ground, height_nm);
  return r;
}

Reception ReceiveVhf(const Sim& sim, uint32_t tuned) {
  for (const Station& s : kVhfStations) {
    if (s.word == tuned) return Receive(sim, s);
  }
  return Reception{};
}

Reception ReceiveNdb(const Sim& sim, uint32_t m, uint32_t x) {
  for (const Station& s : kNdbStations) {
    if ((s.word & 0xFFFF) == m && (s.word >> 16) == x) return Receive(sim, s);
  }
  return Reception{};
}

void AdvanceNavigation(Sim& sim) {
  VariableStore& vars = sim.vars;
  const Reception nav1 = ReceiveVhf(sim, Word(vars, kNav1Active));
  const Reception nav2 = ReceiveVhf(sim, Word(vars, kNav2Active));
  const Reception adf = ReceiveNdb(sim, Word(vars, kAdfActive), Word(vars, kAdfExtension));
  vars.SetModel(kVor1Bearing, nav1.bearing);
  vars.SetModel(kVor2Bearing, nav2.bearing);
  vars.SetModel(kAdfBearing, adf.bearing);
  vars.SetModel(kDme1, nav1.distance);
  vars.SetModel(kDme2, nav2.distance);
}

void AdvanceMaxAirspeed(Sim& sim) {
  const double above = std::max(0.0, sim.aircraft.altitude_ft - kMachLimitFromFt);
  sim.vars.SetModel(kMaxAirspeed, (kVmoKt - above * kMachLimitKtPerFt) * kMaxAirspeedUnits);
}

void AdvanceInstruments(Sim& sim, double seconds) {
  AdvanceClock(sim.vars, seconds);
  AdvanceAttitude(sim, seconds);
  AdvancePosition(sim, seconds);
  AdvanceNavigation(sim);
  AdvanceMaxAirspeed(sim);
}
}  // namespace

ModelSystem InstrumentModel() { return {"instruments", InitInstruments, AdvanceInstruments}; }
