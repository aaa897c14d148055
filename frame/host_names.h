// The host's numbers by name, shared by the module and the host: every host
// variable and event a gauge reads or sends is named here once, and each
// gauge declares, under its exact gauge name, the variables it reads (its
// element slots and its LookupVar calls) and the events it sends (its own
// TriggerKeyEvent calls and the event ids of its mouse rectangles). The
// gauges' sources use these names; the host's token vocabulary
// (host/sim/tokens.h) takes its numbers from here; a test drives every gauge
// through the host and holds what it sees against these lists.
//
// Nothing here is exported: the module's exports stay Linkage and
// ImportTable. The lists are plain constants, so a gauge source that
// includes this header gains no code or data from it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// ---- the host variables -----------------------------------------------------
//
// X(name, token, spacing, meaning): `spacing` is 0 for one variable, or the
// distance between the tokens of engines 1 to 4 for a variable each engine
// has (the token given is engine 1's).
#define VARN_HOST_VARIABLES(X)                                                                  \
  /* the clock, lights and radios */                                                            \
  X(kUnusedSource, 1, 0, "named by slots whose callbacks never use its value; the host keeps it 0") \
  X(kClockHour, 3, 0, "hour of the host's time of day")                                         \
  X(kClockMinute, 4, 0, "minute of the host's time of day")                                     \
  X(kClockSecond, 5, 0, "second of the minute (the host's own)")                                \
  X(kLightsPanel, 10, 0, "panel lights, 0 off, 1 on")                                           \
  X(kLightsStrobe, 11, 0, "strobe lights, 0 off, 1 on")                                         \
  X(kLightsLanding, 14, 0, "landing lights, 0 off")                                             \
  X(kAdfActive, 16, 0, "ADF frequency, BCD: hundreds, tens, units of kHz")                      \
  X(kAdfExtension, 18, 0, "ADF frequency, BCD: thousands (bits 8-11), tenths (bits 0-3)")       \
  X(kComActive, 23, 0, "COM active frequency, BCD: 0x1850 = 118.50 MHz")                        \
  X(kNav1Active, 24, 0, "NAV1 active frequency, BCD")                                           \
  X(kNav2Active, 27, 0, "NAV2 active frequency, BCD")                                           \
  X(kDme1, 31, 0, "DME 1 distance, NM, negative without a station")                             \
  X(kDme2, 35, 0, "DME 2 distance, NM, negative without a station")                             \
  X(kTransponderCode, 38, 0, "transponder code, BCD: 0x1200 = 1200")                            \
  X(kAdfBearing, 39, 0, "ADF relative bearing, degrees clockwise from the nose")                \
  X(kCourse, 45, 0, "selected course, degrees")                                                 \
  X(kVor2Bearing, 59, 0, "VOR2 relative bearing, degrees")                                      \
  X(kVor1Bearing, 550, 0, "VOR1 relative bearing, degrees")                                     \
  X(kLightsNav, 619, 0, "navigation lights, 0 off, 1 on")                                       \
  X(kAvionicsPower, 740, 0, "avionics power, 0 off, 1 on")                                      \
  /* the flight */                                                                              \
  X(kOnGround, 60, 0, "on-ground flag, non-zero on the ground")                                 \
  X(kIndicatedAirspeed, 61, 0, "indicated airspeed, kt")                                        \
  X(kMaxAirspeed, 63, 0, "maximum allowable airspeed, 1/128 kt")                                \
  X(kVerticalSpeed, 65, 0, "vertical speed, ft/min")                                            \
  X(kStall, 67, 0, "stall flag, non-zero while stalling")                                       \
  X(kOverspeed, 68, 0, "overspeed flag, non-zero while overspeeding")                           \
  X(kAltitudeMetres, 73, 0, "true altitude, m")                                                 \
  X(kIndicatedAltitude, 74, 0, "altitude as the main altimeter indicates it, ft")               \
  X(kBaroHpa, 75, 0, "main altimeter setting, hPa")                                             \
  X(kBaroInHg, 76, 0, "main altimeter setting, inHg")                                           \
  X(kPitch, 78, 0, "pitch, degrees, nose up positive")                                          \
  X(kBank, 80, 0, "bank, degrees, right wing down positive")                                    \
  X(kHeading, 81, 0, "heading, degrees")                                                        \
  X(kSimulationRate, 336, 0, "simulation rate, 1 = real time")                                  \
  X(kStallMargin, 349, 0, "16384 x (IAS / stall speed) squared")                                \
  X(kThrustPercent, 608, 0, "thrust, 16384 is 100 %")                                           \
  X(kHeightAboveGround, 614, 0, "height above the ground, ft")                                  \
  X(kGroundSpeed, 832, 0, "ground speed, m/s")                                                  \
  /* the autopilot's modes and targets */                                                       \
  X(kApEngaged, 103, 0, "autopilot engaged")                                                    \
  X(kApLevel, 104, 0, "wing leveller")                                                          \
  X(kApTrackHold, 105, 0, "track hold")                                                         \
  X(kApHeadingHold, 106, 0, "heading hold")                                                     \
  X(kApSelectedHeading, 107, 0, "selected heading, degrees")                                    \
  X(kApAltitudeHold, 108, 0, "altitude hold")                                                   \
  X(kApSelectedAltitude, 109, 0, "selected altitude, ft")                                       \
  X(kApApproach, 111, 0, "approach hold")                                                       \
  X(kApLocaliser, 112, 0, "localiser hold")                                                     \
  X(kApSpeedHold, 115, 0, "speed hold")                                                         \
  X(kApSelectedSpeed, 116, 0, "selected speed, kt")                                             \
  X(kApMachHold, 117, 0, "Mach hold")                                                           \
  X(kApSelectedMach, 118, 0, "selected Mach number")                                            \
  X(kApSelectedVs, 120, 0, "selected vertical speed, ft/min")                                   \
  X(kAutothrottle, 123, 0, "autothrottle engaged")                                              \
  X(kGpsMode, 848, 0, "GPS drives the autopilot")                                               \
  /* fuel: tank level (8388607 full) and capacity (US gallons) */                               \
  X(kCentreTankLevel, 289, 0, "centre tank level, 8388607 full")                                \
  X(kCentreTankCapacity, 290, 0, "centre tank capacity, US gal")                                \
  X(kLeftInnerTankLevel, 291, 0, "left inner tank level, 8388607 full")                         \
  X(kLeftInnerTankCapacity, 292, 0, "left inner tank capacity, US gal")                         \
  X(kLeftOuterTankLevel, 293, 0, "left outer tank level, 8388607 full")                         \
  X(kLeftOuterTankCapacity, 294, 0, "left outer tank capacity, US gal")                         \
  X(kRightInnerTankLevel, 297, 0, "right inner tank level, 8388607 full")                       \
  X(kRightInnerTankCapacity, 298, 0, "right inner tank capacity, US gal")                       \
  X(kRightOuterTankLevel, 299, 0, "right outer tank level, 8388607 full")                       \
  X(kRightOuterTankCapacity, 300, 0, "right outer tank capacity, US gal")                       \
  X(kFuelCentre, 303, 0, "fuel in the centre tank, US gal")                                     \
  X(kFuelLeft, 304, 0, "fuel in the left wing's tanks, US gal")                                 \
  X(kFuelRight, 305, 0, "fuel in the right wing's tanks, US gal")                               \
  /* flight controls, gear and brakes */                                                        \
  X(kLeftBrake, 320, 0, "left brake, 0 to 32767")                                               \
  X(kRightBrake, 321, 0, "right brake, 0 to 32767")                                             \
  X(kParkingBrake, 323, 0, "parking brake, 0 released, 32767 set")                              \
  X(kSpoilersArmed, 324, 0, "ground spoilers armed, non-zero when armed")                       \
  X(kSpoilerHandle, 325, 0, "speed brake handle, 0 to 16383")                                   \
  X(kSpoilerLeft, 326, 0, "left spoiler surface, 0 to 16383")                                   \
  X(kSpoilerRight, 327, 0, "right spoiler surface, 0 to 16383")                                 \
  X(kFlapHandle, 328, 0, "flap handle, 0 to 16384 over the detents")                            \
  X(kFlapPosition, 329, 0, "flap position, 0 to 16384")                                         \
  X(kGearHandle, 331, 0, "gear handle, 0 up, 1 down")                                           \
  X(kGearCentre, 332, 0, "centre gear leg, 0 up, 16383 down and locked")                        \
  X(kGearLeft, 333, 0, "left gear leg, 0 up, 16383 down and locked")                            \
  X(kGearRight, 334, 0, "right gear leg, 0 up, 16383 down and locked")                          \
  X(kAutobrake, 743, 0, "autobrake, 0 RTO, 1 off, 2 low, 3 medium, 5 maximum")                  \
  X(kElevator, 782, 0, "elevator position")                                                     \
  X(kPitchTrim, 783, 0, "elevator (pitch) trim, radians, positive nose up")                     \
  X(kRudder, 786, 0, "rudder position")                                                         \
  X(kRudderTrim, 787, 0, "rudder trim, radians, 6.28 a turn")                                   \
  /* electrics */                                                                               \
  X(kElectricalMaster, 364, 0, "electrical master, 0 off")                                      \
  X(kBatteryCurrent, 751, 0, "battery current, A, below -15 discharging")                       \
  X(kBatteryVoltage, 752, 0, "battery voltage, V")                                              \
  X(kMainBusVoltage, 753, 0, "main bus voltage, V")                                             \
  X(kMainBusCurrent, 754, 0, "main bus current, A")                                             \
  X(kAvionicsBusVoltage, 755, 0, "avionics bus voltage, V")                                     \
  X(kAvionicsBusCurrent, 756, 0, "avionics bus current, A")                                     \
  X(kHotBatteryBusVoltage, 757, 0, "hot battery bus voltage, V")                                \
  X(kHotBatteryBusCurrent, 758, 0, "hot battery bus current, A")                                \
  X(kBatteryBusVoltage, 759, 0, "battery bus voltage, V")                                       \
  X(kBatteryBusCurrent, 760, 0, "battery bus current, A")                                       \
  /* engines 1 to 4 */                                                                          \
  X(kThrottleLever, 558, 10, "throttle lever, 0 idle to 1 full, negative in reverse")           \
  X(kEngineMaster, 560, 10, "engine master switch, 0 off, 1 on")                                \
  X(kOilPressure, 562, 10, "oil pressure, 40000 is 60 psi")                                     \
  X(kEgt, 567, 10, "exhaust gas temperature, degrees Rankine")                                  \
  X(kN1, 624, 19, "N1, percent")                                                                \
  X(kN2, 625, 19, "N2, percent")                                                                \
  X(kFuelFlow, 638, 19, "fuel flow, lb/h")                                                      \
  X(kReverser, 641, 19, "thrust reverser, 0 stowed, 1 deployed")                                \
  X(kVibration, 642, 19, "engine vibration")

// ---- the host events --------------------------------------------------------
//
// X(name, id, meaning)
#define VARN_HOST_EVENTS(X)                                                                     \
  /* the altimeter setting and the autopilot */                                                 \
  X(kBaroSettingUp, 65883, "altimeter setting one step up")                                     \
  X(kBaroSettingDown, 65884, "altimeter setting one step down")                                 \
  X(kBaroSettingSet, 66040, "altimeter setting to the value, sixteenths of a hPa")              \
  X(kApToggle, 65580, "autopilot on or off")                                                    \
  X(kGpsModeToggle, 66375, "GPS drives the autopilot, or not")                                  \
  X(kGpsModeLeft, 65811, "the GPS key after the GPS mode went off")                             \
  X(kAthrToggle, 65860, "autothrottle on or off")                                               \
  X(kLocToggle, 65723, "localiser hold on or off")                                              \
  X(kApprToggle, 65724, "approach hold on or off")                                              \
  X(kLvlToggle, 65727, "wing leveller on or off")                                               \
  X(kVsLevelOff, 65726, "level off: selected vertical speed to 0")                              \
  X(kVsUp, 65894, "selected vertical speed one step up")                                        \
  X(kVsDown, 65895, "selected vertical speed one step down")                                    \
  X(kAltHoldToggle, 65799, "altitude hold on or off")                                           \
  X(kSpeedUp, 65896, "selected speed one knot up")                                              \
  X(kSpeedDown, 65897, "selected speed one knot down")                                          \
  X(kMachUp, 65916, "selected Mach one step up")                                                \
  X(kMachDown, 65917, "selected Mach one step down")                                            \
  X(kSpeedHoldToggle, 65891, "speed hold on or off")                                            \
  X(kMachHoldToggle, 65915, "Mach hold on or off")                                              \
  X(kHeadingUp, 65879, "selected heading one degree up")                                        \
  X(kHeadingDown, 65880, "selected heading one degree down")                                    \
  X(kCourseUp, 65663, "selected course one degree up")                                          \
  X(kCourseDown, 65662, "selected course one degree down")                                      \
  X(kHeadingHoldToggle, 65798, "heading hold on or off")                                        \
  X(kTrackHoldToggle, 65729, "track hold on or off")                                            \
  X(kAltitudeSet, 66124, "selected altitude to the value, ft")                                  \
  /* the flap handle */                                                                         \
  X(kFlapsUp, 65595, "flap handle to detent 0")                                                 \
  X(kFlaps1, 65597, "flap handle to detent 1")                                                  \
  X(kFlaps2, 65599, "flap handle to detent 2")                                                  \
  X(kFlaps3, 65601, "flap handle to detent 3")                                                  \
  X(kFlapsIncr, 65758, "flap handle one detent out")                                            \
  X(kFlapsDecr, 65759, "flap handle one detent in")                                             \
  /* radios, transponder, clock, simulation rate and lights */                                  \
  X(kComActiveSet, 65707, "COM active frequency to the BCD word")                               \
  X(kNav1ActiveSet, 65708, "NAV1 active frequency to the BCD word")                             \
  X(kNav2ActiveSet, 65709, "NAV2 active frequency to the BCD word")                             \
  X(kAdfActiveSet, 66122, "ADF frequency to the BCD word, below 1000 kHz")                      \
  X(kAdfActiveSet1000, 66123, "ADF frequency to the BCD word, from 1000 kHz")                   \
  X(kAdfSel, 65851, "ADF SEL flag to the value")                                                \
  X(kNav1Sel, 65847, "NAV1 SEL flag to the value")                                              \
  X(kNav2Sel, 65848, "NAV2 SEL flag to the value")                                              \
  X(kAvionicsPowerToggle, 66293, "avionics power on or off")                                    \
  X(kXpndrThousandsStep, 65651, "transponder thousands digit one step")                         \
  X(kXpndrHundredsStep, 65652, "transponder hundreds digit one step")                           \
  X(kXpndrTensStep, 65653, "transponder tens digit one step")                                   \
  X(kXpndrUnitsStep, 65654, "transponder units digit one step")                                 \
  X(kClockMinuteUp, 65658, "clock one minute later")                                            \
  X(kClockMinuteDown, 65657, "clock one minute earlier")                                        \
  X(kSimRateDouble, 65789, "simulation rate doubled")                                           \
  X(kSimRateHalve, 65790, "simulation rate halved")                                             \
  X(kLandingLightsToggle, 65751, "landing lights on or off")                                    \
  X(kNavLightsToggle, 66379, "navigation lights on or off")                                     \
  X(kStrobeLightsToggle, 65560, "strobe lights on or off")                                      \
  X(kPanelLightsToggle, 65750, "panel lights on or off")                                        \
  /* the pedestal */                                                                            \
  X(kEngine1MasterOn, 65983, "engine 1 master on")                                              \
  X(kEngine1MasterOff, 65987, "engine 1 master off")                                            \
  X(kEngine2MasterOn, 65988, "engine 2 master on")                                              \
  X(kEngine2MasterOff, 65992, "engine 2 master off")                                            \
  X(kEngine3MasterOn, 65993, "engine 3 master on")                                              \
  X(kEngine3MasterOff, 65997, "engine 3 master off")                                            \
  X(kEngine4MasterOn, 65998, "engine 4 master on")                                              \
  X(kEngine4MasterOff, 66002, "engine 4 master off")                                            \
  X(kEngine1Starter, 66300, "engine 1 starter, one step of cranking")                           \
  X(kEngine2Starter, 66301, "engine 2 starter, one step of cranking")                           \
  X(kEngine3Starter, 66302, "engine 3 starter, one step of cranking")                           \
  X(kEngine4Starter, 66303, "engine 4 starter, one step of cranking")                           \
  X(kSpoilersSet, 65786, "speed brake handle to the value, 0 to 16383")                         \
  X(kSpoilersArmOn, 66066, "ground spoilers armed")                                             \
  X(kSpoilersArmOff, 66067, "ground spoilers disarmed")                                         \
  X(kSpoilersOn, 66064, "spoilers fully out")                                                   \
  X(kRudderTrimLeft, 66278, "rudder trim one step left")                                        \
  X(kRudderTrimRight, 66279, "rudder trim one step right")                                      \
  X(kGearToggle, 65570, "gear handle up or down")                                               \
  X(kParkingBrakes, 65752, "parking brake set or released")                                     \
  X(kAutobrakeIncrease, 66298, "autobrake one setting up")                                      \
  X(kAutobrakeDecrease, 66299, "autobrake one setting down")                                    \
  X(kStartSequenceNext, 65927, "start sequence: an engine found running, on to the next")       \
  X(kStartSequenceLast, 65939, "start sequence: engine 3 found running")

namespace tokens {
// Each list row becomes one constant, so the row for kN1 expands to constexpr uint32_t kN1 = 624.
// Spacing and meaning are dropped here and come back in kHostVariableNames. A name entered twice
// in the list is a redefinition and stops the build, but two names with the same token compile,
// and the finders then report the earlier row.
#define VARN_TOKEN_CONSTANT(name, token, spacing, meaning) constexpr uint32_t name = token;
// For an engine variable this yields engine 1's token only. The other three have no constant of
// their own and are reached through EngineToken.
VARN_HOST_VARIABLES(VARN_TOKEN_CONSTANT)
#undef VARN_TOKEN_CONSTANT

// The token of engine `engine` (0 to 3) for the first engine's `first`:
// spaced 10 apart below N1, 19 apart from it.
constexpr uint32_t EngineToken(uint32_t first, int engine) {
  // The spacing is chosen from the size of the number, not from the list's spacing column, so the
  // two must agree. The engine rows below 624 (throttle lever, master, oil pressure, EGT) have 10
  // in the list, and those from 624 up have 19. A new engine variable that breaks this split needs
  // a change here as well, or the tokens computed here will differ from those FindHostVariable
  // recognises.
  const bool spaced_19 = first >= kN1;
  // Engine 0 gives back `first` itself. Engine(kThrottleLever, 2) is 558 + 2 x 10 = 578, and
  // Engine(kN2, 3) is 625 + 3 x 19 = 682. The engine number is not checked: 4 yields a number past
  // the series, and a negative one wraps around in the unsigned arithmetic.
  return first + static_cast<uint32_t>(engine) * (spaced_19 ? 19u : 10u);
}
}  // namespace tokens

namespace events {
// Ids follow no common pattern, so one must not be computed from another. Heading up and down are
// 65879 and 65880, while course up and down run the other way, 65663 and 65662. Always go through
// the name.
#define VARN_EVENT_CONSTANT(name, id, meaning) constexpr uint32_t name = id;
// Events live in a namespace apart from the variables, but `declared` opens both. A name present
// in both lists would be ambiguous as soon as a gauge's list used it.
VARN_HOST_EVENTS(VARN_EVENT_CONSTANT)
#undef VARN_EVENT_CONSTANT
}  // namespace events

// ---- the tables of names ----------------------------------------------------

struct HostVariableName {
  // Rows stand in the order of the list, which is grouped by subject and not sorted by number (740
  // comes before 60). A search therefore has to walk the table and cannot bisect it.
  uint32_t token;     // engine 1's for a variable of each engine
  // A non-zero value makes one row stand for four tokens. With token 624 and spacing 19 the row
  // covers 624, 643, 662 and 681.
  uint32_t spacing;   // 0, or the distance between engines' tokens
  // Points into a string literal one character past its start, so it lives as long as the program
  // and must not be freed.
  const char* name;   // the constant's name without its k: "IndicatedAltitude"
  const char* meaning;
};

// There is no spacing here because events of different engines are separate rows: engine 1 master
// on is 65983 and engine 2 master on is 65988, each with its own name.
struct HostEventName {
  // The key FindHostEvent compares. Ids should stay unique in the list, since a second row with
  // the same id would never be found.
  uint32_t id;
  // Also without the leading k, so kGearToggle is stored as "GearToggle".
  const char* name;
  const char* meaning;
};

// Built from the same list as the constants, so a number and its name cannot drift apart. The row
// macro turns the name into a string and takes the address of its second character: "kN1" becomes
// "N1". That relies on each name starting with a single-letter prefix. Being inline, the table is
// one object for all sources that include the header, so row pointers from different sources can
// be compared.
inline constexpr HostVariableName kHostVariableNames[] = {
#define VARN_TOKEN_ROW(name, token, spacing, meaning) {token, spacing, &#name[1], meaning},
    VARN_HOST_VARIABLES(VARN_TOKEN_ROW)
#undef VARN_TOKEN_ROW
};

// The same construction for events. The order is again that of the list, and the table grows by
// itself when a row is added to VARN_HOST_EVENTS.
inline constexpr HostEventName kHostEventNames[] = {
#define VARN_EVENT_ROW(name, id, meaning) {id, &#name[1], meaning},
    VARN_HOST_EVENTS(VARN_EVENT_ROW)
#undef VARN_EVENT_ROW
};

// Bounds the engine loops of FindHostVariable and NamesVariable. EngineToken does not consult it,
// so an engine number beyond it produces a token that neither loop will match to that variable.
constexpr int kEngineCount = 4;

// A host variable by token: its row and, for a variable of each engine, the
// engine (0 to 3); row null for a token the host does not name.
struct FoundHostVariable {
  // Points into kHostVariableNames, so it stays valid for the whole run and needs no release. Null
  // is the only sign that nothing was found.
  const HostVariableName* row = nullptr;
  // A failed search leaves -1 here too, so check `row` before reading this. For an engine variable
  // the number counts from 0, one less than the engine numbers in the event names.
  int engine = -1;  // -1 for a variable of the aircraft
};
// The reverse of EngineToken: it takes a plain number back to a row and an engine. It walks the
// table from the top and stops at the first match, so the cost grows with the list. Token 643 fits
// no earlier row and matches kN1 as 624 + 1 x 19, giving engine 1, the second engine.
constexpr FoundHostVariable FindHostVariable(uint32_t token) {
  // The loop must bind by reference: the address of `row` is returned, and a copy would leave the
  // caller a pointer to a variable that is gone.
  for (const HostVariableName& row : kHostVariableNames) {
    // Variables of the aircraft are handled apart from the engine series. With a spacing of 0 the
    // loop below would match them at engine 0 and report them as belonging to the first engine.
    if (row.spacing == 0) {
      if (row.token == token) return {&row, -1};
      // A row without a series has had its one comparison, so the engine loop is skipped for it.
      continue;
    }
    // The spacing comes from the row here, not from the size of the token as in EngineToken.
    for (int engine = 0; engine < kEngineCount; ++engine) {
      // The series interleave, so a token's neighbours say nothing about its variable. 587 is
      // missed by the throttle lever (558, 568, 578, 588), the master (560 to 590) and the oil
      // pressure (562 to 592), and is found in the EGT row as 567 + 2 x 10, engine 2. The result
      // is unique only as long as no two series share a number.
      if (row.token + static_cast<uint32_t>(engine) * row.spacing == token) return {&row, engine};
    }
  }
  // An unknown token gives the default result, a null row and engine -1. It is an ordinary outcome
  // and raises no error, so the caller has to test for it.
  return {};
}

// Looks an event up by id in a walk over the table. One comparison per row is enough, because each
// event has exactly one id: 65570 gives the row named "GearToggle".
constexpr const HostEventName* FindHostEvent(uint32_t id) {
  // By reference for the same reason as in FindHostVariable: the row's address outlives the loop
  // only if it is the table's own row.
  for (const HostEventName& row : kHostEventNames) {
    if (row.id == id) return &row;
  }
  // An id outside the list gives null, which the caller must check before reading the name or the
  // meaning.
  return nullptr;
}

// ---- what each gauge reads and sends ----------------------------------------

// One gauge's declaration: the host variables it reads (slots and LookupVar)
// and the events it sends.
struct GaugeDeclaration {
  // The key of FindGaugeDeclaration, spaces and punctuation included: "Stdby Altimeter" and "E/WD"
  // match only in that spelling.
  const char* gauge;  // the exact gauge name, as panel files place it
  // A view of one of the arrays in `declared`, not a copy. Those arrays have static lifetime, so
  // the view stays valid. An empty span declares that the gauge reads no variable. For engine
  // variables the list holds each engine's own token, not just engine 1's.
  std::span<const uint32_t> reads;
  // Event ids only. The value that goes with an event such as kAltitudeSet or kSpoilersSet is not
  // part of the declaration.
  std::span<const uint32_t> sends;
};

namespace declared {
using namespace tokens;
using namespace events;
// A short form that keeps the lists below readable. It must be constexpr because its results
// initialise constexpr arrays.
constexpr uint32_t Engine(uint32_t first, int engine) { return EngineToken(first, engine); }

// The glareshield.
inline constexpr uint32_t kBaroReads[] = {kIndicatedAltitude, kBaroHpa, kBaroInHg};
// The set event counts in sixteenths of a hPa, while kBaroHpa reads in whole hPa units: a setting
// of 1013 hPa is sent as 1013 x 16 = 16208.
inline constexpr uint32_t kBaroSends[] = {kBaroSettingUp, kBaroSettingDown, kBaroSettingSet};
// Holds each mode's engaged flag together with the selected values. The modes are switched by
// toggles, which carry no wanted state, so these flags are what tells whether a mode is on.
inline constexpr uint32_t kAutopilotReads[] = {
    kCourse,          kOnGround,        kIndicatedAltitude,  kApEngaged,          kApLevel,
    kApTrackHold,     kApHeadingHold,   kApSelectedHeading,  kApAltitudeHold,     kApSelectedAltitude,
    kApApproach,      kApLocaliser,     kApSpeedHold,        kApSelectedSpeed,    kApMachHold,
    kApSelectedMach,  kApSelectedVs,    kAutothrottle,       kGpsMode};
// Three kinds of event are mixed here: toggles for the modes, single steps for speed, Mach,
// heading, course and vertical speed, and kAltitudeSet, which carries the altitude itself in feet.
// No step event for the altitude is declared.
inline constexpr uint32_t kAutopilotSends[] = {
    kApToggle,        kGpsModeToggle,   kGpsModeLeft,        kAthrToggle,         kLocToggle,
    kApprToggle,      kLvlToggle,       kVsLevelOff,         kVsUp,               kVsDown,
    kAltHoldToggle,   kSpeedUp,         kSpeedDown,          kMachUp,             kMachDown,
    kSpeedHoldToggle, kMachHoldToggle,  kHeadingUp,          kHeadingDown,        kCourseUp,
    kCourseDown,      kHeadingHoldToggle, kTrackHoldToggle,  kAltitudeSet};

// The upper display and the alerts.
inline constexpr uint32_t kEwdReads[] = {
    kUnusedSource,
    kLightsLanding,   kOnGround,        kIndicatedAirspeed,  kVerticalSpeed,      kStall,
    kOverspeed,       kIndicatedAltitude,
    kFuelCentre,      kFuelLeft,        kFuelRight,          kParkingBrake,       kSpoilersArmed,
    kSpoilerLeft,     kSpoilerRight,    kFlapHandle,         kFlapPosition,       kGearCentre,
    kGearLeft,        kGearRight,       kStallMargin,
    Engine(kThrottleLever, 0), Engine(kThrottleLever, 1), Engine(kThrottleLever, 2), Engine(kThrottleLever, 3),
    Engine(kEgt, 0),  Engine(kEgt, 1),  Engine(kEgt, 2),     Engine(kEgt, 3),
    kThrustPercent,   kHeightAboveGround,
    Engine(kN1, 0), Engine(kN2, 0), Engine(kFuelFlow, 0), Engine(kReverser, 0),
    Engine(kN1, 1), Engine(kN2, 1), Engine(kFuelFlow, 1), Engine(kReverser, 1),
    Engine(kN1, 2), Engine(kN2, 2), Engine(kFuelFlow, 2), Engine(kReverser, 2),
    Engine(kN1, 3), Engine(kN2, 3), Engine(kFuelFlow, 3), Engine(kReverser, 3),
    kAutobrake,       kPitchTrim,       kGroundSpeed};
// These name a detent outright, whatever the handle's present position. The Flaps gauge instead
// declares the relative events, one detent out or in.
inline constexpr uint32_t kEwdSends[] = {kFlapsUp, kFlaps1, kFlaps2, kFlaps3};

// The pedestal.
inline constexpr uint32_t kEngineStartersReads[] = {
    Engine(kEngineMaster, 0), Engine(kEngineMaster, 1), Engine(kEngineMaster, 2), Engine(kEngineMaster, 3),
    Engine(kN1, 0), Engine(kN2, 0), Engine(kN1, 1), Engine(kN2, 1),
    Engine(kN1, 2), Engine(kN2, 2), Engine(kN1, 3), Engine(kN2, 3)};
// On and off are separate events per engine, so repeating one does not flip the switch back. Each
// id is written by name because the groups are spaced differently: the master ids lie 5 apart from
// engine to engine, the starter ids 1 apart.
inline constexpr uint32_t kEngineStartersSends[] = {
    kEngine1MasterOn, kEngine1MasterOff, kEngine2MasterOn, kEngine2MasterOff,
    kEngine3MasterOn, kEngine3MasterOff, kEngine4MasterOn, kEngine4MasterOff,
    kEngine1Starter,  kEngine2Starter,   kEngine3Starter,  kEngine4Starter,
    kStartSequenceNext, kStartSequenceLast};
// The handle runs from 0 to 16384 over the detents, so the value read is a position and not a
// detent number.
inline constexpr uint32_t kFlapsReads[] = {kFlapHandle};
// Both move relative to where the handle stands, so the result depends on kFlapHandle at that
// moment.
inline constexpr uint32_t kFlapsSends[] = {kFlapsIncr, kFlapsDecr};
// The handle says only what was asked for, 0 up or 1 down. The legs' actual positions are the
// kGear... leg variables, which the Landing Gear gauge reads.
inline constexpr uint32_t kGearLeverReads[] = {kGearHandle};
// A toggle with no direction: sent twice, it leaves the handle where it was.
inline constexpr uint32_t kGearLeverSends[] = {kGearToggle};
// The three legs are separate variables, each 0 when up and 16383 when down and locked, so a leg
// still moving lies between the two.
inline constexpr uint32_t kLandingGearReads[] = {kOnGround, kLeftBrake, kGearCentre, kGearLeft,
                                                 kGearRight, kAutobrake, kGroundSpeed};
// Only steps are declared, so reaching a given autobrake setting means stepping from the one
// kAutobrake reports.
inline constexpr uint32_t kLandingGearSends[] = {kAutobrakeIncrease, kAutobrakeDecrease};
// There is no matching list of sends. The gauge's row in kGaugeDeclarations gives an empty span
// instead.
inline constexpr uint32_t kPageKeysReads[] = {kOnGround, kElectricalMaster};
// Set is 32767 and not 1, so a comparison with 1 would never find the brake set.
inline constexpr uint32_t kParkingBrakeReads[] = {kParkingBrake};
// The event kParkingBrakes (65752) and the variable kParkingBrake (323) differ by one letter.
// Exchanging them stops the build, since neither number is in the other list.
inline constexpr uint32_t kParkingBrakeSends[] = {kParkingBrakes};
inline constexpr uint32_t kRudderTrimReads[] = {kRudderTrim};
// One step to each side. No event that sets the trim to a value is declared for this gauge.
inline constexpr uint32_t kRudderTrimSends[] = {kRudderTrimLeft, kRudderTrimRight};
inline constexpr uint32_t kSpoilersReads[] = {kOnGround, kSpoilersArmed, kSpoilerHandle, kGroundSpeed};
// Arming has distinct on and off events, so the wanted state can be sent without knowing the
// present one. kSpoilersSet carries the handle position, 0 to 16383, the same scale as
// kSpoilerHandle.
inline constexpr uint32_t kSpoilersSends[] = {kSpoilersSet, kSpoilersArmOn, kSpoilersArmOff, kSpoilersOn};
// Tank levels are fractions of 8388607 and mean an amount only together with the capacity beside
// them: a level of 4194304 in a tank of 1000 US gal is about 500 US gal. The three kFuel... totals
// are already in gallons and need no such product.
inline constexpr uint32_t kSdReads[] = {
    kCentreTankLevel,  kCentreTankCapacity,  kLeftInnerTankLevel,  kLeftInnerTankCapacity,
    kLeftOuterTankLevel, kLeftOuterTankCapacity, kRightInnerTankLevel, kRightInnerTankCapacity,
    kRightOuterTankLevel, kRightOuterTankCapacity, kFuelCentre, kFuelLeft, kFuelRight,
    kLeftBrake,        kRightBrake,          kSpoilerLeft,
    Engine(kOilPressure, 0), Engine(kOilPressure, 1), Engine(kOilPressure, 2), Engine(kOilPressure, 3),
    Engine(kVibration, 0), Engine(kVibration, 1), Engine(kVibration, 2), Engine(kVibration, 3),
    kBatteryCurrent,   kBatteryVoltage,      kMainBusVoltage,      kMainBusCurrent,
    kAvionicsBusVoltage, kAvionicsBusCurrent, kHotBatteryBusVoltage, kHotBatteryBusCurrent,
    kBatteryBusVoltage, kBatteryBusCurrent,
    kElevator,         kPitchTrim,           kRudder,              kGroundSpeed};
// The calls expand to 558, 568, 578 and 588. A lever reading can be negative, which means reverse,
// so 0 is idle and not the lowest value.
inline constexpr uint32_t kThrottleReads[] = {Engine(kThrottleLever, 0), Engine(kThrottleLever, 1),
                                              Engine(kThrottleLever, 2), Engine(kThrottleLever, 3),
                                              kPitchTrim};

// Radios, standby instruments and lights.
inline constexpr uint32_t kAirspeedReads[] = {kIndicatedAirspeed, kMaxAirspeed};
// A slot that names kUnusedSource still counts as a read, so token 1 has to be declared like the
// others.
inline constexpr uint32_t kClockReads[] = {kUnusedSource, kClockHour, kClockMinute, kSimulationRate};
// The rate changes only by doubling or halving, so from 1 the steps lead to 2, 4 or 0.5, not to a
// rate in between.
inline constexpr uint32_t kClockSends[] = {kClockMinuteUp, kClockMinuteDown, kSimRateDouble, kSimRateHalve};
// The two distances go negative when there is no station, so the sign has to be tested before a
// distance is shown.
inline constexpr uint32_t kDdrmiReads[] = {kDme1, kDme2, kAdfBearing, kVor2Bearing, kHeading, kVor1Bearing};
inline constexpr uint32_t kLandingLightReads[] = {kLightsLanding};
inline constexpr uint32_t kLandingLightSends[] = {kLandingLightsToggle};
// Position does not pair a light with its event: panel comes first here and last in the list of
// sends. Both lists are plain sets, and the compile-time check ignores their order.
inline constexpr uint32_t kLightsSwitchesReads[] = {kLightsPanel, kLightsStrobe, kLightsNav};
inline constexpr uint32_t kLightsSwitchesSends[] = {kNavLightsToggle, kStrobeLightsToggle, kPanelLightsToggle};
// The ADF frequency is split over two BCD words. 1234.5 kHz reads as 0x234 in kAdfActive
// (hundreds, tens, units) and 0x105 in kAdfExtension (thousands in bits 8 to 11, tenths in bits 0
// to 3).
inline constexpr uint32_t kRadioReads[] = {kAdfActive, kAdfExtension, kComActive, kNav1Active, kNav2Active,
                                           kAvionicsPower};
// The ADF has two set events, divided at 1000 kHz, so the frequency decides which of them applies.
// The COM and NAV radios have one each and take the BCD word.
inline constexpr uint32_t kRadioSends[] = {kComActiveSet, kNav1ActiveSet, kNav2ActiveSet, kAdfActiveSet,
                                           kAdfActiveSet1000, kAdfSel, kNav1Sel, kNav2Sel,
                                           kAvionicsPowerToggle};
inline constexpr uint32_t kStandbyAttitudeReads[] = {kPitch, kBank};
// The units differ between entries: kAltitudeMetres is in metres and kIndicatedAltitude in feet,
// so 1000 in the first corresponds to about 3281 in the second.
inline constexpr uint32_t kStdbyAltimeterReads[] = {kAltitudeMetres, kIndicatedAltitude, kBaroHpa, kBaroInHg};
// One BCD digit to each four bits, so the thousands digit of 0x1200 is found by shifting right by
// 12.
inline constexpr uint32_t kXpndrReads[] = {kTransponderCode};
// No event sets the whole code. Each one moves a single digit by one step, so a new code is
// reached digit by digit.
inline constexpr uint32_t kXpndrSends[] = {kXpndrThousandsStep, kXpndrHundredsStep, kXpndrTensStep,
                                           kXpndrUnitsStep};
}  // namespace declared

// Every gauge of the module, in the gauge table's order. FCU and FD speak
// to the companion display module through the link blocks only
// (fcu/link_layout.h); Signs, Warnings and the two FCU panels read no host
// variable at all.
inline constexpr GaugeDeclaration kGaugeDeclarations[] = {
    {"Baro", declared::kBaroReads, declared::kBaroSends},
    {"Autopilot2", declared::kAutopilotReads, declared::kAutopilotSends},
    {"FCU", {}, {}},
    {"FD", {}, {}},
    {"Airspeed", declared::kAirspeedReads, {}},
    {"Stdby Altimeter", declared::kStdbyAltimeterReads, {}},
    {"Landing Light", declared::kLandingLightReads, declared::kLandingLightSends},
    {"Landing Gear", declared::kLandingGearReads, declared::kLandingGearSends},
    {"Gear Lever", declared::kGearLeverReads, declared::kGearLeverSends},
    {"Parking Brake", declared::kParkingBrakeReads, declared::kParkingBrakeSends},
    {"Spoilers", declared::kSpoilersReads, declared::kSpoilersSends},
    {"Radio", declared::kRadioReads, declared::kRadioSends},
    {"XPNDR", declared::kXpndrReads, declared::kXpndrSends},
    {"Clock", declared::kClockReads, declared::kClockSends},
    {"DDRMI", declared::kDdrmiReads, {}},
    {"Lights switches", declared::kLightsSwitchesReads, declared::kLightsSwitchesSends},
    {"E/WD", declared::kEwdReads, declared::kEwdSends},
    {"Signs", {}, {}},
    {"Flaps", declared::kFlapsReads, declared::kFlapsSends},
    {"Warnings", {}, {}},
    {"Rudder Trim", declared::kRudderTrimReads, declared::kRudderTrimSends},
    {"Page Keys", declared::kPageKeysReads, {}},
    {"Engine Starters", declared::kEngineStartersReads, declared::kEngineStartersSends},
    {"Standby Attitude", declared::kStandbyAttitudeReads, {}},
    {"SD", declared::kSdReads, {}},
    {"Throttle", declared::kThrottleReads, {}},
};

// A gauge's declaration by its exact name; null for a name the module does
// not have.
constexpr const GaugeDeclaration* FindGaugeDeclaration(std::string_view gauge) {
  // The table is short and unsorted, so this is a plain walk. The returned pointer refers to the
  // table itself and remains valid for the whole run.
  for (const GaugeDeclaration& d : kGaugeDeclarations) {
    // The stored pointer is converted to a string_view, so length and characters are compared, not
    // addresses. Case and spaces count: "Radio" matches and "radio" does not.
    if (gauge == d.gauge) return &d;
  }
  // An empty or misspelt name ends here as well, so null must be handled. A gauge that declares
  // nothing, such as "FCU", is different: it is found and has empty spans.
  return nullptr;
}

// Every declared variable and event is one the host names. (Compared by
// number, not through the finders' pointers, which a sanitizing build does
// not take as constants.)
consteval bool NamesVariable(uint32_t token) {
  // Repeats the matching rule of FindHostVariable in a form that yields only a bool. If the
  // meaning of `spacing` changes, both need the change.
  for (const HostVariableName& row : kHostVariableNames) {
    // A row with spacing 0 is compared once, since further rounds would add 0 and test the same
    // number again.
    for (int engine = 0; engine < (row.spacing == 0 ? 1 : kEngineCount); ++engine) {
      if (row.token + static_cast<uint32_t>(engine) * row.spacing == token) return true;
    }
  }
  // Reached only after every row, and every engine of each series, has failed to match.
  return false;
}
// The counterpart for events. Variables and events are checked against their own lists, so a
// variable's token placed among a gauge's sends is rejected unless an event has that number.
consteval bool NamesEvent(uint32_t id) {
  for (const HostEventName& row : kHostEventNames) {
    if (row.id == id) return true;
  }
  return false;
}
// The check runs one way only: from the gauges' lists to the host's names. A host name that no
// gauge declares passes, as kClockSecond does, and so does a token that is listed but is not the
// one a gauge really reads. Repeated entries are not noticed either.
consteval bool EveryDeclarationNamed() {
  for (const GaugeDeclaration& d : kGaugeDeclarations) {
    // An empty span skips the loop, so gauges without variables or events pass without a special
    // case.
    for (uint32_t token : d.reads) {
      // One unknown number fails the whole check. The result does not say which gauge or token was
      // at fault.
      if (!NamesVariable(token)) return false;
    }
    for (uint32_t id : d.sends) {
      if (!NamesEvent(id)) return false;
    }
  }
  return true;
}
// Evaluated by the compiler in every source that includes the header, with no cost at run time. A
// slip such as Engine(kN1, 4) gives 624 + 4 x 19 = 700, which no row covers, and the build stops
// here. A new number therefore has to be entered in the host's list before a gauge can declare it.
static_assert(EveryDeclarationNamed());
