// A test bed with the engine and warning display and the master lights on
// the panel, the aircraft parked with its engines running, and short ways to
// read the left and right lines and the two lamps.
#pragma once

#include <string>
#include <vector>

#include "test_bed.h"

namespace ewd {
// The E/WD's elements by name (frame/element_names.h).
constexpr const char* kPercentage = "percentage", *kThrustMode = "thrust mode",
                      *kSelectedConfig = "selected config", *kActualConfig = "actual config";
constexpr const char* kFuelOnBoard = "fuel on board";
// Engines 1 to 4.
inline std::string FuelFlow(int engine) { return "fuel flow " + std::to_string(engine); }
inline std::string N2(int engine) { return "N2 " + std::to_string(engine); }
inline std::string EgtNeedle(int engine) { return "EGT needle " + std::to_string(engine); }
inline std::string LeverMarker(int engine) { return "lever marker " + std::to_string(engine); }
inline std::string N1Needle(int engine) { return "N1 needle " + std::to_string(engine); }
inline std::string EgtReadout(int engine) { return "EGT readout " + std::to_string(engine); }
inline std::string N1Readout(int engine) { return "N1 readout " + std::to_string(engine); }
inline std::string Reverser(int engine) { return "reverser " + std::to_string(engine); }
// The "Warnings" lights.
constexpr const char* kWarnLight = "MASTER WARN light", *kCautionLight = "MASTER CAUT light";
using colours::kAmber, colours::kCyan, colours::kGreen, colours::kRed, colours::kWhite, colours::kYellow;
}  // namespace ewd

struct EwdBed : TestBed {
  // With `cues`, the panel that loads the sound table is placed first.
  explicit EwdBed(std::optional<std::string> parameters = std::nullopt, bool cues = false) {
    if (cues) Place("Autopilot2");
    // The rules' cases start from a retracted gear; the aircraft model starts
    // parked with it down and locked.
    for (uint32_t leg : {tokens::kGearCentre, tokens::kGearLeft, tokens::kGearRight}) Set(leg, 0.0);
    Place("E/WD", std::move(parameters));
    Place("Warnings");
    EnginesRunning();
  }

  int Warn() { return View("Warnings", ewd::kWarnLight).picture; }
  int Caution() { return View("Warnings", ewd::kCautionLight).picture; }
  // Airborne with a wing far from the stall, whatever the model makes of
  // the speed the test pins.
  void InFlight() {
    Set(tokens::kOnGround, 0.0);
    Set(tokens::kStallMargin, 65535.0);
    Set(tokens::kStall, 0.0);
  }

};
