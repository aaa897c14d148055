// Events of the flight control unit's panels: the altimeter setting, and the
// autopilot's modes and targets. Mode events toggle their mode variable;
// target events step the target within the range a real autopilot offers
// (heading and course wrap round 0-359).
#include <algorithm>
#include <cmath>

#include "host/sim/systems.h"

namespace {
constexpr double kSpeedMinKt = 100.0, kSpeedMaxKt = 399.0;
constexpr double kMachMin = 0.10, kMachMax = 0.99;
constexpr double kVsLimitFpm = 6000.0;

void StepSetting(Sim& sim, double hpa) {
  sim.vars.Set(tokens::kBaroHpa, sim.vars.Get(tokens::kBaroHpa) + hpa);
  sim.Derive();
}

void Toggle(Sim& sim, uint32_t token) { sim.vars.Set(token, sim.vars.Get(token) != 0 ? 0.0 : 1.0); }

void StepClamped(Sim& sim, uint32_t token, double step, double low, double high) {
  sim.vars.Set(token, std::clamp(sim.vars.Get(token) + step, low, high));
}

// Whole degrees, 0 to 359.
void StepDegrees(Sim& sim, uint32_t token, double step) {
  double v = std::fmod(std::trunc(sim.vars.Get(token)) + step, 360.0);
  if (std::isnan(v)) v = 0.0;
  if (v < 0) v += 360.0;
  sim.vars.Set(token, v);
}

// Hundredths, so that repeated steps do not drift.
void StepMach(Sim& sim, double step) {
  const double v = std::clamp(sim.vars.Get(tokens::kApSelectedMach) + step, kMachMin, kMachMax);
  sim.vars.Set(tokens::kApSelectedMach, std::round(v * 100.0) / 100.0);
}

template <uint32_t Token>
void ToggleMode(Sim& sim, uint32_t) {
  Toggle(sim, Token);
}
}  // namespace

std::vector<EventRow> AutopilotEvents() {
  using namespace tokens;
  return {
      {65883, "BARO_SETTING_UP", "75 += 1 hPa; 76 and 74 follow",
       [](Sim& sim, uint32_t) { StepSetting(sim, 1.0); }},
      {65884, "BARO_SETTING_DOWN", "75 -= 1 hPa; 76 and 74 follow",
       [](Sim& sim, uint32_t) { StepSetting(sim, -1.0); }},
      {66040, "BARO_SETTING_SET", "75 := value / 16 (sixteenths of a hPa); 76 and 74 follow",
       [](Sim& sim, uint32_t value) {
         sim.vars.Set(tokens::kBaroHpa, static_cast<double>(value) / 16.0);
         sim.Derive();
       }},
      {65580, "AP_TOGGLE", "toggles 103 (autopilot engaged)", ToggleMode<kApEngaged>},
      {66375, "GPS_MODE_TOGGLE", "toggles 848 (GPS guidance mode)", ToggleMode<kGpsMode>},
      {65811, "GPS_MODE_LEFT", "logged only", [](Sim&, uint32_t) {}},
      {65860, "ATHR_TOGGLE", "toggles 123 (autothrottle engaged)", ToggleMode<kAutothrottle>},
      {65723, "LOC_TOGGLE", "toggles 112 (LOC)", ToggleMode<kApLocaliser>},
      {65724, "APPR_TOGGLE", "toggles 111 (APPR)", ToggleMode<kApApproach>},
      {65727, "LVL_TOGGLE", "toggles 104 (LVL)", ToggleMode<kApLevel>},
      {65726, "VS_LEVEL_OFF", "120 := 0 (selected vertical speed)",
       [](Sim& sim, uint32_t) { sim.vars.Set(kApSelectedVs, 0.0); }},
      {65894, "VS_UP", "120 += 100 fpm, at most +6000",
       [](Sim& sim, uint32_t) { StepClamped(sim, kApSelectedVs, 100.0, -kVsLimitFpm, kVsLimitFpm); }},
      {65895, "VS_DOWN", "120 -= 100 fpm, at least -6000",
       [](Sim& sim, uint32_t) { StepClamped(sim, kApSelectedVs, -100.0, -kVsLimitFpm, kVsLimitFpm); }},
      {65799, "ALT_HOLD_TOGGLE", "toggles 108 (altitude hold)", ToggleMode<kApAltitudeHold>},
      {65896, "SPEED_UP", "116 += 1 kt, at most 399",
       [](Sim& sim, uint32_t) { StepClamped(sim, kApSelectedSpeed, 1.0, kSpeedMinKt, kSpeedMaxKt); }},
      {65897, "SPEED_DOWN", "116 -= 1 kt, at least 100",
       [](Sim& sim, uint32_t) { StepClamped(sim, kApSelectedSpeed, -1.0, kSpeedMinKt, kSpeedMaxKt); }},
      {65916, "MACH_UP", "118 += 0.01, at most 0.99", [](Sim& sim, uint32_t) { StepMach(sim, 0.01); }},
      {65917, "MACH_DOWN", "118 -= 0.01, at least 0.10", [](Sim& sim, uint32_t) { StepMach(sim, -0.01); }},
      {65891, "SPEED_HOLD_TOGGLE", "toggles 115 (speed hold)", ToggleMode<kApSpeedHold>},
      {65915, "MACH_HOLD_TOGGLE", "toggles 117 (Mach hold)", ToggleMode<kApMachHold>},
      {65879, "HEADING_UP", "107 += 1 degree, wrapping 0-359",
       [](Sim& sim, uint32_t) { StepDegrees(sim, kApSelectedHeading, 1.0); }},
      {65880, "HEADING_DOWN", "107 -= 1 degree, wrapping 0-359",
       [](Sim& sim, uint32_t) { StepDegrees(sim, kApSelectedHeading, -1.0); }},
      {65663, "COURSE_UP", "45 += 1 degree (course), wrapping 0-359",
       [](Sim& sim, uint32_t) { StepDegrees(sim, kCourse, 1.0); }},
      {65662, "COURSE_DOWN", "45 -= 1 degree (course), wrapping 0-359",
       [](Sim& sim, uint32_t) { StepDegrees(sim, kCourse, -1.0); }},
      {65798, "HEADING_HOLD_TOGGLE", "toggles 106 (heading hold)", ToggleMode<kApHeadingHold>},
      {65729, "TRACK_HOLD_TOGGLE", "toggles 105 (track hold, the heading dot in TRK FPA)", ToggleMode<kApTrackHold>},
      {66124, "ALTITUDE_SET", "109 := value, a signed 32-bit number of feet",
       [](Sim& sim, uint32_t value) {
         sim.vars.Set(kApSelectedAltitude, static_cast<double>(static_cast<int32_t>(value)));
       }},
  };
}
