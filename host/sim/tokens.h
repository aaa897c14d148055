// The host's numbers, named once: every variable token the host reads or
// writes and every event id it carries out. The event tables, the aircraft
// model, the account and the tests all speak these names; a number that is
// not here is not the host's.
#pragma once

#include <cstdint>

namespace tokens {
// ---- the clock, lights and radios ----
constexpr uint32_t kClockHour = 3;
constexpr uint32_t kClockMinute = 4;
constexpr uint32_t kClockSecond = 5;  // the host's own: seconds of the minute
constexpr uint32_t kLightsPanel = 10;
constexpr uint32_t kLightsStrobe = 11;
constexpr uint32_t kLightsLanding = 14;
constexpr uint32_t kAdfActive = 16;     // BCD: hundreds, tens, units of kHz
constexpr uint32_t kAdfExtension = 18;  // BCD: thousands (bits 8-11), tenths (bits 0-3)
constexpr uint32_t kComActive = 23;     // BCD: 0x1850 = 118.50 MHz
constexpr uint32_t kNav1Active = 24;    // BCD
constexpr uint32_t kNav2Active = 27;    // BCD
constexpr uint32_t kDme1 = 31;          // NM, negative without a station
constexpr uint32_t kDme2 = 35;
constexpr uint32_t kTransponderCode = 38;  // BCD: 0x1200 = 1200
constexpr uint32_t kAdfBearing = 39;       // relative, degrees clockwise from the nose
constexpr uint32_t kCourse = 45;           // degrees
constexpr uint32_t kVor2Bearing = 59;
constexpr uint32_t kVor1Bearing = 550;
constexpr uint32_t kLightsNav = 619;
constexpr uint32_t kAvionicsPower = 740;  // 0 off, 1 on

// ---- the flight ----
constexpr uint32_t kOnGround = 60;
constexpr uint32_t kIndicatedAirspeed = 61;  // kt
constexpr uint32_t kMaxAirspeed = 63;        // 1/128 kt
constexpr uint32_t kVerticalSpeed = 65;      // fpm
constexpr uint32_t kStall = 67;              // non-zero while stalling
constexpr uint32_t kOverspeed = 68;          // non-zero while overspeeding
constexpr uint32_t kAltitudeMetres = 73;     // true altitude
constexpr uint32_t kIndicatedAltitude = 74;  // ft
constexpr uint32_t kBaroHpa = 75;
constexpr uint32_t kBaroInHg = 76;
constexpr uint32_t kPitch = 78;    // degrees, nose up positive
constexpr uint32_t kBank = 80;     // degrees, right wing down positive
constexpr uint32_t kHeading = 81;  // degrees
constexpr uint32_t kSimulationRate = 336;  // 1 = real time
constexpr uint32_t kStallMargin = 349;     // 16384 x (IAS / stall speed) squared
constexpr uint32_t kThrustPercent = 608;   // 16384 is 100 %
constexpr uint32_t kHeightAboveGround = 614;
constexpr uint32_t kGroundSpeed = 832;  // m/s

// ---- the autopilot's modes and targets ----
constexpr uint32_t kApEngaged = 103;
constexpr uint32_t kApLevel = 104;
constexpr uint32_t kApTrackHold = 105;
constexpr uint32_t kApHeadingHold = 106;
constexpr uint32_t kApSelectedHeading = 107;
constexpr uint32_t kApAltitudeHold = 108;
constexpr uint32_t kApSelectedAltitude = 109;
constexpr uint32_t kApApproach = 111;
constexpr uint32_t kApLocaliser = 112;
constexpr uint32_t kApSpeedHold = 115;
constexpr uint32_t kApSelectedSpeed = 116;
constexpr uint32_t kApMachHold = 117;
constexpr uint32_t kApSelectedMach = 118;
constexpr uint32_t kApSelectedVs = 120;
constexpr uint32_t kAutothrottle = 123;
constexpr uint32_t kGpsMode = 848;

// ---- fuel: tank level (8388607 full) and capacity (US gallons) ----
constexpr uint32_t kCentreTankLevel = 289, kCentreTankCapacity = 290;
constexpr uint32_t kLeftInnerTankLevel = 291, kLeftInnerTankCapacity = 292;
constexpr uint32_t kLeftOuterTankLevel = 293, kLeftOuterTankCapacity = 294;
constexpr uint32_t kRightInnerTankLevel = 297, kRightInnerTankCapacity = 298;
constexpr uint32_t kRightOuterTankLevel = 299, kRightOuterTankCapacity = 300;
constexpr uint32_t kFuelCentre = 303;  // US gallons: the centre tank,
constexpr uint32_t kFuelLeft = 304;    // the left wing's pair
constexpr uint32_t kFuelRight = 305;   // and the right wing's

// ---- flight controls, gear and brakes ----
constexpr uint32_t kLeftBrake = 320;     // 0 to 32767
constexpr uint32_t kRightBrake = 321;
constexpr uint32_t kParkingBrake = 323;  // 0 released, 32767 set
constexpr uint32_t kSpoilersArmed = 324;  // 1 armed
constexpr uint32_t kSpoilerHandle = 325;  // 0 to 16383
constexpr uint32_t kSpoilerLeft = 326;    // surfaces follow the handle
constexpr uint32_t kSpoilerRight = 327;
constexpr uint32_t kFlapHandle = 328;    // 0 to 16384 over the detents
constexpr uint32_t kFlapPosition = 329;  // follows the handle
constexpr uint32_t kGearHandle = 331;    // 0 up, 1 down
constexpr uint32_t kGearCentre = 332;    // legs: 0 up, 16383 down and locked
constexpr uint32_t kGearLeft = 333;
constexpr uint32_t kGearRight = 334;
constexpr uint32_t kAutobrake = 743;  // 0 RTO, 1 off, 2 low, 3 medium, 5 maximum
constexpr uint32_t kElevator = 782;
constexpr uint32_t kPitchTrim = 783;   // radians, positive nose up
constexpr uint32_t kRudder = 786;
constexpr uint32_t kRudderTrim = 787;  // radians, 6.28 a turn

// ---- electrics ----
constexpr uint32_t kElectricalMaster = 364;  // 0 off
// Ten values from here, in this order: battery current (below -15 the
// battery is discharging) and voltage, then voltage and current of the main
// bus, the avionics bus, the hot battery bus and the battery bus.
constexpr uint32_t kBatteryCurrent = 751;
constexpr uint32_t kBatteryVoltage = 752;
constexpr uint32_t kMainBusVoltage = 753;
constexpr uint32_t kMainBusCurrent = 754;
constexpr uint32_t kAvionicsBusVoltage = 755;
constexpr uint32_t kAvionicsBusCurrent = 756;
constexpr uint32_t kHotBatteryBusVoltage = 757;
constexpr uint32_t kHotBatteryBusCurrent = 758;
constexpr uint32_t kBatteryBusVoltage = 759;
constexpr uint32_t kBatteryBusCurrent = 760;

// ---- engines ----
// Engine i (0 to 3): tokens spaced 10 apart from the first engine's ...
constexpr uint32_t kThrottleLever = 558;  // 0 idle to 1 full, negative in reverse
constexpr uint32_t kEngineMaster = 560;   // 0 off, 1 on
constexpr uint32_t kOilPressure = 562;    // 40000 is 60 psi
constexpr uint32_t kEgt = 567;            // degrees Rankine
// ... and 19 apart from these.
constexpr uint32_t kN1 = 624;        // percent
constexpr uint32_t kN2 = 625;        // percent
constexpr uint32_t kFuelFlow = 638;  // pounds per hour
constexpr uint32_t kReverser = 641;  // 0 stowed, 1 deployed
constexpr uint32_t kVibration = 642;
// The token of engine `engine` (0 to 3) for the first engine's `first`.
constexpr uint32_t EngineToken(uint32_t first, int engine) {
  const bool spaced_19 = first >= kN1;
  return first + static_cast<uint32_t>(engine) * (spaced_19 ? 19u : 10u);
}

// The radio words held as BCD: a 32-bit integer in the low half of the slot.
constexpr uint32_t kBcdTokens[] = {kAdfActive, kAdfExtension, kComActive, kNav1Active, kNav2Active,
                                   kTransponderCode};

// ---- values with a meaning of their own ----
constexpr double kParkingBrakeSet = 32767.0;
constexpr double kSpoilerHandleFull = 16383.0;
constexpr double kGearLocked = 16383.0;
constexpr double kAutobrakeMax = 5.0;
constexpr double kRudderTrimStep = 6.28 / 3600.0;                  // a tenth of a degree
constexpr double kRudderTrimStop = 20.0 * kRudderTrimStep * 10.0;  // 20 degrees
constexpr double kSimulationRateLowest = 0.25;
constexpr double kSimulationRateHighest = 128.0;
}  // namespace tokens

// The events the host carries out (the event table, event_table.cpp, says
// what each does); others are logged only.
namespace events {
// The altimeter setting and the autopilot.
constexpr uint32_t kBaroSettingUp = 65883;
constexpr uint32_t kBaroSettingDown = 65884;
constexpr uint32_t kBaroSettingSet = 66040;
constexpr uint32_t kApToggle = 65580;
constexpr uint32_t kGpsModeToggle = 66375;
constexpr uint32_t kGpsModeLeft = 65811;
constexpr uint32_t kAthrToggle = 65860;
constexpr uint32_t kLocToggle = 65723;
constexpr uint32_t kApprToggle = 65724;
constexpr uint32_t kLvlToggle = 65727;
constexpr uint32_t kVsLevelOff = 65726;
constexpr uint32_t kVsUp = 65894;
constexpr uint32_t kVsDown = 65895;
constexpr uint32_t kAltHoldToggle = 65799;
constexpr uint32_t kSpeedUp = 65896;
constexpr uint32_t kSpeedDown = 65897;
constexpr uint32_t kMachUp = 65916;
constexpr uint32_t kMachDown = 65917;
constexpr uint32_t kSpeedHoldToggle = 65891;
constexpr uint32_t kMachHoldToggle = 65915;
constexpr uint32_t kHeadingUp = 65879;
constexpr uint32_t kHeadingDown = 65880;
constexpr uint32_t kCourseUp = 65663;
constexpr uint32_t kCourseDown = 65662;
constexpr uint32_t kHeadingHoldToggle = 65798;
constexpr uint32_t kTrackHoldToggle = 65729;
constexpr uint32_t kAltitudeSet = 66124;
// The flap handle.
constexpr uint32_t kFlapsUp = 65595;
constexpr uint32_t kFlaps1 = 65597;
constexpr uint32_t kFlaps2 = 65599;
constexpr uint32_t kFlaps3 = 65601;
constexpr uint32_t kFlapsIncr = 65758;
constexpr uint32_t kFlapsDecr = 65759;
// Radios, transponder, clock, simulation rate and lights.
constexpr uint32_t kComActiveSet = 65707;
constexpr uint32_t kNav1ActiveSet = 65708;
constexpr uint32_t kNav2ActiveSet = 65709;
constexpr uint32_t kAdfActiveSet = 66122;
constexpr uint32_t kAdfActiveSet1000 = 66123;
constexpr uint32_t kAdfSel = 65851;
constexpr uint32_t kNav1Sel = 65847;
constexpr uint32_t kNav2Sel = 65848;
constexpr uint32_t kAvionicsPowerToggle = 66293;
constexpr uint32_t kXpndrThousandsStep = 65651;
constexpr uint32_t kXpndrHundredsStep = 65652;
constexpr uint32_t kXpndrTensStep = 65653;
constexpr uint32_t kXpndrUnitsStep = 65654;
constexpr uint32_t kClockMinuteUp = 65658;
constexpr uint32_t kClockMinuteDown = 65657;
constexpr uint32_t kSimRateDouble = 65789;
constexpr uint32_t kSimRateHalve = 65790;
constexpr uint32_t kLandingLightsToggle = 65751;
constexpr uint32_t kNavLightsToggle = 66379;
constexpr uint32_t kStrobeLightsToggle = 65560;
constexpr uint32_t kPanelLightsToggle = 65750;
// The pedestal.
constexpr uint32_t kEngine1MasterOn = 65983;
constexpr uint32_t kEngine1MasterOff = 65987;
constexpr uint32_t kEngine2MasterOn = 65988;
constexpr uint32_t kEngine2MasterOff = 65992;
constexpr uint32_t kEngine3MasterOn = 65993;
constexpr uint32_t kEngine3MasterOff = 65997;
constexpr uint32_t kEngine4MasterOn = 65998;
constexpr uint32_t kEngine4MasterOff = 66002;
constexpr uint32_t kEngine1Starter = 66300;
constexpr uint32_t kEngine2Starter = 66301;
constexpr uint32_t kEngine3Starter = 66302;
constexpr uint32_t kEngine4Starter = 66303;
constexpr uint32_t kSpoilersSet = 65786;
constexpr uint32_t kSpoilersArmOn = 66066;
constexpr uint32_t kSpoilersArmOff = 66067;
constexpr uint32_t kSpoilersOn = 66064;
constexpr uint32_t kRudderTrimLeft = 66278;
constexpr uint32_t kRudderTrimRight = 66279;
constexpr uint32_t kGearToggle = 65570;
constexpr uint32_t kParkingBrakes = 65752;
constexpr uint32_t kAutobrakeIncrease = 66298;
constexpr uint32_t kAutobrakeDecrease = 66299;
// Sent by the engine start sequence, logged only: an engine found running
// (1 or 2, moving on to the next), and engine 3 found running.
constexpr uint32_t kStartSequenceNext = 65927;
constexpr uint32_t kStartSequenceLast = 65939;
}  // namespace events
