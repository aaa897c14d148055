// The autopilot flying the aircraft model (as the browser cockpit lets it):
// the engaged modes set the flight's targets; without leave, or disengaged,
// the autopilot flies nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "host/sim/sim.h"

namespace {
constexpr double kCycle = 1.0 / 18.0;
constexpr uint32_t kHeading = 81;

void Fly(Sim& sim, double seconds) {
  for (int i = 0; i < static_cast<int>(std::lround(seconds * 18)); ++i) sim.Advance(kCycle);
}

// Airborne at 5000 ft, 250 kt, level, heading 265.
Sim Airborne(bool autopilot_flies) {
  Sim sim;
  sim.aircraft.autopilot_flies = autopilot_flies;
  sim.aircraft.altitude_ft = 5000.0;
  sim.aircraft.ias_kt = sim.aircraft.target_ias_kt = 250.0;
  sim.vars.Set(tokens::kApEngaged, 1.0);
  Fly(sim, 1.0);
  return sim;
}
}  // namespace

TEST(AutopilotFlight, AltitudeHoldClimbsToTheSelectedAltitudeAndLevelsOff) {
  Sim sim = Airborne(true);
  sim.vars.Set(tokens::kApSelectedAltitude, 9000.0);
  sim.vars.Set(tokens::kApSelectedVs, 2000.0);
  sim.vars.Set(tokens::kApAltitudeHold, 1.0);
  Fly(sim, 30.0);
  EXPECT_NEAR(sim.vars.Get(tokens::kVerticalSpeed), 2000.0, 1.0);
  Fly(sim, 240.0);
  EXPECT_NEAR(sim.vars.Get(tokens::kIndicatedAltitude), 9000.0, 5.0);
  EXPECT_NEAR(sim.vars.Get(tokens::kVerticalSpeed), 0.0, 15.0);
  // Down again at the default rate when no vertical speed is selected.
  sim.vars.Set(tokens::kApSelectedVs, 0.0);
  sim.vars.Set(tokens::kApSelectedAltitude, 4000.0);
  Fly(sim, 30.0);
  EXPECT_NEAR(sim.vars.Get(tokens::kVerticalSpeed), -1500.0, 1.0);
}

TEST(AutopilotFlight, SelectedVerticalSpeedCapturesTheSelectedAltitudeAhead) {
  // Climbing on the vertical-speed knob alone towards 7000 ft: levelled there.
  Sim sim = Airborne(true);
  sim.vars.Set(tokens::kApSelectedAltitude, 7000.0);
  sim.vars.Set(tokens::kApSelectedVs, 1800.0);
  Fly(sim, 20.0);
  EXPECT_NEAR(sim.vars.Get(tokens::kVerticalSpeed), 1800.0, 1.0);
  Fly(sim, 200.0);
  EXPECT_NEAR(sim.vars.Get(tokens::kIndicatedAltitude), 7000.0, 1.0);
  EXPECT_NEAR(sim.vars.Get(tokens::kVerticalSpeed), 0.0, 5.0);
  EXPECT_EQ(sim.vars.Get(tokens::kApAltitudeHold), 1.0) << "the capture shows the hold";
  // Out of the hold, a selected altitude far behind does not hold the
  // vertical speed back.
  sim.vars.Set(tokens::kApAltitudeHold, 0.0);
  sim.vars.Set(tokens::kApSelectedAltitude, 3000.0);
  Fly(sim, 30.0);
  EXPECT_NEAR(sim.vars.Get(tokens::kVerticalSpeed), 1800.0, 1.0);
}

TEST(AutopilotFlight, SpeedMachHeadingAndLevelModesSetTheTargets) {
  {
    Sim sim = Airborne(true);
    sim.vars.Set(tokens::kApSelectedSpeed, 280.0);
    sim.vars.Set(tokens::kApSpeedHold, 1.0);
    Fly(sim, 0.1);
    EXPECT_EQ(sim.aircraft.target_ias_kt, 280.0);
    // Mach hold wins: 0.60 at 5000 ft is about 340 kt true, 308 indicated here.
    sim.vars.Set(tokens::kApSelectedMach, 0.60);
    sim.vars.Set(tokens::kApMachHold, 1.0);
    Fly(sim, 0.1);
    EXPECT_NEAR(sim.aircraft.target_ias_kt * (1.0 + 0.02 * 5.0), 0.60 * 661.47 * std::sqrt((288.15 - 9.906) / 288.15),
                1.0);
  }
  {
    Sim sim = Airborne(true);
    sim.vars.Set(tokens::kApSelectedHeading, 300.0);
    sim.vars.Set(tokens::kApHeadingHold, 1.0);
    Fly(sim, 60.0);
    EXPECT_NEAR(sim.vars.Get(kHeading), 300.0, 0.5);
  }
  {
    Sim sim = Airborne(true);
    sim.aircraft.target_vs_fpm = 1200.0;
    sim.vars.Set(tokens::kApLevel, 1.0);
    Fly(sim, 5.0);
    EXPECT_EQ(sim.aircraft.target_vs_fpm, 0.0);
    EXPECT_NEAR(sim.vars.Get(tokens::kVerticalSpeed), 0.0, 1e-9);
  }
}

TEST(AutopilotFlight, FliesNothingWithoutLeaveOrDisengaged) {
  for (const bool flies : {false, true}) {
    Sim sim = Airborne(flies);
    if (flies) sim.vars.Set(tokens::kApEngaged, 0.0);
    sim.vars.Set(tokens::kApSelectedAltitude, 9000.0);
    sim.vars.Set(tokens::kApAltitudeHold, 1.0);
    sim.vars.Set(tokens::kApSelectedSpeed, 300.0);
    sim.vars.Set(tokens::kApSpeedHold, 1.0);
    Fly(sim, 10.0);
    EXPECT_EQ(sim.aircraft.target_vs_fpm, 0.0) << flies;
    EXPECT_EQ(sim.aircraft.target_ias_kt, 250.0) << flies;
    EXPECT_NEAR(sim.vars.Get(tokens::kIndicatedAltitude), 5000.0, 1e-6) << flies;
  }
}

// The track mode steers to the course; a selected value that is no number
// (a broken simulator's) leaves the target where it was, and the vertical
// speed knob alone flies a selected altitude that is no number as it is.
TEST(AutopilotFlight, TrackModeAndSelectionsThatAreNoNumber) {
  {
    Sim sim = Airborne(true);
    sim.vars.Set(tokens::kCourse, 123.0);
    sim.vars.Set(tokens::kApTrackHold, 1.0);
    Fly(sim, 0.1);
    EXPECT_EQ(sim.aircraft.target_heading_deg, 123.0);
  }
  {
    Sim sim = Airborne(true);
    sim.aircraft.target_vs_fpm = 700.0;
    sim.vars.Set(tokens::kApSelectedSpeed, std::nan(""));
    sim.vars.Set(tokens::kAutothrottle, 1.0);
    sim.vars.Set(tokens::kApSelectedAltitude, std::nan(""));
    sim.vars.Set(tokens::kApSelectedVs, std::nan(""));
    sim.vars.Set(tokens::kApAltitudeHold, 1.0);
    sim.Advance(kCycle);
    EXPECT_EQ(sim.aircraft.target_ias_kt, 250.0);
    EXPECT_EQ(sim.aircraft.target_vs_fpm, 700.0) << "no altitude to go to";
  }
  {
    Sim sim = Airborne(true);
    sim.vars.Set(tokens::kApSelectedAltitude, std::nan(""));
    sim.vars.Set(tokens::kApSelectedVs, -900.0);
    sim.Advance(kCycle);
    EXPECT_EQ(sim.aircraft.target_vs_fpm, -900.0);
    EXPECT_EQ(sim.vars.Get(tokens::kApAltitudeHold), 0.0) << "nothing captured";
  }
}
