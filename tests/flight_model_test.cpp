// The flying model through the host, with the module's gauges that act on
// the flight placed: the pilot's controls and the autopilot fly a take-off,
// a level-off, a landing with the ground spoilers and the autobrake, and
// the aircraft keeps to its limits.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "host/errors.h"
#include "host/io/panel.h"
#include "host/io/script.h"
#include "host/sim/systems.h"
#include "test_bed.h"

namespace {
using namespace tokens;

struct FlightBed : TestBed {
  FlightBed() {
    Place("Spoilers");
    Place("Landing Gear");
    Place("E/WD");
    Aircraft& a = sim().aircraft;
    a.flies = true;
    a.autopilot_flies = true;
    for (int e = 0; e < 4; ++e) {
      vars().Set(EngineToken(kEngineMaster, e), 1.0);
      vars().Set(EngineToken(kN2, e), 20.0);  // past light-off
    }
    Fly(20.0);  // the engines at idle, the parking brake set
  }
  Sim& sim() { return host.sim(); }
  VariableStore& vars() { return host.sim().vars; }
  double Var(uint32_t token) { return vars().Get(token); }
  bool OnGround() { return Var(kOnGround) != 0.0; }
  double Height() { return Var(kHeightAboveGround); }
  double Ias() { return Var(kIndicatedAirspeed); }

  // Flies for `seconds`, calling `each` after every update; the height never
  // goes below the ground.
  template <typename Each>
  void Fly(double seconds, Each&& each) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 18)); ++i) {
      host.Run(1);
      ASSERT_GE(Height(), 0.0);
      ASSERT_TRUE(std::isfinite(Ias()));
      if (each()) return;
    }
  }
  void Fly(double seconds) {
    Fly(seconds, [] { return false; });
  }

  // Hand-flown: full thrust with flaps 1, rotation at 150 kt to 10 degrees.
  // Returns the speed at lift-off.
  double TakeOff() {
    ApplyEvent(sim(), events::kFlaps1, 0);
    SetThrustLever(sim(), -1, 1.0);
    double lift_off = 0.0;
    Fly(120.0, [&] {
      if (Ias() >= 150.0) SetPitchTarget(sim().aircraft, 10.0);
      if (!OnGround() && lift_off == 0.0) lift_off = Ias();
      return Height() > 400.0;
    });
    return lift_off;
  }

  // In the air at `altitude` ft, level at `ias` kt, clean, gear up.
  void Airborne(double altitude, double ias) {
    Aircraft& a = sim().aircraft;
    a.altitude_ft = altitude;
    a.ias_kt = ias;
    vars().Set(kOnGround, 0.0);
    vars().Set(kParkingBrake, 0.0);
    vars().Set(kGearHandle, 0.0);
    for (uint32_t leg : {kGearLeft, kGearCentre, kGearRight}) vars().Set(leg, 0.0);
    SetThrustLever(sim(), -1, 0.4);
  }

  void Autopilot(double altitude, double vs, double speed) {
    vars().Set(kApSelectedAltitude, altitude);
    vars().Set(kApSelectedVs, vs);
    vars().Set(kApSelectedSpeed, speed);
    vars().Set(kApSpeedHold, 1.0);
    vars().Set(kAutothrottle, 1.0);
    vars().Set(kApEngaged, 1.0);
    SetThrustLever(sim(), -1, 0.8);  // the autothrottle's range
  }
};

TEST(FlightModel, TakeOffRollsRotatesAndClimbs) {
  FlightBed bed;
  EXPECT_TRUE(bed.OnGround());
  EXPECT_EQ(bed.Ias(), 0.0) << "the parking brake holds it";
  ApplyEvent(bed.sim(), events::kParkingBrakes, 0);
  const double lift_off = bed.TakeOff();
  EXPECT_GT(lift_off, 150.0) << "not before the rotation";
  EXPECT_LT(lift_off, 175.0);
  EXPECT_FALSE(bed.OnGround());
  EXPECT_GT(bed.Var(kVerticalSpeed), 1000.0);
  EXPECT_NEAR(bed.Var(kPitch), 10.0, 0.5);
  // Gear up, and the climb goes on faster.
  ApplyEvent(bed.sim(), events::kGearToggle, 0);
  bed.Fly(30.0);
  EXPECT_GT(bed.Height(), 1500.0);
  EXPECT_EQ(bed.Var(kGearCentre), 0.0);
}
TEST(FlightModel, AutopilotLevelsOffAtTheSelectedAltitudeAndShowsTheHold) {
  for (const double vs : {2500.0, -1500.0}) {
    FlightBed bed;
    bed.Airborne(5000.0, 250.0);
    bed.Autopilot(vs > 0 ? 7000.0 : 3000.0, vs, 250.0);
    bed.Fly(30.0);
    EXPECT_NEAR(bed.Var(kVerticalSpeed), vs, 150.0) << "flying the selected vertical speed";
    bed.Fly(240.0);
    EXPECT_NEAR(bed.Var(kIndicatedAltitude), vs > 0 ? 7000.0 : 3000.0, 3.0) << vs;
    EXPECT_NEAR(bed.Var(kVerticalSpeed), 0.0, 20.0) << vs;
    EXPECT_EQ(bed.Var(kApAltitudeHold), 1.0) << "ALT shows the hold";
    EXPECT_NEAR(bed.Ias(), 250.0, 3.0) << "the autothrottle keeps the speed";
  }
}

TEST(FlightModel, ApproachOnTheAutopilotThenHandFlownLandingWithSpoilersAndAutobrake) {
  FlightBed bed;
  bed.Airborne(4000.0, 250.0);
  // Down to 1500 ft, then slowing to 150 kt with the flaps and gear out.
  bed.Autopilot(1500.0, -1200.0, 250.0);
  bed.Fly(180.0);
  EXPECT_NEAR(bed.Var(kIndicatedAltitude), 1500.0, 10.0);
  bed.vars().Set(kApSelectedSpeed, 150.0);
  ApplyEvent(bed.sim(), events::kFlaps3, 0);
  ApplyEvent(bed.sim(), events::kGearToggle, 0);
  bed.Fly(150.0);
  EXPECT_NEAR(bed.Var(kIndicatedAltitude), 1500.0, 10.0);
  EXPECT_NEAR(bed.Ias(), 150.0, 5.0);
  // The crew arms the ground spoilers and the autobrake (MED, in flight).
  ApplyEvent(bed.sim(), events::kSpoilersArmOn, 0);
  bed.host.Click("Landing Gear", 30, 60);
  EXPECT_EQ(bed.Var(kAutobrake), 3.0);
  // Autopilot and autothrottle off: the final by hand, a flare at 30 ft and
  // the levers to idle.
  bed.vars().Set(kApEngaged, 0.0);
  bed.vars().Set(kAutothrottle, 0.0);
  SetThrustLever(bed.sim(), -1, 0.35);
  SetPitchTarget(bed.sim().aircraft, 3.0);
  double most_brake = 0.0, touchdown_ias = 0.0;
  bool spoilers_out = false;
  bed.Fly(400.0, [&] {
    if (!bed.OnGround() && bed.Height() < 30.0) {
      SetPitchTarget(bed.sim().aircraft, 6.0);
      SetThrustLever(bed.sim(), -1, 0.0);
    }
    if (bed.OnGround() && touchdown_ias == 0.0) touchdown_ias = bed.Ias();
    if (bed.OnGround()) SetPitchTarget(bed.sim().aircraft, 0.0);
    // The autobrake gives up at taxi speed: the pedals bring it to a stop.
    if (bed.OnGround() && bed.Var(kAutobrake) == 1.0) SetWheelBrakes(bed.sim().aircraft, 0.5);
    spoilers_out = spoilers_out || bed.Var(kSpoilerHandle) == kSpoilerHandleFull;
    most_brake = std::max(most_brake, bed.Var(kLeftBrake));
    return bed.OnGround() && bed.Ias() == 0.0;
  });
  EXPECT_TRUE(bed.OnGround());
  EXPECT_GT(touchdown_ias, 120.0);
  EXPECT_LT(bed.sim().aircraft.touchdown_fpm, 0.0);
  EXPECT_GT(bed.sim().aircraft.touchdown_fpm, -600.0) << "a landing, not an arrival";
  EXPECT_TRUE(spoilers_out) << "the module deployed the ground spoilers";
  EXPECT_GT(bed.EventCount(events::kSpoilersOn), 0);
  EXPECT_GT(most_brake, 4000.0) << "the autobrake braked (the DECEL lamp's threshold)";
  EXPECT_EQ(bed.Ias(), 0.0) << "stopped";
  EXPECT_EQ(bed.Var(kAutobrake), 1.0) << "the panel switched the autobrake off once slow";
}

TEST(FlightModel, LimitsStallCeilingSpeedAndGround) {
  {
    // Too slow for the wing: nose up at idle, the speed decays, it stalls
    // and sinks.
    FlightBed bed;
    bed.Airborne(8000.0, 200.0);
    SetThrustLever(bed.sim(), -1, 0.0);
    SetPitchTarget(bed.sim().aircraft, 15.0);
    bool stalled = false;
    double sink = 0.0;
    bed.Fly(90.0, [&] {
      stalled = stalled || bed.Var(kStall) != 0.0;
      if (stalled) sink = std::min(sink, bed.Var(kVerticalSpeed));
      return false;
    });
    EXPECT_TRUE(stalled);
    EXPECT_LT(sink, -1000.0) << "a stalled wing does not hold the height";
  }
  {
    // A selected altitude far above what the thrust can reach.
    FlightBed bed;
    bed.Airborne(30000.0, 250.0);
    bed.Autopilot(66000.0, 3000.0, 250.0);
    SetThrustLever(bed.sim(), -1, 1.0);
    double highest = 0.0;
    bed.Fly(1800.0, [&] {
      highest = std::max(highest, bed.Var(kIndicatedAltitude));
      return false;
    });
    EXPECT_GT(highest, 38000.0);
    EXPECT_LT(highest, 45000.0) << "the ceiling";
    EXPECT_EQ(bed.Var(kStall), 0.0) << "the autopilot climbs on what the thrust gives, not on the speed";
  }
  {
    // Full thrust in a dive: the drag stops it well short of 162,942 ft or
    // 1000 kt.
    FlightBed bed;
    bed.Airborne(20000.0, 300.0);
    SetThrustLever(bed.sim(), -1, 1.0);
    SetPitchTarget(bed.sim().aircraft, -5.0);
    double fastest = 0.0;
    bed.Fly(300.0, [&] {
      fastest = std::max(fastest, bed.Ias());
      return false;
    });
    EXPECT_GT(fastest, 350.0);
    EXPECT_LE(fastest, 400.0) << "the maximum speed";
    EXPECT_NE(bed.Var(kOverspeed), 0.0);
  }
  {
    // Flown into the ground: it stops on it, never below.
    FlightBed bed;
    bed.Airborne(500.0, 200.0);
    SetPitchTarget(bed.sim().aircraft, -10.0);
    bed.Fly(60.0);
    EXPECT_TRUE(bed.OnGround());
    EXPECT_EQ(bed.Height(), 0.0);
  }
}
}  // namespace

// ---- the pilot's controls as script verbs ----

namespace {
void RunLines(Host& host, const std::string& text) {
  std::ostringstream dumps;
  RunScript(host, ParseScript(text, "controls"), dumps, nullptr);
}
}  // namespace

TEST(FlightControls, ScriptVerbsSetThePilotsControls) {
  TestBed bed;
  RunLines(bed.host,
           "model flight 1\n"
           "thrust all 0.5\nthrust 3 -0.7\npitch 7.5\nbank -20\ntrim 0.02\nbrakes 0.25\n");
  const Sim& sim = bed.host.sim();
  EXPECT_TRUE(sim.aircraft.flies);
  for (int e = 0; e < 4; ++e)
    EXPECT_EQ(sim.vars.Get(EngineToken(kThrottleLever, e)), e == 2 ? -0.7 : 0.5) << e;
  EXPECT_EQ(sim.aircraft.pitch_target_deg, 7.5);
  EXPECT_EQ(sim.aircraft.bank_target_deg, -20.0);
  EXPECT_EQ(sim.vars.Get(kPitchTrim), 0.02);
  EXPECT_EQ(sim.aircraft.wheel_brakes, 0.25);
  // The levers stay where the pilot put them; the reverser follows.
  RunLines(bed.host, "update 18\n");
  EXPECT_EQ(sim.vars.Get(EngineToken(kThrottleLever, 2)), -0.7);
  EXPECT_EQ(sim.vars.Get(EngineToken(kReverser, 2)), 1.0);
  EXPECT_EQ(sim.vars.Get(EngineToken(kReverser, 0)), 0.0);
  RunLines(bed.host, "model flight 0\n");
  EXPECT_FALSE(sim.aircraft.flies);
}

TEST(FlightControls, ValuesOutsideTheTravelAreRefusedWithTheRange) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"thrust all 1.5", "controls:1: expected a thrust lever position from -1 (full reverse) to 1, found \"1.5\""},
      {"thrust 5 0.5", "controls:1: expected an engine (1 to 4) or all, found \"5\""},
      {"thrust 0.5", "controls:1: expected thrust 1|2|3|4|all POSITION"},
      {"pitch nan", "controls:1: expected a pitch in degrees from -15 to 30, found \"nan\""},
      {"bank 90", "controls:1: expected a bank in degrees from -67 to 67, found \"90\""},
      {"trim -1", "controls:1: expected an elevator trim from -0.3 to 0.3, found \"-1\""},
      {"brakes full", "controls:1: expected a number, found \"full\""},
      {"brakes -0.1", "controls:1: expected a brake pressure from 0 to 1, found \"-0.1\""},
  };
  for (const auto& c : cases) {
    try {
      ParseScript(c.line, "controls");
      ADD_FAILURE() << c.line << " was taken";
    } catch (const UserError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// The brakes on the ground: the pedals, the autobrake's setting once the
// ground spoilers are out and the wheels turn, RTO on a take-off rejected
// above 72 kt with the levers at idle, the parking brake over all; nothing
// brakes in the air but the pedals.
TEST(FlightModel, TheBrakesFollowThePedalsTheAutobrakeAndTheParkingBrake) {
  const struct {
    const char* what;
    double setting;
    bool spoilers_out;
    double ias;
    double levers;
    double pedals;
    bool parking;
    bool on_ground;
    double pressure;
  } cases[] = {
      {"LO", 2, true, 100, 0, 0, false, true, 10000},
      {"MED", 3, true, 100, 0, 0, false, true, 16000},
      {"MAX", 5, true, 100, 0, 0, false, true, 26000},
      {"off", 1, true, 100, 0, 0, false, true, 0},
      {"MAX before the spoilers deploy", 5, false, 100, 0, 0, false, true, 0},
      {"MAX stopped", 5, true, 0.5, 0, 0, false, true, 0},
      {"RTO above 72 kt at idle", 0, false, 100, 0, 0, false, true, 32767},
      {"RTO with thrust on", 0, false, 100, 0.5, 0, false, true, 0},
      {"RTO below 72 kt", 0, false, 60, 0, 0, false, true, 0},
      {"the pedals above LO", 2, true, 100, 0, 1, false, true, 32767},
      {"the pedals below MAX", 5, true, 100, 0, 0.5, false, true, 26000},
      {"the parking brake", 1, false, 0, 0, 0, true, true, 32767},
      {"MAX in the air", 5, true, 150, 0, 0, false, false, 0},
      {"the pedals in the air", 5, true, 150, 0, 0.5, false, false, 0.5 * 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sim sim;
    sim.vars.Set(kAutobrake, c.setting);
    sim.vars.Set(kSpoilerLeft, c.spoilers_out ? 16383 : 0);
    sim.vars.Set(kSpoilerRight, c.spoilers_out ? 16383 : 0);
    sim.vars.Set(kParkingBrake, c.parking ? 32767 : 0);
    sim.vars.Set(kOnGround, c.on_ground ? 1 : 0);
    for (int e = 0; e < 4; ++e) sim.vars.Set(EngineToken(kThrottleLever, e), c.levers);
    sim.aircraft.ias_kt = c.ias;
    sim.aircraft.wheel_brakes = c.pedals;
    EXPECT_EQ(FlyingBrakePressure(sim), c.pressure);
  }
}

// Without the flying model the aircraft follows the script's targets: while
// it slows on the ground the autobrake's setting gives the pressure (RTO
// and MAX alike, a setting of none its own), the parking brake over it.
TEST(FlightModel, WhileTheTargetsSlowItTheAutobrakeSettingBrakes) {
  const struct {
    double setting;
    bool parking;
    double target_ias;
    double pressure;
  } cases[] = {
      {2, false, 0, 10000}, {3, false, 0, 16000}, {5, false, 0, 26000}, {0, false, 0, 26000},
      {1, false, 0, 12000}, {2, true, 0, 32767},  {2, false, 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.setting) + (c.parking ? " parked" : "") + " to " + std::to_string(c.target_ias));
    Sim sim;
    sim.vars.Set(kOnGround, 1);
    sim.vars.Set(kAutobrake, c.setting);
    sim.vars.Set(kParkingBrake, c.parking ? 32767 : 0);
    sim.aircraft.ias_kt = 100;
    sim.aircraft.target_ias_kt = c.target_ias;
    sim.Advance(1.0 / kCyclesPerSecond);
    EXPECT_EQ(sim.vars.Get(kLeftBrake), c.pressure);
    EXPECT_EQ(sim.vars.Get(kRightBrake), c.pressure);
  }
}

// The flying model takes over the targets' flight as it is: in the air on
// the path the vertical speed gives and the bank held, on the ground level.
TEST(FlightModel, TheFlyingModelTakesOverTheFlightAsItIs) {
  for (const bool on_ground : {false, true}) {
    SCOPED_TRACE(on_ground ? "on the ground" : "in the air");
    Sim sim;
    Aircraft& a = sim.aircraft;
    sim.vars.Set(kOnGround, on_ground ? 1 : 0);
    a.altitude_ft = on_ground ? 0 : 10000;
    a.ias_kt = on_ground ? 0 : 250;
    a.vs_fpm = on_ground ? 0 : 1500;
    sim.vars.Set(kBank, 10);
    sim.vars.Set(kPitch, 4);
    a.flies = true;
    AdvanceFlyingAircraft(sim, 0.0);  // no time passes
    EXPECT_TRUE(a.flying);
    EXPECT_EQ(a.pitch_target_deg, 4.0);
    EXPECT_EQ(a.bank_target_deg, on_ground ? 0.0 : 10.0);
    if (on_ground) {
      EXPECT_EQ(a.flight_path_deg, 0.0);
    } else {
      EXPECT_GT(a.flight_path_deg, 1.0);
      EXPECT_LT(a.flight_path_deg, 6.0);
    }
  }
}

// A heading handed over beyond a whole turn either way is flown on within
// 0 to 360 degrees.
TEST(FlightModel, AHeadingBeyondAWholeTurnIsFlownWithinOne) {
  const struct {
    double given, flown;
  } cases[] = {{725.0, 5.0}, {-725.0, 355.0}, {-5.0, 355.0}, {360.0, 0.0}, {1e6, std::fmod(1e6, 360.0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    Sim sim;
    sim.aircraft.flies = true;
    sim.vars.Set(kHeading, c.given);
    AdvanceFlyingAircraft(sim, 1.0 / kCyclesPerSecond);
    EXPECT_NEAR(sim.vars.Get(kHeading), c.flown, 1e-6);
  }
}

// The model's targets by name: every listed name is taken, another is not;
// "flight" flies the aircraft at 1 (and gives it to the autopilot), and at
// anything below one half, NaN among them, leaves it to the targets.
TEST(FlightControls, ModelTargetsAreSetByTheirNames) {
  Aircraft a;
  for (const std::string& name : AircraftTargetNames()) EXPECT_TRUE(SetAircraftTarget(a, name, 0.0)) << name;
  EXPECT_FALSE(SetAircraftTarget(a, "warp", 9.0));
  EXPECT_EQ(a.target_ias_kt, 0.0) << "nothing changed";
  EXPECT_FALSE(a.flies);
  EXPECT_TRUE(SetAircraftTarget(a, "flight", 1.0));
  EXPECT_TRUE(a.flies);
  EXPECT_TRUE(a.autopilot_flies);
  for (const double off : {0.4, -1.0, std::nan("")}) {
    SetAircraftTarget(a, "flight", 1.0);
    EXPECT_TRUE(SetAircraftTarget(a, "flight", off));
    EXPECT_FALSE(a.flies) << off;
  }
}

// The autothrottle flies only with an engine running (past light-off, its
// master on) and the levers forward, and never above the levers.
TEST(FlightModel, TheAutothrottleNeedsARunningEngineAndTheLeversForward) {
  const struct {
    const char* what;
    double master, n2, lever;
    bool flies;
  } cases[] = {
      {"engines running, levers forward", 1, 20, 0.6, true},
      {"levers at idle", 1, 20, 0.0, false},
      {"levers in reverse", 1, 20, -0.5, false},
      {"masters off", 0, 20, 0.6, false},
      {"below light-off", 1, 5, 0.6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sim sim;
    Aircraft& a = sim.aircraft;
    a.flies = a.autopilot_flies = true;
    a.altitude_ft = 10000;
    a.ias_kt = a.target_ias_kt = 250;
    sim.vars.Set(kOnGround, 0);
    sim.vars.Set(kAutothrottle, 1);
    sim.vars.Set(kApEngaged, 1);
    for (int e = 0; e < 4; ++e) {
      sim.vars.Set(EngineToken(kEngineMaster, e), c.master);
      sim.vars.Set(EngineToken(kN2, e), c.n2);
      sim.vars.Set(EngineToken(kThrottleLever, e), c.lever);
    }
    AdvanceFlyingAircraft(sim, 1.0 / kCyclesPerSecond);
    if (c.flies) {
      EXPECT_GE(a.athr_thrust, 0.0);
      EXPECT_LE(a.athr_thrust, c.lever);
    } else {
      EXPECT_EQ(a.athr_thrust, -1.0);
    }
  }
}

// The controls' setters keep to each control's travel and leave a control
// where it is for a value that is no number.
TEST(FlightControls, TheSettersKeepToTheTravelAndIgnoreWhatIsNoNumber) {
  Sim sim;
  Aircraft& a = sim.aircraft;
  SetThrustLever(sim, -1, 0.25);
  SetPitchTarget(a, 5.0);
  SetBankTarget(a, 10.0);
  SetPitchTrim(sim, 0.1);
  SetWheelBrakes(a, 0.5);
  for (const double nan : {std::nan(""), double{INFINITY}, -double{INFINITY}}) {
    SetThrustLever(sim, -1, nan);
    SetPitchTarget(a, nan);
    SetBankTarget(a, nan);
    SetPitchTrim(sim, nan);
    SetWheelBrakes(a, nan);
  }
  for (int e = 0; e < 4; ++e) EXPECT_EQ(sim.vars.Get(EngineToken(kThrottleLever, e)), 0.25);
  EXPECT_EQ(a.pitch_target_deg, 5.0);
  EXPECT_EQ(a.bank_target_deg, 10.0);
  EXPECT_EQ(sim.vars.Get(kPitchTrim), 0.1);
  EXPECT_EQ(a.wheel_brakes, 0.5);
  SetThrustLever(sim, 1, 7.0);
  SetPitchTarget(a, 90.0);
  SetBankTarget(a, -90.0);
  SetPitchTrim(sim, 1.0);
  SetWheelBrakes(a, 3.0);
  EXPECT_EQ(sim.vars.Get(EngineToken(kThrottleLever, 1)), 1.0);
  EXPECT_EQ(sim.vars.Get(EngineToken(kThrottleLever, 0)), 0.25) << "only the engine named";
  EXPECT_EQ(a.pitch_target_deg, 30.0);
  EXPECT_EQ(a.bank_target_deg, -67.0);
  EXPECT_EQ(sim.vars.Get(kPitchTrim), 0.3);
  EXPECT_EQ(a.wheel_brakes, 1.0);
  SetThrustLever(sim, 2, -7.0);
  SetPitchTarget(a, -90.0);
  SetPitchTrim(sim, -1.0);
  SetWheelBrakes(a, -3.0);
  EXPECT_EQ(sim.vars.Get(EngineToken(kThrottleLever, 2)), -1.0);
  EXPECT_EQ(a.pitch_target_deg, -15.0);
  EXPECT_EQ(sim.vars.Get(kPitchTrim), -0.3);
  EXPECT_EQ(a.wheel_brakes, 0.0);
}

// ---- a whole flight from a script ----

TEST(FlightModel, AWholeFlightFromAScriptFromTheGateToTheGate) {
  TestBed bed;
  bed.host.PlacePanel(ReadPanelFile(std::string(VARN_FIXTURES) + "/flight_panel.cfg"));
  std::ostringstream out;
  RunScript(bed.host, ReadScriptFile(std::string(VARN_FIXTURES) + "/whole_flight.vps"), out, nullptr);
  std::vector<Json> dumps;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) dumps.push_back(Json::parse(line));
  ASSERT_EQ(dumps.size(), 10u);
  auto var = [&](size_t dump, uint32_t token) { return dumps[dump - 1]["vars"][std::to_string(token)].get<double>(); };
  for (int e = 0; e < 4; ++e) EXPECT_GT(var(1, EngineToken(kN2, e)), 55.0) << "engine " << e + 1 << " at idle";
  EXPECT_GT(var(2, kGroundSpeed), 2.0) << "taxiing";
  EXPECT_EQ(var(3, kGroundSpeed), 0.0) << "stopped on the brakes";
  EXPECT_EQ(var(4, kOnGround), 0.0);
  EXPECT_GT(var(4, kVerticalSpeed), 1000.0) << "climbing away";
  EXPECT_NEAR(var(5, kIndicatedAltitude), 10000.0, 5.0) << "level at the selected altitude";
  EXPECT_EQ(var(5, kApAltitudeHold), 1.0);
  EXPECT_NEAR(var(5, kIndicatedAirspeed), 280.0, 3.0);
  EXPECT_NEAR(var(6, kIndicatedAltitude), 3000.0, 20.0) << "down on the autopilot";
  EXPECT_NEAR(var(7, kIndicatedAirspeed), 160.0, 3.0) << "slowed for the approach";
  EXPECT_EQ(var(8, kOnGround), 1.0) << "landed by hand";
  EXPECT_EQ(var(8, kSpoilerHandle), kSpoilerHandleFull) << "the ground spoilers deployed";
  EXPECT_GT(var(8, kLeftBrake), 4000.0) << "the autobrake braking";
  EXPECT_GT(bed.host.sim().aircraft.touchdown_fpm, -400.0) << "flared";
  EXPECT_EQ(var(9, kAutobrake), 1.0) << "the panel switched the autobrake off at taxi speed";
  EXPECT_EQ(var(10, kGroundSpeed), 0.0);
  EXPECT_NE(var(10, kParkingBrake), 0.0);
  for (int e = 0; e < 4; ++e) EXPECT_LT(var(10, EngineToken(kN2, e)), 10.0) << "engine " << e + 1 << " off";
}
