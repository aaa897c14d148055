// "E/WD", upper half: the engine indications, the fuel on board, the thrust
// mode with its percentage, and the slat and flap configuration.
//
// The crew sees per engine an N1 dial with the thrust-lever marker, an EGT
// dial, digital N1, EGT, N2 and fuel flow (green, amber or red past their
// limits) and a REV flag; at the top the thrust mode (TOGA, CLB, FLX, MCT, or
// IDLE, which blinks for five cycles when the levers come back) and a blue
// percentage; the fuel on board in kilograms; the actual (green) and selected
// (blue) slat and flap configuration.
//
// Reads (element slots): N1 624/643/662/681, N2 625/644/663/682, EGT
// 567/577/587/597 (Rankine), fuel flow 638/657/676/695 (lb/h), reversers
// 641/660/679/698, throttle levers 558/568/578/588, tanks 303-305 (US gal),
// flap handle 328 and position 329, 608 (16384 = 100 %), 1.
// Cells: TakeoffMode (read), IdleBlinkCount, IdleBlinkCycles; the markers
// advance the power-up screen.
#include "ecam_upper/ewd.h"
#include "frame/cells.h"
#include "frame/elements.h"
#include "frame/numeric.h"
#include "frame/units.h"

constexpr double kEngineSpeedLimit = 100.0;   // percent
constexpr double kRankineToFahrenheit = 459.67;
constexpr double kFahrenheitZeroCelsius = 32.0;
constexpr double kCelsiusPerFahrenheit = 0.5555555555555556;
constexpr double kKgPerLb = 0.4536;
constexpr double kFuelFlowMaxShown = 9999.0;  // kg/h
constexpr double kFuelRed = 1000.0;           // kg
constexpr double kFuelAmber = 3000.0;         // kg
constexpr double kReverserShown = 0.1;
constexpr double kFullScale = 16384.0;
constexpr double kHandleTolerance = 5.0;
constexpr double kLeverClimb = 0.9;
constexpr double kLeverFlex = 0.5;
constexpr double kLeverMaxContinuous = 0.05;
constexpr int32_t kIdleBlinkPeriod = 9;
constexpr int32_t kIdleBlinkShown = 4;
constexpr int32_t kIdleBlinkCyclesMax = 5;

int32_t IdleBlinkCount = 0;
int32_t IdleBlinkCycles = 0;

double FuelOnBoardKg(double tank1, double tank2, double tank3) {
  return (tank1 + tank2 + tank3) * kKilogramsPerUsGallon;
}

double EngineSpeedReadout(ElementHeader* element) {
  StringElement* readout = As<StringElement>(element);
  const double v = readout->slots[0].value;
  WriteText(readout, "%03d", SaturateInt(v));
  readout->colour = v > kEngineSpeedLimit ? kColourAmber : kColourGreen;
  return v;
}

double EgtReadout(ElementHeader* element) {
  StringElement* readout = As<StringElement>(element);
  const double c =
      (readout->slots[0].value - kRankineToFahrenheit - kFahrenheitZeroCelsius) * kCelsiusPerFahrenheit;
  WriteText(readout, "%03d", SaturateInt(c));
  return c;
}

double FuelFlowReadout(ElementHeader* element) {
  StringElement* readout = As<StringElement>(element);
  const double f = readout->slots[0].value * kKgPerLb;
  if (f > kFuelFlowMaxShown) {
    SetText(readout, "9999");
    readout->colour = kColourRed;
  } else {
    WriteText(readout, "%04d", SaturateInt(f));
    readout->colour = kColourGreen;
  }
  return f;
}

double FuelOnBoardReadout(ElementHeader* element) {
  StringElement* readout = As<StringElement>(element);
  const double q = FuelOnBoardKg(readout->slots[0].value, readout->slots[1].value, readout->slots[2].value);
  if (q < kFuelRed) readout->colour = kColourRed;
  else if (q < kFuelAmber) readout->colour = kColourAmber;
  else readout->colour = kColourGreen;
  WriteText(readout, "%06d", SaturateInt(q));
  return q;
}

// The marker stands at the lever position on the 0 to 100 N1 scale.
double ThrustLeverMarker(ElementHeader* element) {
  if (LeadsCycle(EwdCycle, element)) PowerUpTick();
  return As<Needle>(element)->var.value * 100.0;
}

double ReverserFlag(ElementHeader* element) {
  return As<Icon>(element)->var.value > kReverserShown ? 1.0 : 0.0;
}

double ActualConfiguration(ElementHeader* element) {
  const double x = As<Icon>(element)->var.value;
  for (int j = kFlapStepCount - 1; j >= 1; --j) {
    if (x >= FlapStep[j]) return j;
  }
  return 0.0;
}

double SelectedConfiguration(ElementHeader* element) {
  const double h = As<Icon>(element)->var.value;
  for (int j = kFlapStepCount - 1; j >= 1; --j) {
    if (h >= HandleStep[j] - kHandleTolerance) return j;
  }
  return 0.0;
}

double PercentageReadout(ElementHeader* element) {
  StringElement* readout = As<StringElement>(element);
  const double p = readout->slots[0].value / kFullScale * 100.0;
  WriteText(readout, "%03d", SaturateInt(p));
  return p;
}

static void ShowMode(StringElement* readout, const char* mode) {
  SetText(readout, mode);
  IdleBlinkCount = 0;
  IdleBlinkCycles = 0;
}

// At idle "IDLE" blinks for five cycles of nine updates (shown on four),
// then stays. The leading copy counts; every copy shows the count.
static void ShowIdle(StringElement* readout, bool leads) {
  if (leads) {
    if (IdleBlinkCycles >= kIdleBlinkCyclesMax) {
      IdleBlinkCount = 0;
    } else if (++IdleBlinkCount >= kIdleBlinkPeriod) {
      IdleBlinkCount = 0;
      ++IdleBlinkCycles;
    }
  }
  SetText(readout, IdleBlinkCount < kIdleBlinkShown ? "IDLE" : "");
}

double ThrustModeReadout(ElementHeader* element) {
  const bool leads = LeadsCycle(EwdCycle, element);
  StringElement* readout = As<StringElement>(element);
  const double lever1 = readout->slots[1].value;
  const double lever2 = readout->slots[2].value;
  const double m = lever1 > lever2 ? lever1 : lever2;
  if (TakeoffMode != 0) ShowMode(readout, "TOGA");
  else if (m > kLeverClimb) ShowMode(readout, "CLB");
  else if (m > kLeverFlex) ShowMode(readout, "FLX");
  else if (m > kLeverMaxContinuous) ShowMode(readout, "MCT");
  else ShowIdle(readout, leads);
  return readout->slots[0].value;
}
