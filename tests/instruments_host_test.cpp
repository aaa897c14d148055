// The host's side of the radios, standby instruments and lights: the event
// table and the aircraft model, driven without a module.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "host/sim/sim.h"

namespace {
using namespace tokens;

// Drives a bare Sim without a gauge module, from two sides. The event tests call ApplyEvent and
// read the result from sim.vars straight away, with no time step between. The model tests change
// variables, aircraft fields or targets and then advance time, because the results they read come
// from the step. Time moves in cycles of 1/18 s, singly through Advance or in bulk through Fly.
// Each test builds its own Sim, so nothing carries over between tests, but the steps inside a test
// build on one another.
constexpr double kCycle = 1.0 / 18.0;

// Variables are stored as doubles; reading radio words back as integers lets them be compared with
// hex constants digit by digit.
int32_t Word(const Sim& sim, uint32_t token) { return StoredInt(sim.vars.Get(token)); }
void SetWord(Sim& sim, uint32_t token, int32_t word) { sim.vars.Set(token, static_cast<double>(word)); }

void Fly(Sim& sim, double seconds) {
  // Rounds instead of truncating: a product such as 15.0556 * 18 may land just under 271, and
  // truncation would then lose a cycle.
  for (int i = 0; i < static_cast<int>(std::lround(seconds * 18)); ++i) sim.Advance(kCycle);
}

TEST(InstrumentsEvents, RadioWordsGoToTheirVariables) {
  Sim sim;
  ApplyEvent(sim, events::kComActiveSet, 0x1802);
  ApplyEvent(sim, events::kNav1ActiveSet, 0x0850);
  ApplyEvent(sim, events::kNav2ActiveSet, 0x1795);
  EXPECT_EQ(Word(sim, kComActive), 0x1802);
  EXPECT_EQ(Word(sim, kNav1Active), 0x0850);
  EXPECT_EQ(Word(sim, kNav2Active), 0x1795);
  // The lowest hex digit goes to the extension (x) and the three above it to the main word (m):
  // 0x0125 gives 0x012 and 0x005. The 1000 event also sets 0x100 in the extension, so 0x2345 gives
  // 0x105. The rows share one Sim, so the last row also shows that the plain event clears that
  // 0x100 again.
  const struct {
    uint32_t event, value;
    int32_t m, x;
  } adf[] = {{events::kAdfActiveSet, 0x3500, 0x350, 0x000}, {events::kAdfActiveSet1000, 0x2345, 0x234, 0x105}, {events::kAdfActiveSet, 0x0125, 0x012, 0x005}};
  for (const auto& c : adf) {
    ApplyEvent(sim, c.event, c.value);
    EXPECT_EQ(Word(sim, kAdfActive), c.m) << std::hex << c.value;
    EXPECT_EQ(Word(sim, kAdfExtension), c.x) << std::hex << c.value;
  }
  // Still 0x012 from the last row above; the select events must be found in the table yet leave
  // this word alone.
  const double before = sim.vars.Get(kAdfActive);
  for (uint32_t sel : {events::kAdfSel, events::kNav1Sel, events::kNav2Sel}) {
    ASSERT_NE(FindEvent(sel), nullptr) << "listed, so the account can name it";
    ApplyEvent(sim, sel, 1);
  }
  EXPECT_EQ(sim.vars.Get(kAdfActive), before);
}

TEST(InstrumentsEvents, TogglesLeaveExactlyZeroOrOne) {
  const struct {
    uint32_t event, token;
  } toggles[] = {{events::kLandingLightsToggle, kLightsLanding}, {events::kNavLightsToggle, kLightsNav}, {events::kStrobeLightsToggle, kLightsStrobe}, {events::kPanelLightsToggle, kLightsPanel}, {events::kAvionicsPowerToggle, kAvionicsPower}};
  for (const auto& t : toggles) {
    Sim sim;
    EXPECT_EQ(sim.vars.Get(t.token), 0.0) << t.token << " off at load";
    ApplyEvent(sim, t.event, 0);
    EXPECT_EQ(sim.vars.Get(t.token), 1.0);
    ApplyEvent(sim, t.event, 0);
    EXPECT_EQ(sim.vars.Get(t.token), 0.0);
    // A toggle computed as 1 - x would leave 0.5 here, so the event has to test for zero and write
    // a whole 0 or 1.
    sim.vars.Set(t.token, 0.5);
    ApplyEvent(sim, t.event, 0);
    EXPECT_EQ(sim.vars.Get(t.token), 0.0) << "any non-zero value is on";
  }
}

TEST(InstrumentsEvents, ClockMinutesCarryAndBorrowRoundTheDay) {
  Sim sim;
  sim.vars.Set(kClockHour, 0);
  sim.vars.Set(kClockMinute, 0);
  sim.vars.Set(kClockSecond, 30);
  // Midnight is the double borrow: 0:00 goes back to 23:59, the minute borrowing from the hour and
  // the hour wrapping round the day.
  ApplyEvent(sim, events::kClockMinuteDown, 0);
  EXPECT_EQ(sim.vars.Get(kClockHour), 23.0);
  EXPECT_EQ(sim.vars.Get(kClockMinute), 59.0);
  EXPECT_EQ(sim.vars.Get(kClockSecond), 30.0) << "the seconds stay";
  // The first step carries 23:59 to 0:00, the second reaches 0:01.
  ApplyEvent(sim, events::kClockMinuteUp, 0);
  ApplyEvent(sim, events::kClockMinuteUp, 0);
  EXPECT_EQ(sim.vars.Get(kClockHour), 0.0);
  EXPECT_EQ(sim.vars.Get(kClockMinute), 1.0);
}

TEST(InstrumentsEvents, SimulationRateDoublesAndHalvesWithinItsLimits) {
  Sim sim;
  EXPECT_EQ(sim.vars.Get(kSimulationRate), 1.0);
  // Three halvings from 1 would give 0.125; the third is held at the lower limit of 0.25.
  ApplyEvent(sim, events::kSimRateHalve, 0);
  ApplyEvent(sim, events::kSimRateHalve, 0);
  ApplyEvent(sim, events::kSimRateHalve, 0);
  EXPECT_EQ(sim.vars.Get(kSimulationRate), 0.25);
  // Doubling 100 gives 200, which is cut to the upper limit of 128, so a rate off the powers of
  // two ends on the limit.
  sim.vars.Set(kSimulationRate, 100);
  ApplyEvent(sim, events::kSimRateDouble, 0);
  EXPECT_EQ(sim.vars.Get(kSimulationRate), 128.0);
  // NaN fails ordered comparisons, so a range check alone could let it through. It counts as 1
  // here and doubles to 2.
  sim.vars.Set(kSimulationRate, std::nan(""));
  ApplyEvent(sim, events::kSimRateDouble, 0);
  EXPECT_EQ(sim.vars.Get(kSimulationRate), 2.0) << "a rate that is no positive number starts from real time";
}

TEST(InstrumentsModel, ReceiversPickUpOnlyTheStationsTheyAreTunedTo) {
  Sim sim;
  sim.Advance(kCycle);
  // On the threshold, heading 265; the departure VOR/DME is 2 NM north and
  // 1 NM west.
  EXPECT_NEAR(sim.vars.Get(kDme1), std::sqrt(5.0), 1e-6);
  // The station's true bearing is atan2(east -1, north 2), about -26.57 degrees. Adding 360 and
  // taking off the heading of 265 leaves about 68.43, the bearing relative to the nose; fmod keeps
  // it below 360.
  EXPECT_NEAR(sim.vars.Get(kVor1Bearing), std::fmod(std::atan2(-1.0, 2.0) * 180 / std::numbers::pi + 360 - 265, 360), 1e-6);
  EXPECT_LT(sim.vars.Get(kDme2), 0) << "NAV2 is tuned to no station";
  EXPECT_EQ(sim.vars.Get(kVor2Bearing), 90.0) << "its needle parks at 3 o'clock";
  EXPECT_GE(sim.vars.Get(kAdfBearing), 0.0) << "the departure NDB";
  EXPECT_LT(sim.vars.Get(kAdfBearing), 360.0);
  // A word that matches no station turns the distance negative, the sign for no reception, once
  // the next step has run.
  SetWord(sim, kNav1Active, 0x1200);
  sim.Advance(kCycle);
  EXPECT_LT(sim.vars.Get(kDme1), 0);
  SetWord(sim, kAdfActive, 0x123);
  sim.Advance(kCycle);
  EXPECT_EQ(sim.vars.Get(kAdfBearing), 90.0);
}

TEST(InstrumentsModel, DestinationComesIntoRangeAsTheAircraftClimbsAndFlies) {
  Sim sim;
  SetWord(sim, kNav2Active, 0x1145);  // the destination VOR/DME
  sim.Advance(kCycle);
  EXPECT_LT(sim.vars.Get(kDme2), 0) << "out of range on the ground";
  SetAircraftTarget(sim.aircraft, "ias", 300);
  SetAircraftTarget(sim.aircraft, "vs", 3000);
  SetAircraftTarget(sim.aircraft, "heading", 288);
  Fly(sim, 600);
  // Kept as the reference for the reading one minute later; a positive value means the station is
  // being received.
  const double dme = sim.vars.Get(kDme2);
  EXPECT_GT(dme, 0) << "in range at height";
  Fly(sim, 60);
  EXPECT_LT(sim.vars.Get(kDme2), dme) << "getting closer";
  EXPECT_NEAR(sim.vars.Get(kHeading), 288, 0.01);
}

TEST(InstrumentsModel, AttitudeFollowsTheFlight) {
  Sim sim;
  Fly(sim, 2);
  EXPECT_EQ(sim.vars.Get(kPitch), 0.0) << "level on the ground";
  EXPECT_EQ(sim.vars.Get(kBank), 0.0);
  // Writing the fields directly skips the take-off run. With the speed target equal to the written
  // 250, the vertical speed is what changes between the two pitch checks.
  sim.aircraft.altitude_ft = 5000;
  sim.aircraft.ias_kt = 250;
  SetAircraftTarget(sim.aircraft, "ias", 250);
  SetAircraftTarget(sim.aircraft, "vs", 2500);
  Fly(sim, 10);
  const double climbing = sim.vars.Get(kPitch);
  EXPECT_GT(climbing, 5.0) << "nose up in the climb";
  EXPECT_LT(climbing, 20.0);
  SetAircraftTarget(sim.aircraft, "vs", -2000);
  Fly(sim, 20);
  EXPECT_LT(sim.vars.Get(kPitch), climbing - 5.0) << "lower in the descent";
  // A turn to the right banks right until the heading is reached.
  SetAircraftTarget(sim.aircraft, "heading", 355);
  // Five seconds is short enough to catch the 90 degree turn from 265 in progress, with the wings
  // still banked.
  Fly(sim, 5);
  EXPECT_GT(sim.vars.Get(kBank), 10.0);
  const double turning = sim.vars.Get(kHeading);
  EXPECT_GT(turning, 265.0);
  Fly(sim, 120);
  EXPECT_NEAR(sim.vars.Get(kHeading), 355.0, 0.01);
  EXPECT_NEAR(sim.vars.Get(kBank), 0.0, 0.01) << "wings level again";
  // And left, the short way round through north.
  SetAircraftTarget(sim.aircraft, "heading", 10);
  // From 355 to 10 is 15 degrees right across north against 345 left, so the bank stays positive.
  // A plain difference of 10 - 355 would turn the wrong way.
  Fly(sim, 3);
  EXPECT_GT(sim.vars.Get(kBank), 0.0) << "10 is right of 355";
  Fly(sim, 60);
  EXPECT_NEAR(sim.vars.Get(kHeading), 10.0, 0.01);
}

TEST(InstrumentsModel, MaximumSpeedFallsAboveTheMachLimitAltitude) {
  Sim sim;
  sim.Advance(kCycle);
  // The variable holds knots times 128, so 350 knots reads 44800.
  EXPECT_EQ(sim.vars.Get(kMaxAirspeed), 350.0 * 128);
  sim.aircraft.altitude_ft = 36000;
  sim.Advance(kCycle);
  // The limit drops 0.007 knots per foot over the 10000 ft above 26000: 350 - 70 = 280 knots,
  // stored as 35840.
  EXPECT_NEAR(sim.vars.Get(kMaxAirspeed), (350.0 - 10000 * 0.007) * 128, 1e-6);
}

TEST(InstrumentsModel, SimulatedTimeRunsAtTheSimulationRate) {
  Sim sim;
  sim.vars.Set(kClockHour, 10);
  sim.vars.Set(kClockMinute, 0);
  sim.vars.Set(kClockSecond, 0);
  sim.vars.Set(kSimulationRate, 4);
  SetAircraftTarget(sim.aircraft, "ias", 100);
  // The extra cycle makes 271 steps, or about 60.2 simulated seconds at rate 4. With 270 the sum
  // would sit right on 60, where rounding could leave the minute unturned.
  Fly(sim, 15.0 + kCycle);
  EXPECT_EQ(sim.vars.Get(kClockMinute), 1.0) << "a minute in 15 s at rate 4";
  EXPECT_NEAR(sim.vars.Get(kIndicatedAirspeed), 100.0, 1e-9) << "the aircraft runs four times as fast too";
  sim.vars.Set(kSimulationRate, 0);
  // Compared exactly afterwards, since at rate 0 not even a fraction of a second may be added.
  const double seconds = sim.vars.Get(kClockSecond);
  Fly(sim, 5);
  EXPECT_EQ(sim.vars.Get(kClockSecond), seconds) << "rate 0 stops time";
}
}  // namespace
