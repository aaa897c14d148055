// Host numbers and limits that the pedestal's events and its aircraft model
// share: engines, spoilers, gear, brakes, trims.
#pragma once

#include <cstdint>

namespace pedestal {
// Engine i (0 to 3): tokens spaced 10 apart from the first engine's ...
constexpr uint32_t kThrottleLever = 558;   // 0 idle to 1 full, negative in reverse
constexpr uint32_t kEngineMaster = 560;    // 0 off, 1 on
constexpr uint32_t kOilPressure = 562;     // 40000 is 60 psi
constexpr uint32_t kEgt = 567;             // degrees Rankine
// ... and 19 apart from these.
constexpr uint32_t kN1 = 624;              // percent
constexpr uint32_t kN2 = 625;              // percent
constexpr uint32_t kFuelFlow = 638;        // pounds per hour
constexpr uint32_t kReverser = 641;        // 0 stowed, 1 deployed
constexpr uint32_t kVibration = 642;
inline uint32_t EngineToken(uint32_t first, int engine) {
  const bool spaced_19 = first >= kN1;
  return first + static_cast<uint32_t>(engine) * (spaced_19 ? 19u : 10u);
}

// A cranked engine lights off at this N2 and then runs by itself while its
// master is on.
constexpr double kLightOffN2 = 16.0;
// N2 gained per starter event: about one second of cranking to light-off at
// one event per update.
constexpr double kCrankStep = 1.0;

constexpr uint32_t kElectricalMaster = 364;  // 0 off
constexpr uint32_t kLeftBrake = 320;         // 0 to 32767
constexpr uint32_t kRightBrake = 321;
constexpr uint32_t kParkingBrake = 323;      // 0 released, 32767 set
constexpr double kParkingBrakeSet = 32767.0;
constexpr uint32_t kSpoilersArmed = 324;     // 1 armed
constexpr uint32_t kSpoilerHandle = 325;     // 0 to 16383
constexpr uint32_t kSpoilerLeft = 326;       // surfaces follow the handle
constexpr uint32_t kSpoilerRight = 327;
constexpr double kSpoilerHandleFull = 16383.0;
constexpr uint32_t kGearHandle = 331;        // 0 up, 1 down
constexpr uint32_t kGearCentre = 332;        // legs: 0 up, 16383 down and locked
constexpr uint32_t kGearLeft = 333;
constexpr uint32_t kGearRight = 334;
constexpr double kGearLocked = 16383.0;
constexpr uint32_t kAutobrake = 743;         // 0 RTO, 1 off, 2 low, 3 medium, 5 maximum
constexpr double kAutobrakeMax = 5.0;
constexpr uint32_t kElevator = 782;
constexpr uint32_t kPitchTrim = 783;         // radians, positive nose up
constexpr uint32_t kRudder = 786;
constexpr uint32_t kRudderTrim = 787;        // radians, 6.28 a turn
constexpr double kRudderTrimStep = 6.28 / 3600.0;  // a tenth of a degree
constexpr double kRudderTrimStop = 20.0 * kRudderTrimStep * 10.0;  // 20 degrees
}  // namespace pedestal
