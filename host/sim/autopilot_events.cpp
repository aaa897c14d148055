// Events of the flight control unit's panels: the altimeter setting, and the
// autopilot's modes and targets. Mode events toggle their mode variable;
// target events step the target within the range a real autopilot offers
// (heading and course wrap round 0-359).
#include <algorithm>
#include <cmath>

#include "host/sim/systems.h"

namespace {
// Only the step events apply these limits; the starting selections are written directly.
constexpr double kSpeedMinKt = 100.0, kSpeedMaxKt = 399.0;
constexpr double kMachMin = 0.10, kMachMax = 0.99;
constexpr double kVsLimitFpm = 6000.0;

// Derives at once, so the inches of mercury and the indicated altitude agree with the new setting
// before the next cycle runs.
void StepSetting(Sim& sim, double hpa) {
  sim.vars.Set(tokens::kBaroHpa, sim.vars.Get(tokens::kBaroHpa) + hpa);
  sim.Derive();
}

// The limit applies after the step, so a selection outside the range jumps to the nearest bound: 0
// kt stepped up by 1 becomes 100, and 399 stepped up stays 399.
void StepClamped(Sim& sim, uint32_t token, double step, double low, double high) {
  sim.vars.Set(token, std::clamp(sim.vars.Get(token) + step, low, high));
}

// Whole degrees, 0 to 359.
void StepDegrees(Sim& sim, uint32_t token, double step) {
  // The fraction is dropped before stepping, so 359.6 up by 1 becomes 360 and wraps to 0.
  double v = std::fmod(std::trunc(sim.vars.Get(token)) + step, 360.0);
  // An infinite or NaN variable makes fmod return NaN; starting again from 0 keeps the selection
  // usable.
  if (std::isnan(v)) v = 0.0;
  // fmod keeps the sign of its first operand, so 0 down by 1 arrives here as -1 and becomes 359.
  if (v < 0) v += 360.0;
  sim.vars.Set(token, v);
}

// Hundredths, so that repeated steps do not drift.
void StepMach(Sim& sim, double step) {
  // 0.01 has no exact binary form, so the sum is rounded back to a whole hundredth before it is
  // stored. Both limits are whole hundredths themselves, so rounding can't push the result past
  // them.
  const double v = std::clamp(sim.vars.Get(tokens::kApSelectedMach) + step, kMachMin, kMachMax);
  sim.vars.Set(tokens::kApSelectedMach, std::round(v * 100.0) / 100.0);
}

// Taking the token as a template argument gives each mode a plain function with the signature a
// row needs; the event's value is ignored.
template <uint32_t Token>
void ToggleMode(Sim& sim, uint32_t) {
  // Only this mode's token is passed, so turning one mode on does not turn a rival off. Where
  // modes compete, the autopilot flight step decides by precedence: Mach hold before speed hold,
  // heading hold before track hold, level before altitude hold.
  Toggle(sim.vars, Token);
}
}  // namespace

std::vector<EventRow> AutopilotEvents() {
  using namespace tokens;
  // Each row pairs an event id with its name, a description and the function ApplyEvent runs. The
  // rows that change variables directly use Set rather than SetModel, so a crew action changes
  // even a pinned variable. A row that is logged only still needs a function to call, so it has an
  // empty one.
  return {
      {events::kBaroSettingUp, "BARO_SETTING_UP", "75 += 1 hPa; 76 and 74 follow",
       [](Sim& sim, uint32_t) { StepSetting(sim, 1.0); }},
      {events::kBaroSettingDown, "BARO_SETTING_DOWN", "75 -= 1 hPa; 76 and 74 follow",
       [](Sim& sim, uint32_t) { StepSetting(sim, -1.0); }},
      {events::kBaroSettingSet, "BARO_SETTING_SET", "75 := value / 16 (sixteenths of a hPa); 76 and 74 follow",
       [](Sim& sim, uint32_t value) {
         // Converting before dividing keeps the sixteenths: 16212 gives 1013.25, where integer
         // division would give 1013.
         sim.vars.Set(tokens::kBaroHpa, static_cast<double>(value) / 16.0);
         sim.Derive();
       }},
      {events::kApToggle, "AP_TOGGLE", "toggles 103 (autopilot engaged)", ToggleMode<kApEngaged>},
      {events::kGpsModeToggle, "GPS_MODE_TOGGLE", "toggles 848 (GPS guidance mode)", ToggleMode<kGpsMode>},
      {events::kGpsModeLeft, "GPS_MODE_LEFT", "logged only", [](Sim&, uint32_t) {}},
      {events::kAthrToggle, "ATHR_TOGGLE", "toggles 123 (autothrottle engaged)", ToggleMode<kAutothrottle>},
      {events::kLocToggle, "LOC_TOGGLE", "toggles 112 (LOC)", ToggleMode<kApLocaliser>},
      {events::kApprToggle, "APPR_TOGGLE", "toggles 111 (APPR)", ToggleMode<kApApproach>},
      {events::kLvlToggle, "LVL_TOGGLE", "toggles 104 (LVL)", ToggleMode<kApLevel>},
      {events::kVsLevelOff, "VS_LEVEL_OFF", "120 := 0 (selected vertical speed)",
       [](Sim& sim, uint32_t) { sim.vars.Set(kApSelectedVs, 0.0); }},
      {events::kVsUp, "VS_UP", "120 += 100 fpm, at most +6000",
       [](Sim& sim, uint32_t) { StepClamped(sim, kApSelectedVs, 100.0, -kVsLimitFpm, kVsLimitFpm); }},
      {events::kVsDown, "VS_DOWN", "120 -= 100 fpm, at least -6000",
       [](Sim& sim, uint32_t) { StepClamped(sim, kApSelectedVs, -100.0, -kVsLimitFpm, kVsLimitFpm); }},
      {events::kAltHoldToggle, "ALT_HOLD_TOGGLE", "toggles 108 (altitude hold)", ToggleMode<kApAltitudeHold>},
      {events::kSpeedUp, "SPEED_UP", "116 += 1 kt, at most 399",
       [](Sim& sim, uint32_t) { StepClamped(sim, kApSelectedSpeed, 1.0, kSpeedMinKt, kSpeedMaxKt); }},
      {events::kSpeedDown, "SPEED_DOWN", "116 -= 1 kt, at least 100",
       [](Sim& sim, uint32_t) { StepClamped(sim, kApSelectedSpeed, -1.0, kSpeedMinKt, kSpeedMaxKt); }},
      {events::kMachUp, "MACH_UP", "118 += 0.01, at most 0.99", [](Sim& sim, uint32_t) { StepMach(sim, 0.01); }},
      {events::kMachDown, "MACH_DOWN", "118 -= 0.01, at least 0.10", [](Sim& sim, uint32_t) { StepMach(sim, -0.01); }},
      {events::kSpeedHoldToggle, "SPEED_HOLD_TOGGLE", "toggles 115 (speed hold)", ToggleMode<kApSpeedHold>},
      {events::kMachHoldToggle, "MACH_HOLD_TOGGLE", "toggles 117 (Mach hold)", ToggleMode<kApMachHold>},
      {events::kHeadingUp, "HEADING_UP", "107 += 1 degree, wrapping 0-359",
       [](Sim& sim, uint32_t) { StepDegrees(sim, kApSelectedHeading, 1.0); }},
      {events::kHeadingDown, "HEADING_DOWN", "107 -= 1 degree, wrapping 0-359",
       [](Sim& sim, uint32_t) { StepDegrees(sim, kApSelectedHeading, -1.0); }},
      {events::kCourseUp, "COURSE_UP", "45 += 1 degree (course), wrapping 0-359",
       [](Sim& sim, uint32_t) { StepDegrees(sim, kCourse, 1.0); }},
      {events::kCourseDown, "COURSE_DOWN", "45 -= 1 degree (course), wrapping 0-359",
       [](Sim& sim, uint32_t) { StepDegrees(sim, kCourse, -1.0); }},
      {events::kHeadingHoldToggle, "HEADING_HOLD_TOGGLE", "toggles 106 (heading hold)", ToggleMode<kApHeadingHold>},
      {events::kTrackHoldToggle, "TRACK_HOLD_TOGGLE", "toggles 105 (track hold, the heading dot in TRK FPA)", ToggleMode<kApTrackHold>},
      {events::kAltitudeSet, "ALTITUDE_SET", "109 := value, a signed 32-bit number of feet",
       [](Sim& sim, uint32_t value) {
         // The value arrives unsigned, so it must become a signed integer before it becomes a
         // double: 4294967196 then reads as -100 ft instead of over four billion.
         sim.vars.Set(kApSelectedAltitude, static_cast<double>(static_cast<int32_t>(value)));
       }},
  };
}
