// "E/WD": the monitoring evaluation, the aircraft's monitoring computer.
//
// On every call of the E/WD gauge callback, whatever the service code, it
// reads the aircraft, detects a take-off roll, moves the checklist between
// the flight phases, and evaluates 21 rules in a fixed order. Each rule
// posts its text once when its condition starts and withdraws it once when
// it ends; warnings set the master warning, cautions the master caution.
//
// Reads (looked up): 60 on ground, 61 IAS (kt), 67 stall, 68 overspeed, 74
// altitude (ft), 303-305 tanks (US gal), 323 parking brake (32767 set), 324
// ground spoilers armed, 326/327 spoilers, 329 flap position, 332-334 gear
// legs (16383 down and locked), 349 stall margin, 558/568 throttle levers,
// 624/643/662/681 N1, 783 pitch trim, 832 ground speed (m/s).
// Cells: MasterWarning, MasterCaution, TakeoffMode (rebuilt every call),
// GearDownLocked, ChecklistPage (written), StallThreshold, SeatBeltsOn,
// NoSmokingOn (read), one posted flag per rule.
#include "ecam_upper/ewd.h"
#include "frame/cells.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/message_list.h"
#include "frame/numeric.h"

using tokens::EngineToken;

constexpr double kSixtyKnots = 30.86;          // m/s
constexpr double kThirtyKnots = 15.43;         // m/s
constexpr double kMaxTireSpeed = 100.32;       // m/s, 195 kt
constexpr double kTakeoffLever = 0.9;
constexpr double kPitchTrimLimit = 0.03;
constexpr double kHighAirspeed = 250.0;        // kt
constexpr double kHighAirspeedCeiling = 10000.0;
constexpr double kParkingBrakeSet = 32767.0;
constexpr double kSpoilerDeployed = 10.0;
constexpr int32_t kFuelLow = 1000;             // kg
constexpr int32_t kFuelUnsufficient = 3000;    // kg
constexpr double kEngineOffN1 = 10.0;          // percent
constexpr double kGearDownLocked = 16383.0;
constexpr int32_t kMemoSpeedBrake = 3;
constexpr int32_t kMemoParkingBrake = 4;

enum Priority : int32_t { kMemo = 0, kAdvisory = 1, kCaution = 2, kWarning = 3 };

// Posted flags: 1 while the rule's text is believed to be listed.
static int32_t ConfigPosted = 0;
static int32_t HighAirspeedPosted = 0;
static int32_t ParkingBrakePosted = 0;
static int32_t SpeedBrakePosted = 0;
static int32_t SpoilersArmedPosted = 0;
static int32_t UnsufficientFuelPosted = 0;
static int32_t LowFuelPosted = 0;
static int32_t EngineOffPosted[4] = {};
static int32_t HighGroundSpeedPosted = 0;
static int32_t MaxTiresSpeedPosted = 0;
static int32_t StallWarningPosted = 0;
static int32_t StallPosted = 0;
static int32_t OverspeedPosted = 0;
static int32_t GearDownLockedPosted = 0;
static int32_t GearDownPosted = 0;
static int32_t SeatBeltPosted = 0;
static int32_t NoSmokingPosted = 0;

// What one evaluation reads, looked up at its start.
struct AircraftState {
  double on_ground, ias, stall, overspeed, altitude, tank1, tank2, tank3;
  double parking_brake, spoilers_armed, spoiler_left, spoiler_right, flap;
  double gear[3], stall_margin, throttle1, throttle2, n1[4], pitch_trim, ground_speed;
};

static SimVar MonitorOnGround = Var(tokens::kOnGround);
static SimVar MonitorAirspeed = Var(tokens::kIndicatedAirspeed);
static SimVar MonitorStall = Var(tokens::kStall);
static SimVar MonitorOverspeed = Var(tokens::kOverspeed);
static SimVar MonitorAltitude = Var(tokens::kIndicatedAltitude);
static SimVar MonitorTank1 = Var(tokens::kFuelCentre);
static SimVar MonitorTank2 = Var(tokens::kFuelLeft);
static SimVar MonitorTank3 = Var(tokens::kFuelRight);
static SimVar MonitorParkingBrake = Var(tokens::kParkingBrake);
static SimVar MonitorSpoilersArmed = Var(tokens::kSpoilersArmed);
static SimVar MonitorSpoilerLeft = Var(tokens::kSpoilerLeft);
static SimVar MonitorSpoilerRight = Var(tokens::kSpoilerRight);
static SimVar MonitorFlap = Var(tokens::kFlapPosition);
static SimVar MonitorGear[3] = {Var(tokens::kGearCentre), Var(tokens::kGearLeft), Var(tokens::kGearRight)};
static SimVar MonitorStallMargin = Var(tokens::kStallMargin);
static SimVar MonitorThrottle1 = Var(tokens::kThrottleLever);
static SimVar MonitorThrottle2 = Var(EngineToken(tokens::kThrottleLever, 1));
static SimVar MonitorN1[4] = {Var(EngineToken(tokens::kN1, 0)), Var(EngineToken(tokens::kN1, 1)),
                               Var(EngineToken(tokens::kN1, 2)), Var(EngineToken(tokens::kN1, 3))};
static SimVar MonitorPitchTrim = Var(tokens::kPitchTrim);
static SimVar MonitorGroundSpeed = Var(tokens::kGroundSpeed);

static AircraftState ReadAircraft() {
  AircraftState a{};
  a.on_ground = ReadVar(&MonitorOnGround);
  a.ias = ReadVar(&MonitorAirspeed);
  a.stall = ReadVar(&MonitorStall);
  a.overspeed = ReadVar(&MonitorOverspeed);
  a.altitude = ReadVar(&MonitorAltitude);
  a.tank1 = ReadVar(&MonitorTank1);
  a.tank2 = ReadVar(&MonitorTank2);
  a.tank3 = ReadVar(&MonitorTank3);
  a.parking_brake = ReadVar(&MonitorParkingBrake);
  a.spoilers_armed = ReadVar(&MonitorSpoilersArmed);
  a.spoiler_left = ReadVar(&MonitorSpoilerLeft);
  a.spoiler_right = ReadVar(&MonitorSpoilerRight);
  a.flap = ReadVar(&MonitorFlap);
  for (int i = 0; i < 3; ++i) a.gear[i] = ReadVar(&MonitorGear[i]);
  a.stall_margin = ReadVar(&MonitorStallMargin);
  a.throttle1 = ReadVar(&MonitorThrottle1);
  a.throttle2 = ReadVar(&MonitorThrottle2);
  for (int i = 0; i < 4; ++i) a.n1[i] = ReadVar(&MonitorN1[i]);
  a.pitch_trim = ReadVar(&MonitorPitchTrim);
  a.ground_speed = ReadVar(&MonitorGroundSpeed);
  return a;
}

// The plain posted-flag rule: post once when the condition starts, withdraw
// once when it ends.
static void PostedFlagRule(bool holds, const char* text, int32_t priority, int32_t& posted) {
  if (holds) {
    if (posted == 0) {
      PostEcamMessage(text, priority, 1);
      posted = 1;
    }
  } else if (posted != 0) {
    PostEcamMessage(text, priority, 0);
    posted = 0;
  }
}

static void MemoRule(bool holds, const char* text, int32_t slot, int32_t& posted) {
  if (holds) {
    if (posted == 0) {
      SetMemoSlot(text, slot);
      posted = 1;
    }
  } else if (posted != 0) {
    SetMemoSlot("", slot);
    posted = 0;
  }
}

static void Withdraw(const char* text, int32_t& posted) {
  if (posted == 0) return;
  PostEcamMessage(text, 0, 0);
  posted = 0;
}

static void TakeoffDetection(const AircraftState& a) {
  if (a.ground_speed > kSixtyKnots && a.on_ground != 0.0 &&
      (a.throttle1 > kTakeoffLever || a.throttle2 > kTakeoffLever)) {
    TakeoffMode = 1;
    ChecklistPage = 1;
  }
}

// Rules 1 and 2 share the text and the flag; they are exclusive by the
// take-off roll.
static bool TakeoffConfigWrong(const AircraftState& a) {
  return a.flap >= FlapStep[4] || a.flap <= FlapStep[2] || a.pitch_trim > kPitchTrimLimit ||
         a.pitch_trim < -kPitchTrimLimit;
}

static bool FlapSpeedExceeded(const AircraftState& a) {
  return (a.flap > FlapStep[5] && a.ias > 177.0) || (a.flap > FlapStep[4] && a.ias > 185.0) ||
         (a.flap > FlapStep[3] && a.ias > 200.0) || (a.flap > FlapStep[2] && a.ias > 215.0) ||
         (a.flap > FlapStep[1] && a.ias > 230.0);
}

static void ConfigRules(const AircraftState& a) {
  const bool holds = TakeoffMode != 0 ? TakeoffConfigWrong(a) : FlapSpeedExceeded(a);
  if (holds) MasterCaution = 1;
  PostedFlagRule(holds, "CONFIG", kCaution, ConfigPosted);
}

static void HighAirspeedRule(const AircraftState& a) {
  PostedFlagRule(a.ias > kHighAirspeed && a.altitude < kHighAirspeedCeiling, "HIGH AIRSPEED", kAdvisory,
                 HighAirspeedPosted);
}

// A caution that gives way to a warning: the caution is posted only while
// neither text is, the warning withdraws the caution before it is posted, and
// the caution comes back in the evaluation after the warning has gone.
static void CautionGivesWayToWarning(bool caution, const char* caution_text, int32_t& caution_posted,
                                     bool warning, const char* warning_text, int32_t& warning_posted) {
  if (caution) {
    if (caution_posted == 0 && warning_posted == 0) {
      PostEcamMessage(caution_text, kCaution, 1);
      caution_posted = 1;
    }
  } else {
    Withdraw(caution_text, caution_posted);
  }
  if (warning) {
    if (warning_posted == 0) {
      Withdraw(caution_text, caution_posted);
      PostEcamMessage(warning_text, kWarning, 1);
      warning_posted = 1;
    }
  } else {
    Withdraw(warning_text, warning_posted);
  }
}

// UNSUFFICENT FUEL gives way to LOW FUEL; its master caution only while the
// fuel is not yet low.
static void FuelRules(const AircraftState& a) {
  const int32_t fuel = SaturateInt(FuelOnBoardKg(a.tank2, a.tank1, a.tank3));
  if (fuel < kFuelUnsufficient && fuel >= kFuelLow) MasterCaution = 1;
  if (fuel < kFuelLow) MasterWarning = 1;
  CautionGivesWayToWarning(fuel < kFuelUnsufficient, "UNSUFFICENT FUEL", UnsufficientFuelPosted,
                           fuel < kFuelLow, "LOW FUEL", LowFuelPosted);
}

// Posted on the ground too; the master warning only in flight.
static void EngineRules(const AircraftState& a) {
  static const char* const kTexts[4] = {"ENGINE 1 OFF", "ENGINE 2 OFF", "ENGINE 3 OFF", "ENGINE 4 OFF"};
  for (int i = 0; i < 4; ++i) {
    const bool off = a.n1[i] < kEngineOffN1;
    if (off && a.on_ground == 0.0) MasterWarning = 1;
    PostedFlagRule(off, kTexts[i], kWarning, EngineOffPosted[i]);
  }
}

static void GroundSpeedRules(const AircraftState& a) {
  const bool on_ground = a.on_ground != 0.0;
  PostedFlagRule(on_ground && TakeoffMode == 0 && a.ground_speed > kThirtyKnots &&
                     a.ground_speed < kMaxTireSpeed,
                 "HIGH GROUND SPEED", kAdvisory, HighGroundSpeedPosted);
  const bool tires = on_ground && a.ground_speed > kMaxTireSpeed;
  if (tires) MasterWarning = 1;
  PostedFlagRule(tires, "MAX TIRES SPEED", kWarning, MaxTiresSpeedPosted);
}

// STALL WARNING gives way to STALL; the caution stays while the margin is
// below the threshold.
static void StallRules(const AircraftState& a) {
  const bool low_margin = a.stall_margin < StallThreshold;
  if (low_margin) MasterCaution = 1;
  if (a.stall != 0.0) MasterWarning = 1;
  CautionGivesWayToWarning(low_margin, "STALL WARNING", StallWarningPosted, a.stall != 0.0, "STALL",
                           StallPosted);
}

static void OverspeedRule(const AircraftState& a) {
  const bool holds = a.overspeed != 0.0;
  if (holds) MasterWarning = 1;
  PostedFlagRule(holds, "OVERSPEED", kWarning, OverspeedPosted);
}

// Above 250 kt with any leg out, GEAR DOWN replaces GEAR DOWN LOCKED.
static void GearRules(const AircraftState& a) {
  const bool locked = a.gear[0] == kGearDownLocked && a.gear[1] == kGearDownLocked &&
                      a.gear[2] == kGearDownLocked;
  GearDownLocked = locked ? 1 : 0;
  PostedFlagRule(locked, "GEAR DOWN LOCKED", kMemo, GearDownLockedPosted);
  const bool too_fast = a.ias > kHighAirspeed && (a.gear[0] > 0.0 || a.gear[1] > 0.0 || a.gear[2] > 0.0);
  if (too_fast) {
    Withdraw("GEAR DOWN LOCKED", GearDownLockedPosted);
    MasterWarning = 1;
  }
  PostedFlagRule(too_fast, "GEAR DOWN", kWarning, GearDownPosted);
}

static void Evaluate() {
  MasterCaution = 0;
  MasterWarning = 0;
  TakeoffMode = 0;
  const AircraftState a = ReadAircraft();
  TakeoffDetection(a);
  FlightPhaseSteps();
  ConfigRules(a);
  HighAirspeedRule(a);
  SteppedFlapScheme();
  MemoRule(a.parking_brake == kParkingBrakeSet, "PRK BRK", kMemoParkingBrake, ParkingBrakePosted);
  MemoRule(a.spoiler_left > kSpoilerDeployed || a.spoiler_right > kSpoilerDeployed, "SPEED BRK",
           kMemoSpeedBrake, SpeedBrakePosted);
  PostedFlagRule(a.spoilers_armed != 0.0, "SPOILERS ARMED", kMemo, SpoilersArmedPosted);
  FuelRules(a);
  EngineRules(a);
  GroundSpeedRules(a);
  StallRules(a);
  OverspeedRule(a);
  GearRules(a);
  PostedFlagRule(SeatBeltsOn != 0, "SEAT BELT", kMemo, SeatBeltPosted);
  PostedFlagRule(NoSmokingOn != 0, "NO SMOKING", kMemo, NoSmokingPosted);
}

// The evaluation runs on every call whatever the service code; in an update
// cycle only the copy that leads it evaluates, so that every copy shows the
// messages of the same evaluation and a gauge placed twice posts and
// withdraws at the pace of one.
void EwdCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  NotePlacementService(service);
  if (service == SVC_INSTALL) {
    PowerUpInstall();
    ReadFlapParameters(gauge != nullptr ? gauge->parameters : nullptr);
  }
  const bool update = service == SVC_UPDATE && gauge != nullptr;
  const bool leads = update && LeadsCycle(EwdCycle, gauge);
  if (leads) PowerUpCycle();
  if (!update || leads) Evaluate();
}
