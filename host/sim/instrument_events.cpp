// Events of the radios, the transponder, the clock and the light switches.
#include <cmath>

#include "host/sim/systems.h"

namespace {
using namespace tokens;

// The signed cast keeps the word as a 32-bit integer value, so one with bit 31 set is stored
// negative: 0xFFFFFFFF becomes -1, not 4294967295.
void SetWord(Sim& sim, uint32_t token, uint32_t word) {
  sim.vars.Set(token, static_cast<double>(static_cast<int32_t>(word)));
}

// The ADF words from the panel's four digits (hundreds, tens, units,
// tenths); `thousand` gives the thousands digit.
void SetAdf(Sim& sim, uint32_t value, uint32_t thousand) {
  // For 350.5 kHz the panel sends 0x3505: the shift drops the tenths and leaves 0x350 here.
  SetWord(sim, kAdfActive, (value >> 4) & 0xFFF);
  // The thousands digit goes to bits 8-11 and the tenths to bits 0-3, so 0x3505 gives 0x005 below
  // 1000 kHz and 0x105 for 1350.5 kHz.
  SetWord(sim, kAdfExtension, thousand << 8 | (value & 0xF));
}

// One digit of the code up by one, 0 to 7 and round again, without a carry
// into the next digit.
void StepCodeDigit(Sim& sim, int shift) {
  // The shift is the digit's lowest bit, a multiple of four: 0 for the units up to 12 for the
  // thousands.
  const uint32_t code = Word(sim.vars, kTransponderCode);
  const uint32_t digit = (code >> shift) & 0xF;
  // An 8 or 9, which is no transponder digit, also goes back to 0.
  const uint32_t next = digit >= 7 ? 0 : digit + 1;
  // Clearing the four bits first keeps the other digits: 0x2700 with shift 8 has a 7 there and
  // becomes 0x2000, the thousands still 2.
  SetWord(sim, kTransponderCode, (code & ~(0xFu << shift)) | next << shift);
}

// The clock as seconds of the day, whole hours and minutes in 3 and 4, the
// rest in 5.
double ClockSeconds(const Sim& sim) {
  const double h = sim.vars.Get(kClockHour), m = sim.vars.Get(kClockMinute), s = sim.vars.Get(kClockSecond);
  // Fractions of an hour or minute are dropped, so that they do not count again on top of the
  // smaller units.
  const double t = std::trunc(h) * 3600.0 + std::trunc(m) * 60.0 + s;
  // One infinite or not-a-number part spoils the whole sum, and the clock then counts from
  // midnight.
  return std::isfinite(t) ? t : 0.0;
}

// Works on the whole day in seconds, so carry and borrow need no cases of their own, and the
// seconds of the minute survive the step.
void StepClockMinutes(Sim& sim, double minutes) {
  const double day = 86400.0;
  double t = std::fmod(ClockSeconds(sim) + minutes * 60.0, day);
  // fmod keeps the sign of its first argument: one minute back from 00:00:30 gives -30, which
  // becomes 86370, or 23:59:30.
  if (t < 0) t += day;
  sim.vars.Set(kClockHour, std::floor(t / 3600.0));
  sim.vars.Set(kClockMinute, std::floor(std::fmod(t, 3600.0) / 60.0));
  sim.vars.Set(kClockSecond, std::fmod(t, 60.0));
}

// Doubles or halves the rate within 0.25 to 128; a rate that is not a
// positive number starts again from real time.
void ScaleSimulationRate(Sim& sim, double factor) {
  double rate = sim.vars.Get(kSimulationRate);
  // The negated test also catches not a number, for which every comparison is false; infinity
  // needs the second check.
  if (!(rate > 0.0) || !std::isfinite(rate)) rate = 1.0;
  rate *= factor;
  // The limits apply after the scaling, so a step at the end of the range stays there: 128 doubled
  // is 256 and comes back to 128.
  if (rate < kSimulationRateLowest) rate = kSimulationRateLowest;
  if (rate > kSimulationRateHighest) rate = kSimulationRateHighest;
  sim.vars.Set(kSimulationRate, rate);
}

// Fills the apply column for the SEL events, which change no variable.
void Logged(Sim&, uint32_t) {}
}  // namespace

// The handlers capture nothing, because EventRow holds a plain function pointer; whatever sets one
// row apart, such as a digit's shift or a factor, is written into its lambda. They write with Set
// rather than SetModel, so an event also changes a pinned variable.
std::vector<EventRow> InstrumentEvents() {
  return {
      {events::kComActiveSet, "COM_ACTIVE_SET", "23 := value (BCD word)",
       [](Sim& sim, uint32_t value) { SetWord(sim, kComActive, value); }},
      {events::kNav1ActiveSet, "NAV1_ACTIVE_SET", "24 := value (BCD word)",
       [](Sim& sim, uint32_t value) { SetWord(sim, kNav1Active, value); }},
      {events::kNav2ActiveSet, "NAV2_ACTIVE_SET", "27 := value (BCD word)",
       [](Sim& sim, uint32_t value) { SetWord(sim, kNav2Active, value); }},
      {events::kAdfActiveSet, "ADF_ACTIVE_SET", "16 := (value >> 4) & 0xFFF; 18 := value & 0xF (below 1000 kHz)",
       [](Sim& sim, uint32_t value) { SetAdf(sim, value, 0); }},
      {events::kAdfActiveSet1000, "ADF_ACTIVE_SET_1000", "16 := (value >> 4) & 0xFFF; 18 := 0x100 | (value & 0xF) (1000 kHz and up)",
       [](Sim& sim, uint32_t value) { SetAdf(sim, value, 1); }},
      {events::kAdfSel, "ADF_SEL", "logged: the new SEL flag of the ADF", Logged},
      {events::kNav1Sel, "NAV1_SEL", "logged: the new SEL flag of NAV1", Logged},
      {events::kNav2Sel, "NAV2_SEL", "logged: the new SEL flag of NAV2", Logged},
      {events::kAvionicsPowerToggle, "AVIONICS_POWER_TOGGLE", "740 := 1 - 740",
       [](Sim& sim, uint32_t) { Toggle(sim.vars, kAvionicsPower); }},
      {events::kXpndrThousandsStep, "XPNDR_THOUSANDS_STEP", "thousands digit of 38 up one, 7 to 0, no carry",
       [](Sim& sim, uint32_t) { StepCodeDigit(sim, 12); }},
      {events::kXpndrHundredsStep, "XPNDR_HUNDREDS_STEP", "hundreds digit of 38 up one, 7 to 0, no carry",
       [](Sim& sim, uint32_t) { StepCodeDigit(sim, 8); }},
      {events::kXpndrTensStep, "XPNDR_TENS_STEP", "tens digit of 38 up one, 7 to 0, no carry",
       [](Sim& sim, uint32_t) { StepCodeDigit(sim, 4); }},
      {events::kXpndrUnitsStep, "XPNDR_UNITS_STEP", "units digit of 38 up one, 7 to 0, no carry",
       [](Sim& sim, uint32_t) { StepCodeDigit(sim, 0); }},
      {events::kClockMinuteUp, "CLOCK_MINUTE_UP", "clock (3 hours, 4 minutes) one minute later, carrying, round the day",
       [](Sim& sim, uint32_t) { StepClockMinutes(sim, 1.0); }},
      {events::kClockMinuteDown, "CLOCK_MINUTE_DOWN", "clock one minute earlier, borrowing, round the day",
       [](Sim& sim, uint32_t) { StepClockMinutes(sim, -1.0); }},
      {events::kSimRateDouble, "SIM_RATE_DOUBLE", "336 := 336 x 2, at most 128",
       [](Sim& sim, uint32_t) { ScaleSimulationRate(sim, 2.0); }},
      {events::kSimRateHalve, "SIM_RATE_HALVE", "336 := 336 / 2, at least 0.25",
       [](Sim& sim, uint32_t) { ScaleSimulationRate(sim, 0.5); }},
      {events::kLandingLightsToggle, "LANDING_LIGHTS_TOGGLE", "14 := 0 or 1, the other way",
       [](Sim& sim, uint32_t) { Toggle(sim.vars, kLightsLanding); }},
      {events::kNavLightsToggle, "NAV_LIGHTS_TOGGLE", "619 := 0 or 1, the other way",
       [](Sim& sim, uint32_t) { Toggle(sim.vars, kLightsNav); }},
      {events::kStrobeLightsToggle, "STROBE_LIGHTS_TOGGLE", "11 := 0 or 1, the other way",
       [](Sim& sim, uint32_t) { Toggle(sim.vars, kLightsStrobe); }},
      {events::kPanelLightsToggle, "PANEL_LIGHTS_TOGGLE", "10 := 0 or 1, the other way",
       [](Sim& sim, uint32_t) { Toggle(sim.vars, kLightsPanel); }},
  };
}
