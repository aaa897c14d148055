// A test bed with the engine and warning display and the master lights on
// the panel, the aircraft parked with its engines running, and short ways to
// read the left and right lines and the two lamps.
#pragma once

#include <string>
#include <vector>

#include "test_bed.h"

namespace ewd {
// Drawing order of the E/WD's elements.
constexpr int kPercentage = 1, kThrustMode = 2, kSelectedConfig = 3, kActualConfig = 4;
constexpr int kFuelOnBoard = 15;
// Engines 1 to 4.
constexpr int FuelFlow(int engine) { return 20 - engine; }
constexpr int N2(int engine) { return 24 - engine; }
constexpr int EgtNeedle(int engine) { return 28 - engine; }
constexpr int LeverMarker(int engine) { return 32 - engine; }
constexpr int N1Needle(int engine) { return 36 - engine; }
constexpr int EgtReadout(int engine) { return 40 - engine; }
constexpr int N1Readout(int engine) { return 44 - engine; }
constexpr int Reverser(int engine) { return 48 - engine; }
// The "Warnings" lights.
constexpr int kWarnLight = 1, kCautionLight = 2;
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
