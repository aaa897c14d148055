// The pedestal's part of the aircraft model: engines, thrust levers and
// reversers, electrical system, fuel tanks, gear legs, spoiler surfaces,
// brakes and the flight-control positions the system display shows.
//
// Engines: a master on and N2 at light-off (16 %, reached by the starter)
// make the engine run: N2 spools to 60 % and N1 to 20 % at idle within a few
// seconds, more with the thrust lever; EGT, fuel flow, oil pressure and
// vibration follow. A master off spools the engine down.
#include <algorithm>
#include <cmath>
#include <utility>

#include "host/sim/systems.h"

using namespace tokens;

namespace {
constexpr double kN2Idle = 60.0, kN2PerLever = 40.0, kN2Rate = 8.0;   // percent, per second
constexpr double kN1Idle = 20.0, kN1PerLever = 75.0, kN1Rate = 10.0;
constexpr double kWindDownRate = 5.0;       // master off
constexpr double kCrankDecayRate = 1.0;     // master on, starter not turning
constexpr double kAmbientCelsius = 15.0;
constexpr double kEgtRate = 100.0;          // degrees Celsius per second
constexpr double kIdleFuelFlow = 700.0;     // pounds per hour at idle N1
constexpr double kOilPsiPerN2 = 0.9;
constexpr double kOilUnitPerPsi = 40000.0 / 60.0;
constexpr double kVibrationPerN1 = 0.01;
constexpr double kLeverRate = 0.5;          // lever travel per second
constexpr double kPitchTrimRate = 0.005;    // radians per second
constexpr double kTakeoffPitchTrim = 0.01;  // radians nose up
constexpr double kSpoilerRate = 16384.0 / 1.5;
constexpr double kGearRate[3] = {1800.0, 1600.0, 1700.0};  // left, centre, right; per second
constexpr double kTankFull = 8388607.0;
constexpr double kPoundsPerGallon = 6.7;

struct Tank {
  uint32_t level;     // 8388607 full
  uint32_t capacity;  // US gallons
  double capacity_gallons;
  double initial_fraction;
};
// Burned in this order: centre, then the inner pair, then the outer pair.
constexpr Tank kTanks[] = {
    {kCentreTankLevel, kCentreTankCapacity, 6000.0, 0.5},
    {kLeftInnerTankLevel, kLeftInnerTankCapacity, 4000.0, 0.9},
    {kRightInnerTankLevel, kRightInnerTankCapacity, 4000.0, 0.9},
    {kLeftOuterTankLevel, kLeftOuterTankCapacity, 1000.0, 1.0},
    {kRightOuterTankLevel, kRightOuterTankCapacity, 1000.0, 1.0},
};

double CelsiusToRankine(double c) { return c * 1.8 + 491.67; }
double RankineToCelsius(double r) { return (r - 491.67) / 1.8; }

double Get(Sim& sim, uint32_t token) { return sim.vars.Get(token); }
void Put(Sim& sim, uint32_t token, double value) { sim.vars.SetModel(token, value); }

// The lever position the crew would set for what the aircraft is doing.
double LeverTarget(const Aircraft& a, bool on_ground) {
  if (on_ground) {
    if (a.target_ias_kt > 60.0) return 1.0;                        // take-off thrust
    if (a.ias_kt > a.target_ias_kt + 5.0 && a.ias_kt > 60.0) return -0.7;  // reverse on the landing roll
    if (a.target_ias_kt > a.ias_kt + 1.0) return 0.2;              // taxi
    return 0.0;
  }
  if (a.target_vs_fpm > 500.0) return 0.92;
  if (a.target_vs_fpm < -1000.0) return 0.0;
  if (a.target_vs_fpm < 0.0) return 0.3;
  return 0.6;
}

bool EngineBurning(Sim& sim, int e) {
  return Get(sim, EngineToken(kEngineMaster, e)) > 0.0 && Get(sim, EngineToken(kN2, e)) >= kLightOffN2;
}

void AdvanceEngines(Sim& sim, double dt, bool on_ground) {
  const Aircraft& a = sim.aircraft;
  const double lever_target = LeverTarget(a, on_ground);
  for (int e = 0; e < 4; ++e) {
    const uint32_t lever_token = EngineToken(kThrottleLever, e);
    // Flying, the levers are the pilot's; otherwise the crew's automation
    // moves them for what the aircraft is doing.
    double lever = Get(sim, lever_token);
    if (!a.flies) {
      lever = StepTowards(lever, lever_target, kLeverRate * dt);
      Put(sim, lever_token, lever);
    } else if (!std::isfinite(lever)) {
      lever = 0.0;
    }
    Put(sim, EngineToken(kReverser, e), lever < 0.0 ? 1.0 : 0.0);

    const bool master = Get(sim, EngineToken(kEngineMaster, e)) > 0.0;
    const bool burning = EngineBurning(sim, e);
    // The autothrottle holds the engines at its thrust, below the levers.
    const double thrust = a.flies && a.athr_thrust >= 0.0 && lever > 0.0 ? std::min(lever, a.athr_thrust) : std::fabs(lever);
    double n1 = Get(sim, EngineToken(kN1, e));
    double n2 = Get(sim, EngineToken(kN2, e));
    if (burning) {
      n2 = StepTowards(n2, kN2Idle + kN2PerLever * thrust, kN2Rate * dt);
      n1 = StepTowards(n1, kN1Idle + kN1PerLever * thrust, kN1Rate * dt);
    } else if (master) {
      n2 = StepTowards(n2, 0.0, kCrankDecayRate * dt);
      n1 = n2 * 0.15;
    } else {
      n2 = StepTowards(n2, 0.0, kWindDownRate * dt);
      n1 = StepTowards(n1, 0.0, kWindDownRate * dt);
    }
    Put(sim, EngineToken(kN1, e), n1);
    Put(sim, EngineToken(kN2, e), n2);

    const double egt_target = burning ? 300.0 + 6.0 * n1 : kAmbientCelsius;
    const double egt = StepTowards(RankineToCelsius(Get(sim, EngineToken(kEgt, e))), egt_target, kEgtRate * dt);
    Put(sim, EngineToken(kEgt, e), CelsiusToRankine(egt));
    Put(sim, EngineToken(kFuelFlow, e), burning ? kIdleFuelFlow * std::pow(std::max(n1, 0.0) / kN1Idle, 1.5) : 0.0);
    Put(sim, EngineToken(kOilPressure, e), std::clamp(n2, 0.0, 100.0) * kOilPsiPerN2 * kOilUnitPerPsi);
    Put(sim, EngineToken(kVibration, e), std::max(n1, 0.0) * kVibrationPerN1);
  }
}

struct Electrical {
  double battery_amps, battery_volts, main_volts, main_amps, avionics_volts, avionics_amps, hot_volts, hot_amps,
      batt_bus_volts, batt_bus_amps;
};
// Master off: only the battery and its hot bus; on the battery: discharging;
// with a generator (an engine at 50 % N2): charging.
constexpr Electrical kMasterOff = {0.0, 25.5, 0.0, 0.0, 0.0, 0.0, 25.5, 0.0, 0.0, 0.0};
constexpr Electrical kOnBattery = {-25.0, 25.0, 25.0, 40.0, 25.0, 15.0, 25.0, 1.5, 25.0, 8.0};
constexpr Electrical kOnGenerator = {12.0, 28.2, 28.0, 120.0, 28.0, 35.0, 28.2, 2.0, 28.0, 12.0};

void AdvanceElectrical(Sim& sim) {
  bool generator = false;
  for (int e = 0; e < 4; ++e) generator = generator || (EngineBurning(sim, e) && Get(sim, EngineToken(kN2, e)) >= 50.0);
  const Electrical& s = Get(sim, kElectricalMaster) == 0.0 ? kMasterOff : (generator ? kOnGenerator : kOnBattery);
  const std::pair<uint32_t, double> values[] = {
      {kBatteryCurrent, s.battery_amps},        {kBatteryVoltage, s.battery_volts},
      {kMainBusVoltage, s.main_volts},          {kMainBusCurrent, s.main_amps},
      {kAvionicsBusVoltage, s.avionics_volts},  {kAvionicsBusCurrent, s.avionics_amps},
      {kHotBatteryBusVoltage, s.hot_volts},     {kHotBatteryBusCurrent, s.hot_amps},
      {kBatteryBusVoltage, s.batt_bus_volts},   {kBatteryBusCurrent, s.batt_bus_amps}};
  for (const auto& [token, value] : values) Put(sim, token, value);
}

// Fuel burns tank by tank; the three quantities are the centre tank and each
// wing's pair.
void AdvanceFuel(Sim& sim, double dt) {
  double burn = 0.0;
  for (int e = 0; e < 4; ++e) burn += Get(sim, EngineToken(kFuelFlow, e));
  double gallons = burn / kPoundsPerGallon / 3600.0 * dt;
  double quantity[5];
  for (int t = 0; t < 5; ++t) {
    const Tank& tank = kTanks[t];
    double q = Get(sim, tank.level) / kTankFull * tank.capacity_gallons;
    const double taken = std::clamp(gallons, 0.0, std::max(q, 0.0));
    q -= taken;
    gallons -= taken;
    Put(sim, tank.level, q / tank.capacity_gallons * kTankFull);
    Put(sim, tank.capacity, tank.capacity_gallons);
    quantity[t] = q;
  }
  Put(sim, kFuelCentre, quantity[0]);
  Put(sim, kFuelLeft, quantity[1] + quantity[3]);
  Put(sim, kFuelRight, quantity[2] + quantity[4]);
}

// The legs end exactly up or down and locked; on the ground they stay down.
void AdvanceGear(Sim& sim, double dt, bool on_ground) {
  const bool down = Get(sim, kGearHandle) != 0.0;
  const uint32_t legs[3] = {kGearLeft, kGearCentre, kGearRight};
  for (int i = 0; i < 3; ++i) {
    if (on_ground && !down) continue;
    Put(sim, legs[i], StepTowards(Get(sim, legs[i]), down ? kGearLocked : 0.0, kGearRate[i] * dt));
  }
}

// Brakes: the parking brake holds them fully; on the ground while slowing,
// the autobrake level (or the crew's pedals, with it off) brakes.
void AdvanceBrakes(Sim& sim, bool on_ground) {
  const Aircraft& a = sim.aircraft;
  if (a.flies) {
    const double pressure = FlyingBrakePressure(sim);
    Put(sim, kLeftBrake, pressure);
    Put(sim, kRightBrake, pressure);
    return;
  }
  const bool slowing = on_ground && a.ias_kt > 1.0 && a.ias_kt > a.target_ias_kt + 0.5;
  double brake = 0.0;
  if (slowing) {
    const double setting = Get(sim, kAutobrake);
    brake = setting == 2.0 ? 10000.0 : setting == 3.0 ? 16000.0 : (setting == 0.0 || setting == 5.0) ? 26000.0 : 12000.0;
  }
  brake = std::max(brake, Get(sim, kParkingBrake) != 0.0 ? kParkingBrakeSet : 0.0);
  Put(sim, kLeftBrake, brake);
  Put(sim, kRightBrake, brake);
}

// On the ground the take-off setting, well inside the take-off range of
// +-0.03; in flight nose-up at low speed, a little nose-down at high speed.
double PitchTrimTarget(double ias_kt, bool on_ground) {
  if (on_ground) return kTakeoffPitchTrim;
  return std::clamp((200.0 - ias_kt) / 200.0 * 0.05, -0.02, 0.03);
}

void AdvanceControls(Sim& sim, double dt, bool on_ground) {
  const Aircraft& a = sim.aircraft;
  const double handle = Get(sim, kSpoilerHandle);
  Put(sim, kSpoilerLeft, StepTowards(Get(sim, kSpoilerLeft), handle, kSpoilerRate * dt));
  Put(sim, kSpoilerRight, StepTowards(Get(sim, kSpoilerRight), handle, kSpoilerRate * dt));
  if (!a.flies) {
    Put(sim, kPitchTrim, StepTowards(Get(sim, kPitchTrim), PitchTrimTarget(a.ias_kt, on_ground), kPitchTrimRate * dt));
    Put(sim, kElevator, on_ground ? 0.0 : std::clamp(-(a.target_vs_fpm - a.vs_fpm) / 8000.0, -0.4, 0.4));
  } else {
    // Flying: the pilot trims on the ground; in flight the flight controls
    // trim themselves. The elevator follows the pitch still to come.
    if (!on_ground)
      Put(sim, kPitchTrim, StepTowards(Get(sim, kPitchTrim), PitchTrimTarget(a.ias_kt, false), kPitchTrimRate * dt));
    const double to_come = Finite(a.pitch_target_deg, 0.0) - Finite(Get(sim, kPitch), 0.0);
    Put(sim, kElevator, std::clamp(-to_come / 10.0, -0.4, 0.4));
  }
  Put(sim, kRudder, Get(sim, kRudderTrim));
}
void AdvancePedestal(Sim& sim, double seconds);

void InitPedestal(Sim& sim) {
  VariableStore& v = sim.vars;
  v.Set(kElectricalMaster, 1.0);
  for (int e = 0; e < 4; ++e) {
    for (uint32_t first : {kThrottleLever, kEngineMaster, kOilPressure, kN1, kN2, kFuelFlow, kReverser, kVibration})
      v.Set(EngineToken(first, e), 0.0);
    v.Set(EngineToken(kEgt, e), CelsiusToRankine(kAmbientCelsius));
  }
  for (const Tank& tank : kTanks) {
    v.Set(tank.level, tank.initial_fraction * kTankFull);
    v.Set(tank.capacity, tank.capacity_gallons);
  }
  for (uint32_t token : {kSpoilersArmed, kSpoilerHandle, kSpoilerLeft, kSpoilerRight, kElevator, kPitchTrim, kRudder,
                         kRudderTrim, kLeftBrake, kRightBrake})
    v.Set(token, 0.0);
  v.Set(kPitchTrim, kTakeoffPitchTrim);
  v.Set(kGearHandle, 1.0);
  for (uint32_t leg : {kGearLeft, kGearCentre, kGearRight}) v.Set(leg, kGearLocked);
  v.Set(kParkingBrake, kParkingBrakeSet);
  v.Set(kAutobrake, 1.0);
  AdvancePedestal(sim, 0.0);
}

void AdvancePedestal(Sim& sim, double seconds) {
  const bool on_ground = sim.vars.Get(tokens::kOnGround) != 0.0;
  AdvanceEngines(sim, seconds, on_ground);
  AdvanceElectrical(sim);
  AdvanceFuel(sim, seconds);
  AdvanceGear(sim, seconds, on_ground);
  AdvanceBrakes(sim, on_ground);
  AdvanceControls(sim, seconds, on_ground);
}
}  // namespace

ModelSystem SystemsModel() { return {"pedestal", InitPedestal, AdvancePedestal}; }
