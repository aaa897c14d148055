// The host's numbers: every variable token the host reads or writes and
// every event id it carries out is named once, in frame/host_names.h, the
// header the module's gauges name them by too. This header adds what only
// the host needs. The event tables, the aircraft model, the account and the
// tests all speak these names; a number that is not named there is not the
// host's.
#pragma once

#include <cstdint>

#include "frame/host_names.h"

namespace tokens {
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
