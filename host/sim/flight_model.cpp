// The flying model (Aircraft::flies): the aircraft as a point mass that the
// engines' thrust, the drag, the wing's lift and the ground move, in steps of
// at most kStep simulated seconds.
//
//   thrust   each engine's share grows with the square of its N1 (full at
//            95 %); a deployed reverser turns 40 % of it backwards; it falls
//            with the air's density as the aircraft climbs, which gives the
//            aircraft its ceiling (about 42,000 ft clean at 250 kt)
//   drag     the airframe's, growing with the speed squared and more with
//            flaps, gear and spoilers out, the lift's, falling with the speed
//            squared, and a steep rise past 360 kt: no more than 400 kt
//   lift     the angle of attack (the pitch less the flight path's angle)
//            over the wing's range up to its stall at 14 degrees, times the
//            square of the speed over the stall speed; below the stall speed
//            the wing cannot carry the aircraft and it sinks
//   ground   weight on the wheels while the lift is less than the weight;
//            rolling friction, the wheel brakes (the pilot's, the autobrake,
//            the parking brake), the ground spoilers' drag and lift dump and
//            the reversers slow it; the bank target steers the nose wheel;
//            the pitch rotates about the main gear once the elevator has the
//            speed for it; nothing goes below the ground
//
// The autopilot, while it flies (Aircraft::autopilot_flies and engaged),
// turns the targets autopilot_flight.cpp sets into pitch and bank targets;
// the climb it asks for is what the thrust allows at the speed it keeps. The
// autothrottle, while engaged in flight, holds the selected speed with the
// engines up to where the levers stand.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "frame/gauge_model.h"
#include "host/sim/systems.h"

namespace {
using namespace tokens;

constexpr double kDegPerRad = 180.0 / std::numbers::pi;
constexpr double kG = 9.80665;                               // m/s2
constexpr double kKtPerSecPerG = kG / kMetresPerSecPerKnot;  // about 19 kt/s
constexpr double kFpmPerKnot = 101.269;
constexpr double kStep = 0.05;  // simulated seconds

// Thrust, as a share of the weight: all four engines at full thrust at sea
// level.
constexpr double kThrustToWeight = 0.22;
constexpr double kFullThrustN1 = 95.0;
constexpr double kReverseShare = 0.4;
constexpr double kThrustLapse = 0.9;  // thrust follows the density to this power

// Drag, as a share of the weight.
constexpr double kReferenceKt = 250.0;
constexpr double kAirframeDrag = 0.03;  // at the reference speed, clean
constexpr double kLiftDrag = 0.025;     // at the reference speed, at one g
constexpr double kFlapDrag = 0.8, kGearDrag = 0.25, kSpoilerDrag = 0.6;
constexpr double kDragRiseFromKt = 360.0, kDragRiseScaleKt = 20.0, kDragRise = 0.05;
constexpr double kMaxSpeedKt = 400.0;

// The wing.
constexpr double kStallAoaDeg = 14.0;
constexpr double kZeroLiftCleanDeg = -2.0, kZeroLiftFlapsDeg = -6.0;
constexpr double kSpoilerLiftDump = 0.4;

// The ground.
constexpr double kRollingFriction = 0.008;
constexpr double kBrakingFriction = 0.45;  // at full pressure
constexpr double kBellyFriction = 0.4;     // the gear not down and locked
constexpr double kRotateFromKt = 70.0, kFullElevatorKt = 110.0;
constexpr double kTailStrikeDeg = 12.0;
constexpr double kTillerFullDeg = 45.0;   // the bank target that turns the nose wheel fully
constexpr double kTaxiTurnDegPerSec = 10.0;

// The flight controls.
constexpr double kPitchRateDegPerSec = 3.0;
constexpr double kRollRateDegPerSec = 10.0;
constexpr double kPitchLowestDeg = -15.0, kPitchHighestDeg = 30.0;
constexpr double kBankMostDeg = 67.0;
constexpr double kTrimMost = 0.3;
constexpr double kTurnRateFactor = 1091.0;  // deg/s = 1091 x tan(bank) / kt

// The autopilot's inner loops.
constexpr double kApBankPerDegree = 2.5, kApBankMostDeg = 25.0;
constexpr double kApPathGain = 1.5;
constexpr double kApSpeedShare = 0.004;  // climb angle (rad) traded per knot off the speed
constexpr double kApPathMost = 0.3;      // rad
constexpr double kVlsFactor = 1.23;
constexpr double kApSpeedGiven = 20.0;
constexpr double kVmoKt = 340.0;
constexpr double kAthrGainGPerKt = 0.01;
constexpr double kAthrMostG = 0.05;

bool On(const VariableStore& vars, uint32_t token) { return vars.Get(token) != 0.0; }

// The air's density over sea level's (standard atmosphere).
double DensityRatio(double altitude_ft) {
  const double h = std::clamp(altitude_ft, -2000.0, 80000.0);
  if (h < 36089.0) return std::pow(1.0 - h / 145442.0, 4.2559);
  return 0.2971 * std::exp(-(h - 36089.0) / 20806.0);
}

double Lapse(double altitude_ft) { return std::pow(DensityRatio(altitude_ft), kThrustLapse); }

// True airspeed grows 2 % per 1000 ft over the indicated (as in the flight).
double TasFactor(double altitude_ft) { return 1.0 + 0.02 * std::max(0.0, altitude_ft) / 1000.0; }

// The thrust of one engine's N1, as a share of its full thrust.
double EngineShare(double n1) {
  const double f = std::clamp(Finite(n1, 0.0) / kFullThrustN1, 0.0, 1.05);
  return f * f;
}

// The engines' thrust now, a share of the weight (negative in reverse).
double Thrust(const VariableStore& vars, double altitude_ft) {
  double sum = 0.0;
  for (int e = 0; e < 4; ++e) {
    const double share = EngineShare(vars.Get(EngineToken(kN1, e)));
    sum += vars.Get(EngineToken(kReverser, e)) > 0.5 ? -kReverseShare * share : share;
  }
  return sum / 4.0 * kThrustToWeight * Lapse(altitude_ft);
}

// The thrust the running engines give at the levers' position, a share of
// the weight: what the autothrottle can have.
double LeverThrust(const VariableStore& vars, double lapse) {
  double sum = 0.0;
  for (int e = 0; e < 4; ++e) {
    const double lever = std::clamp(Finite(vars.Get(EngineToken(kThrottleLever, e)), 0.0), 0.0, 1.0);
    const bool running = vars.Get(EngineToken(kN2, e)) >= kLightOffN2 && vars.Get(EngineToken(kEngineMaster, e)) > 0.0;
    if (running) sum += EngineShare(20.0 + 75.0 * lever);
  }
  return sum / 4.0 * kThrustToWeight * lapse;
}

// What the airframe has out: flaps, gear and spoilers, each 0 to 1.
struct Configuration {
  double flaps, gear, spoilers;
};
Configuration Config(const VariableStore& vars) {
  auto share = [&](uint32_t token, double full) { return std::clamp(Finite(vars.Get(token), 0.0) / full, 0.0, 1.0); };
  return {share(kFlapPosition, 16384.0), share(kGearCentre, kGearLocked),
          (share(kSpoilerLeft, kSpoilerHandleFull) + share(kSpoilerRight, kSpoilerHandleFull)) / 2.0};
}

double Drag(double ias, const Configuration& c, bool airborne) {
  const double r = std::max(ias, 0.0) / kReferenceKt;
  double drag = kAirframeDrag * r * r * (1.0 + kFlapDrag * c.flaps + kGearDrag * c.gear + kSpoilerDrag * c.spoilers);
  if (airborne) drag += kLiftDrag / std::max(r * r, 0.16);
  if (ias > kDragRiseFromKt) {
    const double over = (ias - kDragRiseFromKt) / kDragRiseScaleKt;
    drag += kDragRise * over * over;
  }
  return drag;
}

double ZeroLiftAoa(const Configuration& c) { return kZeroLiftCleanDeg + (kZeroLiftFlapsDeg - kZeroLiftCleanDeg) * c.flaps; }

// The lift coefficient over the wing's greatest, at this angle of attack.
double LiftShare(double aoa_deg, const Configuration& c) {
  const double zero = ZeroLiftAoa(c);
  if (aoa_deg <= kStallAoaDeg) return std::max(-0.3, (aoa_deg - zero) / (kStallAoaDeg - zero));
  return std::max(0.6, 1.0 - (aoa_deg - kStallAoaDeg) * 0.04);  // past the stall the lift falls away
}

// Lift over weight.
double Lift(double ias, double aoa_deg, const Configuration& c) {
  const double ratio = std::max(ias, 0.0) / StallSpeedKt(c.flaps);
  return LiftShare(aoa_deg, c) * ratio * ratio * (1.0 - kSpoilerLiftDump * c.spoilers);
}

// The angle of attack that carries `load` (lift over weight) at this speed,
// at most the stall's.
double AoaFor(double load, double ias, const Configuration& c) {
  const double ratio = std::max(ias, 1.0) / StallSpeedKt(c.flaps);
  const double share = load / (ratio * ratio * (1.0 - kSpoilerLiftDump * c.spoilers));
  const double zero = ZeroLiftAoa(c);
  return std::min(kStallAoaDeg, zero + share * (kStallAoaDeg - zero));
}

double WrapDegrees(double d) {
  if (!(d > -360.0 && d < 360.0)) d = std::fmod(d, 360.0);
  return d < 0 ? d + 360.0 : d;
}
double TurnToGo(double from, double to) {
  const double d = WrapDegrees(to - from);
  return d > 180.0 ? d - 360.0 : d;
}

// The brake pressure (0 to 32767) of the pilot's pedals, the autobrake and
// the parking brake, on the ground.
double BrakePressure(const Sim& sim, bool on_ground) {
  const VariableStore& vars = sim.vars;
  double pressure = std::clamp(Finite(sim.aircraft.wheel_brakes, 0.0), 0.0, 1.0) * kParkingBrakeSet;
  if (on_ground) {
    const double setting = vars.Get(kAutobrake);
    const double ias = sim.aircraft.ias_kt;
    const bool spoilers_out = Config(vars).spoilers > 0.5;
    double levers = 0.0;
    for (int e = 0; e < 4; ++e) levers = std::max(levers, vars.Get(EngineToken(kThrottleLever, e)));
    double autobrake = 0.0;
    // LO, MED and MAX brake from the ground spoilers' deployment to the stop;
    // RTO brakes fully on a take-off rejected above 72 kt.
    if (spoilers_out && ias > 1.0) {
      if (setting == 2.0) autobrake = 10000.0;
      else if (setting == 3.0) autobrake = 16000.0;
      else if (setting == 5.0) autobrake = 26000.0;
    }
    if (setting == 0.0 && ias > 72.0 && levers <= 0.05) autobrake = kParkingBrakeSet;
    pressure = std::max(pressure, autobrake);
  }
  if (vars.Get(kParkingBrake) != 0.0) pressure = kParkingBrakeSet;
  return pressure;
}

// The autothrottle: the thrust (as a lever position) that brings the speed
// to the target, never above the levers; -1 while it does not fly.
double AutothrottleThrust(const Sim& sim, double target_ias, double drag, double path_rad, double lapse) {
  const VariableStore& vars = sim.vars;
  double lever = 0.0;
  int running = 0;
  for (int e = 0; e < 4; ++e) {
    lever = std::max(lever, vars.Get(EngineToken(kThrottleLever, e)));
    running += vars.Get(EngineToken(kN2, e)) >= kLightOffN2 && vars.Get(EngineToken(kEngineMaster, e)) > 0.0;
  }
  if (running == 0 || !(lever > 0.0)) return -1.0;
  const double accel = std::clamp((target_ias - sim.aircraft.ias_kt) * kAthrGainGPerKt, -kAthrMostG, kAthrMostG);
  const double wanted = drag + std::sin(path_rad) + accel;
  const double share = wanted * 4.0 / (running * kThrustToWeight * std::max(lapse, 0.05));
  const double n1 = kFullThrustN1 * std::sqrt(std::clamp(share, 0.0, 1.0));
  return std::clamp((n1 - 20.0) / 75.0, 0.0, std::min(1.0, lever));
}

void Advance(Sim& sim, double dt) {
  Aircraft& a = sim.aircraft;
  VariableStore& vars = sim.vars;
  // A value that is not a number starts again from something that flies.
  a.ias_kt = std::clamp(Finite(a.ias_kt, 0.0), 0.0, kMaxSpeedKt);
  a.vs_fpm = Finite(a.vs_fpm, 0.0);
  a.altitude_ft = Finite(a.altitude_ft, Finite(a.ground_elevation_ft, 0.0));
  a.flight_path_deg = std::clamp(Finite(a.flight_path_deg, 0.0), -60.0, 60.0);
  const double ground = Finite(a.ground_elevation_ft, 0.0);
  bool on_ground = vars.Get(kOnGround) != 0.0;
  if (a.altitude_ft < ground) a.altitude_ft = ground;
  double pitch = std::clamp(Finite(vars.Get(kPitch), 0.0), kPitchLowestDeg, kPitchHighestDeg);
  double bank = std::clamp(Finite(vars.Get(kBank), 0.0), -kBankMostDeg, kBankMostDeg);
  double heading = Finite(vars.Get(kHeading), 0.0);

  const Configuration config = Config(vars);
  const double tas_factor = TasFactor(a.altitude_ft);
  const double tas_kt = a.ias_kt * tas_factor;
  const double lapse = Lapse(a.altitude_ft);
  const double thrust_now = Thrust(vars, a.altitude_ft);
  const double drag = Drag(a.ias_kt, config, !on_ground);
  double path = a.flight_path_deg / kDegPerRad;
  const double stall_kt = StallSpeedKt(config.flaps);

  // The autopilot flies the attitude, the autothrottle the speed.
  const bool autopilot = a.autopilot_flies && On(vars, kApEngaged) && !on_ground;
  const bool speed_mode = On(vars, kAutothrottle) || On(vars, kApSpeedHold) || On(vars, kApMachHold);
  const double speed_target = On(vars, kApEngaged) ? a.target_ias_kt : Finite(vars.Get(kApSelectedSpeed), a.ias_kt);
  a.athr_thrust = -1.0;
  if (a.autopilot_flies && On(vars, kAutothrottle) && !on_ground)
    a.athr_thrust = AutothrottleThrust(sim, Finite(speed_target, a.ias_kt), drag, path, lapse);
  if (autopilot) {
    const double tas_fpm = std::max(tas_kt, 60.0) * kFpmPerKnot;
    double wanted = std::asin(std::clamp(Finite(a.target_vs_fpm, 0.0) / tas_fpm, -kApPathMost, kApPathMost));
    // What the thrust allows: full thrust (the autothrottle's) or the
    // levers' at the speed kept, trading the speed off it for height.
    const double most_thrust = a.athr_thrust >= 0.0 ? LeverThrust(vars, lapse) : thrust_now;
    const double idle_thrust = EngineShare(20.0) * kThrustToWeight * lapse;
    // The speed given up for height: at most kApSpeedGiven below the
    // target, never below the lowest selectable speed; the speed taken from
    // height: never above the maximum operating speed.
    const double vls = kVlsFactor * stall_kt;
    const double low_ref = speed_mode ? std::max(Finite(speed_target, 0.0) - kApSpeedGiven, vls) : vls;
    const double high_ref = kVmoKt;
    const double highest = std::asin(std::clamp(most_thrust - drag + kApSpeedShare * (a.ias_kt - low_ref), -kApPathMost, kApPathMost));
    const double lowest = std::asin(std::clamp(idle_thrust - drag + kApSpeedShare * (a.ias_kt - high_ref), -kApPathMost, kApPathMost));
    wanted = std::min(std::max(wanted, lowest), highest);
    const double load = std::cos(wanted) / std::max(std::cos(bank / kDegPerRad), 0.3);
    a.pitch_target_deg = std::clamp((wanted + kApPathGain * (wanted - path)) * kDegPerRad + AoaFor(load, a.ias_kt, config),
                                    -10.0, 25.0);
    const double to_go = TurnToGo(heading, Finite(a.target_heading_deg, heading));
    a.bank_target_deg = std::clamp(to_go * kApBankPerDegree, -kApBankMostDeg, kApBankMostDeg);
  }

  const double pitch_target = std::clamp(Finite(a.pitch_target_deg, pitch), kPitchLowestDeg, kPitchHighestDeg);
  const double bank_target = std::clamp(Finite(a.bank_target_deg, 0.0), -kBankMostDeg, kBankMostDeg);
  const double thrust = thrust_now;
  const double brakes = BrakePressure(sim, on_ground) / kParkingBrakeSet;

  if (on_ground) {
    // Rotation about the main gear once the elevator has the speed; the nose
    // comes down by itself.
    const double authority = std::clamp((a.ias_kt - kRotateFromKt) / (kFullElevatorKt - kRotateFromKt), 0.0, 1.0);
    const double ground_target = std::clamp(pitch_target, 0.0, kTailStrikeDeg);
    pitch = StepTowards(pitch, ground_target, kPitchRateDegPerSec * authority * dt, kPitchRateDegPerSec * dt);
    pitch = std::max(pitch, 0.0);
    bank = 0.0;
    const double lift = Lift(a.ias_kt, pitch, config);
    const double on_wheels = std::clamp(1.0 - lift, 0.0, 1.0);
    const bool gear_down = config.gear > 0.99;
    const double friction = on_wheels * (gear_down ? kRollingFriction + kBrakingFriction * brakes : kBellyFriction);
    const double push = thrust - drag;
    if (a.ias_kt <= 0.0 && std::abs(push) <= friction) {
      a.ias_kt = 0.0;  // held by the friction: it stands
    } else {
      a.ias_kt = std::clamp(a.ias_kt + (push - friction) * kKtPerSecPerG * dt / tas_factor, 0.0, kMaxSpeedKt);
    }
    // The nose wheel steers, less as the rudder takes over with speed.
    const double tiller = std::clamp(bank_target / kTillerFullDeg, -1.0, 1.0);
    const double grip = std::clamp(a.ias_kt / 10.0, 0.0, 1.0) * std::clamp((100.0 - a.ias_kt) / 60.0, 0.1, 1.0);
    heading += tiller * kTaxiTurnDegPerSec * grip * dt;
    path = 0.0;
    a.vs_fpm = 0.0;
    if (lift > 1.0) on_ground = false;  // lift-off
  } else {
    pitch = StepTowards(pitch, pitch_target, kPitchRateDegPerSec * dt);
    bank = StepTowards(bank, bank_target, kRollRateDegPerSec * dt);
    const double v = std::max(tas_kt * kMetresPerSecPerKnot, 20.0);
    const double aoa = pitch - path * kDegPerRad;
    const double lift = Lift(a.ias_kt, aoa, config);
    path += kG / v * (lift * std::cos(bank / kDegPerRad) - std::cos(path)) * dt;
    path = std::clamp(path, -1.0, 1.0);
    a.ias_kt = std::clamp(a.ias_kt + (thrust - drag - std::sin(path)) * kKtPerSecPerG * dt / tas_factor, 0.0, kMaxSpeedKt);
    heading += kTurnRateFactor * std::tan(bank / kDegPerRad) / std::max(tas_kt, 100.0) * dt;
    a.vs_fpm = tas_kt * kFpmPerKnot * std::sin(path);
    a.altitude_ft += a.vs_fpm * dt / 60.0;
    if (a.altitude_ft <= ground) {
      // Touchdown: the wheels take the weight and the flight path ends.
      a.touchdown_fpm = a.vs_fpm;
      a.altitude_ft = ground;
      a.vs_fpm = 0.0;
      path = 0.0;
      on_ground = true;
      a.bank_target_deg = 0.0;
    }
  }
  a.flight_path_deg = path * kDegPerRad;

  const double height = a.altitude_ft - ground;
  const double tas = a.ias_kt * TasFactor(a.altitude_ft);
  vars.SetModel(kOnGround, on_ground ? 1.0 : 0.0);
  vars.SetModel(kIndicatedAirspeed, a.ias_kt);
  vars.SetModel(kVerticalSpeed, on_ground ? 0.0 : a.vs_fpm);
  vars.SetModel(kAltitudeMetres, a.altitude_ft / kFeetPerMetre);
  vars.SetModel(kHeightAboveGround, height);
  vars.SetModel(kGroundSpeed, tas * kMetresPerSecPerKnot);
  vars.SetModel(kPitch, pitch);
  vars.SetModel(kBank, bank);
  vars.SetModel(kHeading, WrapDegrees(heading));
}
}  // namespace

void AdvanceFlyingAircraft(Sim& sim, double seconds) {
  Aircraft& a = sim.aircraft;
  if (!a.flying) {
    // Taking over from the targets: the flight goes on as it was.
    a.flying = true;
    const double tas_fpm = std::max(a.ias_kt * TasFactor(a.altitude_ft), 60.0) * kFpmPerKnot;
    a.flight_path_deg = sim.vars.Get(kOnGround) != 0.0 ? 0.0 : std::asin(std::clamp(Finite(a.vs_fpm, 0.0) / tas_fpm, -0.5, 0.5)) * kDegPerRad;
    a.pitch_target_deg = Finite(sim.vars.Get(kPitch), 0.0);
    a.bank_target_deg = sim.vars.Get(kOnGround) != 0.0 ? 0.0 : Finite(sim.vars.Get(kBank), 0.0);
  }
  if (!(seconds > 0.0)) {
    Advance(sim, 0.0);
  } else {
    // At the highest simulation rate one update is seven seconds: in steps.
    const int steps = SaturateInt(std::ceil(std::min(seconds, 60.0) / kStep));
    for (int i = 0; i < steps; ++i) Advance(sim, std::min(seconds, 60.0) / steps);
  }
  sim.Derive();
}

void SetThrustLever(Sim& sim, int engine, double position) {
  if (!std::isfinite(position)) return;
  const double p = std::clamp(position, -1.0, 1.0);
  for (int e = 0; e < 4; ++e) {
    if (engine < 0 || engine == e) sim.vars.Set(EngineToken(kThrottleLever, e), p);
  }
}

void SetPitchTarget(Aircraft& aircraft, double degrees) {
  if (std::isfinite(degrees)) aircraft.pitch_target_deg = std::clamp(degrees, kPitchLowestDeg, kPitchHighestDeg);
}

void SetBankTarget(Aircraft& aircraft, double degrees) {
  if (std::isfinite(degrees)) aircraft.bank_target_deg = std::clamp(degrees, -kBankMostDeg, kBankMostDeg);
}

void SetPitchTrim(Sim& sim, double radians) {
  if (std::isfinite(radians)) sim.vars.Set(kPitchTrim, std::clamp(radians, -kTrimMost, kTrimMost));
}

void SetWheelBrakes(Aircraft& aircraft, double pressure) {
  if (std::isfinite(pressure)) aircraft.wheel_brakes = std::clamp(pressure, 0.0, 1.0);
}

// The brake pressure the systems model writes (systems_model.cpp).
double FlyingBrakePressure(const Sim& sim) { return BrakePressure(sim, sim.vars.Get(kOnGround) != 0.0); }
