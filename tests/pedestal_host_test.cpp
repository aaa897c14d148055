// The host's side of the pedestal: its events and the aircraft systems the
// pedestal's gauges read, and the default flight's account of them.
#include <cmath>
#include <string>

#include "default_flight_account.h"
#include "host/sim/sim.h"
#include "test_bed.h"

namespace {
// Seven steps up from 1 would give 8 and stop at 5; nine steps down from 5 stop at 0.
TEST(PedestalHost, AutobrakeStepsAtOnceWithinItsRange) {
  Sim sim;
  EXPECT_EQ(sim.vars.Get(tokens::kAutobrake), 1.0) << "off at load";
  for (int i = 0; i < 7; ++i) ApplyEvent(sim, events::kAutobrakeIncrease, 0);
  EXPECT_EQ(sim.vars.Get(tokens::kAutobrake), 5.0);
  for (int i = 0; i < 9; ++i) ApplyEvent(sim, events::kAutobrakeDecrease, 0);
  EXPECT_EQ(sim.vars.Get(tokens::kAutobrake), 0.0);
  // Comparisons with NaN are false, so it can slip through a plain clamp. It has to count as 0 for
  // the next step to give 1.
  sim.vars.Set(tokens::kAutobrake, std::nan(""));
  ApplyEvent(sim, events::kAutobrakeIncrease, 0);
  EXPECT_EQ(sim.vars.Get(tokens::kAutobrake), 1.0) << "not a number counts as the lower end";
}

TEST(PedestalHost, SpoilerEventsSetArmAndExtend) {
  Sim sim;
  ApplyEvent(sim, events::kSpoilersSet, 8283);
  EXPECT_EQ(sim.vars.Get(tokens::kSpoilerHandle), 8283.0);
  // The largest unsigned parameter must land at the upper end. Read as a signed number it would be
  // -1 and end up at 0.
  ApplyEvent(sim, events::kSpoilersSet, 0xFFFFFFFFu);
  EXPECT_EQ(sim.vars.Get(tokens::kSpoilerHandle), 16383.0) << "clamped to the handle's travel";
  // Back to 0 first, so that the full travel checked below can only come from kSpoilersOn.
  ApplyEvent(sim, events::kSpoilersSet, 0);
  ApplyEvent(sim, events::kSpoilersArmOn, 0);
  EXPECT_EQ(sim.vars.Get(tokens::kSpoilersArmed), 1.0);
  ApplyEvent(sim, events::kSpoilersOn, 0);
  EXPECT_EQ(sim.vars.Get(tokens::kSpoilerHandle), 16383.0);
  ApplyEvent(sim, events::kSpoilersArmOff, 0);
  EXPECT_EQ(sim.vars.Get(tokens::kSpoilersArmed), 0.0);
  // 36 steps of 1/18 s give the surfaces two seconds to reach the handle's position.
  for (int i = 0; i < 18 * 2; ++i) sim.Advance(1.0 / 18);
  EXPECT_EQ(sim.vars.Get(tokens::kSpoilerLeft), 16383.0) << "the surfaces follow the handle";
  EXPECT_EQ(sim.vars.Get(tokens::kSpoilerRight), 16383.0);
}

// The trim is in radians with 6.28 for the full circle, so 6.28 / 3600 is a tenth of a degree.
TEST(PedestalHost, RudderTrimStepsATenthOfADegreeUpToItsStop) {
  Sim sim;
  ApplyEvent(sim, events::kRudderTrimRight, 0);
  EXPECT_NEAR(sim.vars.Get(tokens::kRudderTrim), 6.28 / 3600, 1e-15);
  ApplyEvent(sim, events::kRudderTrimLeft, 0);
  // Two steps left from +1 end at -1, which shows that the trim passes through zero.
  ApplyEvent(sim, events::kRudderTrimLeft, 0);
  EXPECT_NEAR(sim.vars.Get(tokens::kRudderTrim), -6.28 / 3600, 1e-15);
  // From -1, 300 more steps would reach -301 tenths; the stop holds it at -200. The tolerance is
  // wider than above because rounding adds up over the steps.
  for (int i = 0; i < 300; ++i) ApplyEvent(sim, events::kRudderTrimLeft, 0);
  EXPECT_NEAR(sim.vars.Get(tokens::kRudderTrim), -200 * 6.28 / 3600, 1e-12) << "20 degrees";
  sim.Advance(1.0 / 18);
  EXPECT_EQ(sim.vars.Get(tokens::kRudder), sim.vars.Get(tokens::kRudderTrim)) << "the rudder stands at its trim";
}

TEST(PedestalHost, ParkingBrakeTogglesBetweenExactEnds) {
  Sim sim;
  EXPECT_EQ(sim.vars.Get(tokens::kParkingBrake), 32767.0);
  ApplyEvent(sim, events::kParkingBrakes, 0);
  EXPECT_EQ(sim.vars.Get(tokens::kParkingBrake), 0.0);
  ApplyEvent(sim, events::kParkingBrakes, 0);
  EXPECT_EQ(sim.vars.Get(tokens::kParkingBrake), 32767.0);
  // The event changes only the lever's variable in this test; the wheel brakes are read after the
  // systems have run a step.
  sim.Advance(1.0 / 18);
  EXPECT_EQ(sim.vars.Get(tokens::kLeftBrake), 32767.0) << "the set parking brake holds the brakes";
}

// Each change is followed by an Advance, which works out the buses and the current anew. The
// battery current is tested against -15 from both sides: below it on the battery alone, at or
// above it with a generator running.
TEST(PedestalHost, ElectricalSystemFollowsTheMasterAndTheGenerators) {
  Sim sim;
  sim.Advance(1.0 / 18);
  EXPECT_LT(sim.vars.Get(tokens::kBatteryCurrent), -15.0) << "on the battery alone: discharging";
  sim.vars.Pin(tokens::kElectricalMaster, 0);
  sim.Advance(1.0 / 18);
  EXPECT_EQ(sim.vars.Get(tokens::kMainBusVoltage), 0.0) << "master off: the main bus is dead";
  EXPECT_GT(sim.vars.Get(tokens::kHotBatteryBusVoltage), 20.0) << "the hot battery bus stays";
  sim.vars.Pin(tokens::kElectricalMaster, 1);
  sim.vars.Pin(tokens::kEngineMaster, 1);
  sim.vars.Pin(tokens::kN2, 60);
  sim.Advance(1.0 / 18);
  EXPECT_GE(sim.vars.Get(tokens::kBatteryCurrent), -15.0) << "charging from a generator";
  EXPECT_GT(sim.vars.Get(tokens::kMainBusVoltage), 27.0);
}

TEST(PedestalHost, RunningEnginesBurnFuelTankByTank) {
  Sim sim;
  const double centre = sim.vars.Get(tokens::kFuelCentre);
  const double left = sim.vars.Get(tokens::kFuelLeft);
  // The default load is half of the 6000 centre tank, and on the left 90% of 4000 plus a full
  // 1000, which makes 4600.
  EXPECT_NEAR(centre, 6000 * 0.5, 1e-6);
  EXPECT_NEAR(left, 4000 * 0.9 + 1000, 1e-6);
  EXPECT_EQ(sim.vars.Get(tokens::kCentreTankCapacity), 6000.0);
  for (int e = 0; e < 4; ++e) {
    sim.vars.Pin(tokens::EngineToken(tokens::kEngineMaster, e), 1);
    sim.vars.Set(tokens::EngineToken(tokens::kN2, e), 20);
  }
  // One simulated minute, long enough for the engines to spool up from N2 20 and settle at the
  // idle values checked at the end.
  for (int i = 0; i < 18 * 60; ++i) sim.Advance(1.0 / 18);
  EXPECT_LT(sim.vars.Get(tokens::kFuelCentre), centre) << "the centre tank first";
  EXPECT_NEAR(sim.vars.Get(tokens::kFuelLeft), left, 1e-6);
  // The level variable is a fraction of the capacity with 8388607 for a full tank, so it must
  // agree with the quantity after scaling.
  EXPECT_NEAR(sim.vars.Get(tokens::kCentreTankLevel) / 8388607 * 6000, sim.vars.Get(tokens::kFuelCentre), 1e-6);
  EXPECT_NEAR(sim.vars.Get(tokens::kOilPressure), 54.0 / 60 * 40000, 1.0) << "idle oil pressure";
  EXPECT_NEAR(sim.vars.Get(tokens::kVibration), 0.2, 0.01) << "idle vibration";
}

// The section of the account that tells one phase.
std::string Phase(const std::string& account, const std::string& name) {
  // The opening bracket is part of the search so that "Taxi" does not find the heading of "Taxi
  // in".
  const size_t start = account.find("== " + name + " (");
  // An unknown phase gives an empty text, in which no expected entry is found, so the test fails
  // instead of passing unnoticed.
  if (start == std::string::npos) return "";
  // Searches from start + 1 for the next heading; the last phase has none and runs to the end of
  // the account.
  const size_t end = account.find("\n== ", start + 1);
  return account.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// In the VarnPanel suite: the default panel opens the display link blocks, so
// the run takes their lock with the other runs of varn-panel.
TEST(VarnPanel, DefaultFlightStartsColdAndDarkAndTellsThePedestal) {
  const std::string& account = DefaultFlightAccount();
  struct Expect {
    const char* phase;
    const char* seen;
  } expects[] = {
      // Gauges without text windows are told only when a picture changed.
      {"Cold and dark", "panel lighting: "},
      {"Cold and dark", "  Page Keys "},
      {"Engine start", "ENGINE_4_STARTER"},
      {"Engine start", "  Engine Starters "},
      {"Engine start", "SND_CHIME x1"},
      {"Taxi", "PARKING_BRAKES x1"},
      {"Taxi", "  Parking Brake moved: needle 1 0 to 32767"},
      {"Take-off", "AUTOBRAKE_DECREASE x1"},
      {"Take-off", "AUTOBRAKE_INCREASE x1"},
      {"Take-off", "  Landing Gear "},
      {"Landing", "GEAR_TOGGLE x1"},
      {"Landing", "SPOILERS_ARM_ON x1"},
      {"Landing", "SPOILERS_ON x"},
      {"Landing", "AUTOBRAKE_DECREASE x1"},
      {"Landing", "  Landing Gear "},
      {"Taxi in", "SPOILERS_ARM_OFF x1"},
      {"Taxi in", "SPOILERS_SET x4"},
      {"Taxi in", "ENGINE_4_MASTER_OFF x1"},
  };
  // Each entry is looked for only in its own phase, so an event told in the wrong phase does not
  // count.
  for (const Expect& e : expects) {
    EXPECT_NE(Phase(account, e.phase).find(e.seen), std::string::npos) << e.phase << ": " << e.seen << "\n"
                                                                        << account;
  }
  // Searched in the whole account, since this check is not tied to a phase.
  EXPECT_NE(account.find("  Gear Lever "), std::string::npos) << "the gear went up and down";
}
}  // namespace
