// Host variables of the radios, standby instruments and lights, shared by
// their event table (instrument_events.cpp) and their part of the aircraft
// model (instrument_model.cpp).
#pragma once

#include <cstdint>

namespace instruments {
constexpr uint32_t kClockHour = 3;
constexpr uint32_t kClockMinute = 4;
constexpr uint32_t kClockSecond = 5;  // the host's own: seconds of the minute
constexpr uint32_t kLightsPanel = 10;
constexpr uint32_t kLightsStrobe = 11;
constexpr uint32_t kLightsLanding = 14;
constexpr uint32_t kLightsNav = 619;
constexpr uint32_t kAdfActive = 16;     // BCD: hundreds, tens, units of kHz
constexpr uint32_t kAdfExtension = 18;  // BCD: thousands (bits 8-11), tenths (bits 0-3)
constexpr uint32_t kComActive = 23;     // BCD: 0x1850 = 118.50 MHz
constexpr uint32_t kNav1Active = 24;
constexpr uint32_t kNav2Active = 27;
constexpr uint32_t kTransponderCode = 38;  // BCD: 0x1200 = 1200
constexpr uint32_t kDme1 = 31;             // NM, negative without a station
constexpr uint32_t kDme2 = 35;
constexpr uint32_t kAdfBearing = 39;       // relative, degrees clockwise from the nose
constexpr uint32_t kVor2Bearing = 59;
constexpr uint32_t kVor1Bearing = 550;
constexpr uint32_t kMaxAirspeed = 63;      // 1/128 kt
constexpr uint32_t kPitch = 78;            // degrees, nose up positive
constexpr uint32_t kBank = 80;             // degrees, right wing down positive
constexpr uint32_t kHeading = 81;          // degrees
constexpr uint32_t kSimulationRate = 336;  // 1 = real time
constexpr uint32_t kAvionicsPower = 740;   // 0 off, 1 on

constexpr double kSimulationRateLowest = 0.25;
constexpr double kSimulationRateHighest = 128.0;
}  // namespace instruments
