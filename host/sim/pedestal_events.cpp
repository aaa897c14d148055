// Events of the pedestal: engine masters and starters, speed brake, rudder
// trim, gear, parking brake and autobrake.
#include <algorithm>

#include "host/sim/systems.h"

using namespace tokens;

namespace {
// Engine and state are template arguments because a table row holds a plain function pointer with
// no room for data. Engine counts from 0 and master tokens lie 10 apart, so SetMaster<2, 1> writes
// 580, the master of engine 3.
template <int Engine, int On>
void SetMaster(Sim& sim, uint32_t) {
  sim.vars.Set(EngineToken(kEngineMaster, Engine), On);
}

// The starter cranks N2 up to light-off; without the master nothing turns.
template <int Engine>
void RunStarter(Sim& sim, uint32_t) {
  VariableStore& v = sim.vars;
  // Written as a negated test so that a master that is not a number counts as off.
  if (!(v.Get(EngineToken(kEngineMaster, Engine)) > 0.0)) return;
  const double n2 = v.Get(EngineToken(kN2, Engine));
  // An engine at or above light-off is left alone; without this the min below would pull a running
  // engine's N2 down to 16.
  if (!(n2 < kLightOffN2)) return;
  // The last step is cut short at light-off: 15.5 goes to 16, not 16.5. From standstill it takes
  // 16 events.
  const double cranked = std::min(kLightOffN2, n2 + kCrankStep);
  v.Set(EngineToken(kN2, Engine), cranked);
  // N1 is set from the new N2, not stepped by itself, and reaches 2.4 percent at light-off.
  v.Set(EngineToken(kN1, Engine), cranked * 0.15);
}

// The stop is 200 steps from centre, about 0.349 radians, and further steps outward leave the trim
// there.
void StepRudderTrim(Sim& sim, double step) {
  const double trim = sim.vars.Get(kRudderTrim) + step;
  sim.vars.Set(kRudderTrim, std::clamp(trim, -kRudderTrimStop, kRudderTrimStop));
}

// Not a number counts as RTO, the lower end.
void StepAutobrake(Sim& sim, double step) {
  double setting = sim.vars.Get(kAutobrake);
  // This has to come before the clamp, which would hand not a number back unchanged. A negative
  // setting also starts from 0, so one step up gives 1.
  if (!(setting >= 0.0)) setting = 0.0;
  sim.vars.Set(kAutobrake, std::clamp(setting + step, 0.0, kAutobrakeMax));
}
}  // namespace

// The spoiler and gear rows move only the handles; surfaces and legs are not written here.
// SPOILERS_SET needs only an upper limit because its value is unsigned: 20000 becomes 16383.
std::vector<EventRow> PedestalEvents() {
  return {
      {events::kEngine1MasterOn, "ENGINE_1_MASTER_ON", "560 := 1", SetMaster<0, 1>},
      {events::kEngine1MasterOff, "ENGINE_1_MASTER_OFF", "560 := 0", SetMaster<0, 0>},
      {events::kEngine2MasterOn, "ENGINE_2_MASTER_ON", "570 := 1", SetMaster<1, 1>},
      {events::kEngine2MasterOff, "ENGINE_2_MASTER_OFF", "570 := 0", SetMaster<1, 0>},
      {events::kEngine3MasterOn, "ENGINE_3_MASTER_ON", "580 := 1", SetMaster<2, 1>},
      {events::kEngine3MasterOff, "ENGINE_3_MASTER_OFF", "580 := 0", SetMaster<2, 0>},
      {events::kEngine4MasterOn, "ENGINE_4_MASTER_ON", "590 := 1", SetMaster<3, 1>},
      {events::kEngine4MasterOff, "ENGINE_4_MASTER_OFF", "590 := 0", SetMaster<3, 0>},
      {events::kEngine1Starter, "ENGINE_1_STARTER", "master 560 on: N2 625 += 1 up to 16 (light-off), N1 624 follows", RunStarter<0>},
      {events::kEngine2Starter, "ENGINE_2_STARTER", "master 570 on: N2 644 += 1 up to 16, N1 643 follows", RunStarter<1>},
      {events::kEngine3Starter, "ENGINE_3_STARTER", "master 580 on: N2 663 += 1 up to 16, N1 662 follows", RunStarter<2>},
      {events::kEngine4Starter, "ENGINE_4_STARTER", "master 590 on: N2 682 += 1 up to 16, N1 681 follows", RunStarter<3>},
      {events::kSpoilersSet, "SPOILERS_SET", "325 := value, within 0 to 16383; 326/327 follow",
       [](Sim& sim, uint32_t value) { sim.vars.Set(kSpoilerHandle, std::min<double>(value, kSpoilerHandleFull)); }},
      {events::kSpoilersArmOn, "SPOILERS_ARM_ON", "324 := 1", [](Sim& sim, uint32_t) { sim.vars.Set(kSpoilersArmed, 1.0); }},
      {events::kSpoilersArmOff, "SPOILERS_ARM_OFF", "324 := 0", [](Sim& sim, uint32_t) { sim.vars.Set(kSpoilersArmed, 0.0); }},
      {events::kSpoilersOn, "SPOILERS_ON", "325 := 16383; 326/327 follow",
       [](Sim& sim, uint32_t) { sim.vars.Set(kSpoilerHandle, kSpoilerHandleFull); }},
      {events::kRudderTrimLeft, "RUDDER_TRIM_LEFT", "787 -= 6.28 / 3600 (a tenth of a degree), stop at 20 degrees",
       [](Sim& sim, uint32_t) { StepRudderTrim(sim, -kRudderTrimStep); }},
      {events::kRudderTrimRight, "RUDDER_TRIM_RIGHT", "787 += 6.28 / 3600, stop at 20 degrees",
       [](Sim& sim, uint32_t) { StepRudderTrim(sim, kRudderTrimStep); }},
      {events::kGearToggle, "GEAR_TOGGLE", "331 := 0 if it was down, else 1; the legs 332-334 travel in about 10 s",
       [](Sim& sim, uint32_t) { Toggle(sim.vars, kGearHandle); }},
      {events::kParkingBrakes, "PARKING_BRAKES", "323 := 0 if it was set, else 32767",
       [](Sim& sim, uint32_t) {
         // Any value other than 0 counts as set, so a partly set brake is released first. The set
         // value is 32767, so a toggle between 0 and 1 would not do here.
         sim.vars.Set(kParkingBrake, sim.vars.Get(kParkingBrake) != 0.0 ? 0.0 : kParkingBrakeSet);
       }},
      {events::kAutobrakeIncrease, "AUTOBRAKE_INCREASE", "743 += 1, at most 5", [](Sim& sim, uint32_t) { StepAutobrake(sim, 1.0); }},
      {events::kAutobrakeDecrease, "AUTOBRAKE_DECREASE", "743 -= 1, at least 0", [](Sim& sim, uint32_t) { StepAutobrake(sim, -1.0); }},
  };
}
