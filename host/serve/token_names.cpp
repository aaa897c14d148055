/*
 * Joins the shared list of host variable names with a local table of units and display kinds, and
 * serves the result as one list sorted by token. The list is built on first use and kept;
 * FindTokenName bisects that same list, so it relies on the sort that ends the build. A name
 * without a row in the local table still appears, shown as a plain number. ShownWord and
 * LookTokens do without the list: one turns a display kind into a word, the other reports the
 * local table's own tokens.
 */
#include "host/serve/token_names.h"

#include <algorithm>

#include "frame/host_names.h"
#include "host/sim/tokens.h"

namespace {
// How the panel shows a host variable (an engine's by engine 1's token);
// the names come from frame/host_names.h.
struct Look {
  uint32_t token;
  const char* unit;
  Shown shown;
  // Read according to the kind: the full value for kFraction, so 8192 of 16384 is 50 %, and a
  // factor for kScaled, so 32000 at 1/128 is 250 kt. Rows of the other kinds carry kOne.
  double scale;
};

// Adds the tokens:: and Shown:: prefixes to keep the rows short. The scale is passed through as
// written, which is why rows spell out tokens::kGearLocked in full.
#define TOKEN(constant, unit, shown, scale) {tokens::constant, unit, Shown::shown, scale}
constexpr double kOne = 1.0;
// Tank levels, levers and legs reach these values when full.
constexpr double kTankFull = 8388607.0;
// Also the full value of the flap handle and flap position rows, so a change here alters their
// percentages too.
constexpr double kThrustFull = 16384.0;
constexpr double kBrakeFull = 32767.0;

// Row order does not affect TokenNames, which is sorted later, but LookTokens returns the tokens
// in this order. If a token had two rows, LookOf would use the first. A row whose token the name
// list lacks adds nothing to TokenNames, because Build walks the names and not this table.
const Look kLooks[] = {
    TOKEN(kClockHour, "h", kPlain, kOne),
    TOKEN(kClockMinute, "min", kPlain, kOne),
    TOKEN(kClockSecond, "s", kPlain, kOne),
    TOKEN(kLightsPanel, "", kOnOff, kOne),
    TOKEN(kLightsStrobe, "", kOnOff, kOne),
    TOKEN(kLightsLanding, "", kOnOff, kOne),
    TOKEN(kAdfActive, "kHz", kAdf, kOne),
    TOKEN(kAdfExtension, "", kCode, kOne),
    TOKEN(kComActive, "MHz", kFrequency, kOne),
    TOKEN(kNav1Active, "MHz", kFrequency, kOne),
    TOKEN(kNav2Active, "MHz", kFrequency, kOne),
    TOKEN(kDme1, "NM", kPlain, kOne),
    TOKEN(kDme2, "NM", kPlain, kOne),
    TOKEN(kTransponderCode, "", kCode, kOne),
    TOKEN(kAdfBearing, "°", kPlain, kOne),
    TOKEN(kCourse, "°", kPlain, kOne),
    TOKEN(kVor2Bearing, "°", kPlain, kOne),
    TOKEN(kVor1Bearing, "°", kPlain, kOne),
    TOKEN(kLightsNav, "", kOnOff, kOne),
    TOKEN(kAvionicsPower, "", kOnOff, kOne),
    TOKEN(kOnGround, "", kOnOff, kOne),
    TOKEN(kIndicatedAirspeed, "kt", kPlain, kOne),
    TOKEN(kMaxAirspeed, "kt", kScaled, 1.0 / 128.0),
    TOKEN(kVerticalSpeed, "fpm", kPlain, kOne),
    TOKEN(kStall, "", kOnOff, kOne),
    TOKEN(kOverspeed, "", kOnOff, kOne),
    TOKEN(kAltitudeMetres, "m", kPlain, kOne),
    TOKEN(kIndicatedAltitude, "ft", kPlain, kOne),
    TOKEN(kBaroHpa, "hPa", kPlain, kOne),
    TOKEN(kBaroInHg, "inHg", kPlain, kOne),
    TOKEN(kPitch, "°", kPlain, kOne),
    TOKEN(kBank, "°", kPlain, kOne),
    TOKEN(kHeading, "°", kPlain, kOne),
    TOKEN(kSimulationRate, "×", kPlain, kOne),
    TOKEN(kStallMargin, "", kPlain, kOne),
    TOKEN(kThrustPercent, "%", kFraction, kThrustFull),
    TOKEN(kHeightAboveGround, "ft", kPlain, kOne),
    TOKEN(kGroundSpeed, "m/s", kPlain, kOne),
    TOKEN(kApEngaged, "", kOnOff, kOne),
    TOKEN(kApLevel, "", kOnOff, kOne),
    TOKEN(kApTrackHold, "", kOnOff, kOne),
    TOKEN(kApHeadingHold, "", kOnOff, kOne),
    TOKEN(kApSelectedHeading, "°", kPlain, kOne),
    TOKEN(kApAltitudeHold, "", kOnOff, kOne),
    TOKEN(kApSelectedAltitude, "ft", kPlain, kOne),
    TOKEN(kApApproach, "", kOnOff, kOne),
    TOKEN(kApLocaliser, "", kOnOff, kOne),
    TOKEN(kApSpeedHold, "", kOnOff, kOne),
    TOKEN(kApSelectedSpeed, "kt", kPlain, kOne),
    TOKEN(kApMachHold, "", kOnOff, kOne),
    TOKEN(kApSelectedMach, "M", kPlain, kOne),
    TOKEN(kApSelectedVs, "fpm", kPlain, kOne),
    TOKEN(kAutothrottle, "", kOnOff, kOne),
    TOKEN(kGpsMode, "", kOnOff, kOne),
    TOKEN(kCentreTankLevel, "%", kFraction, kTankFull),
    TOKEN(kCentreTankCapacity, "gal", kPlain, kOne),
    TOKEN(kLeftInnerTankLevel, "%", kFraction, kTankFull),
    TOKEN(kLeftInnerTankCapacity, "gal", kPlain, kOne),
    TOKEN(kLeftOuterTankLevel, "%", kFraction, kTankFull),
    TOKEN(kLeftOuterTankCapacity, "gal", kPlain, kOne),
    TOKEN(kRightInnerTankLevel, "%", kFraction, kTankFull),
    TOKEN(kRightInnerTankCapacity, "gal", kPlain, kOne),
    TOKEN(kRightOuterTankLevel, "%", kFraction, kTankFull),
    TOKEN(kRightOuterTankCapacity, "gal", kPlain, kOne),
    TOKEN(kFuelCentre, "gal", kPlain, kOne),
    TOKEN(kFuelLeft, "gal", kPlain, kOne),
    TOKEN(kFuelRight, "gal", kPlain, kOne),
    TOKEN(kLeftBrake, "%", kFraction, kBrakeFull),
    TOKEN(kRightBrake, "%", kFraction, kBrakeFull),
    TOKEN(kParkingBrake, "%", kFraction, tokens::kParkingBrakeSet),
    TOKEN(kSpoilersArmed, "", kOnOff, kOne),
    TOKEN(kSpoilerHandle, "%", kFraction, tokens::kSpoilerHandleFull),
    TOKEN(kSpoilerLeft, "%", kFraction, tokens::kSpoilerHandleFull),
    TOKEN(kSpoilerRight, "%", kFraction, tokens::kSpoilerHandleFull),
    TOKEN(kFlapHandle, "%", kFraction, kThrustFull),
    TOKEN(kFlapPosition, "%", kFraction, kThrustFull),
    TOKEN(kGearHandle, "", kOnOff, kOne),
    TOKEN(kGearCentre, "%", kFraction, tokens::kGearLocked),
    TOKEN(kGearLeft, "%", kFraction, tokens::kGearLocked),
    TOKEN(kGearRight, "%", kFraction, tokens::kGearLocked),
    TOKEN(kAutobrake, "", kPlain, kOne),
    TOKEN(kElevator, "", kPlain, kOne),
    TOKEN(kPitchTrim, "°", kRadians, kOne),
    TOKEN(kRudder, "", kPlain, kOne),
    TOKEN(kRudderTrim, "°", kRadians, kOne),
    TOKEN(kElectricalMaster, "", kOnOff, kOne),
    TOKEN(kBatteryCurrent, "A", kPlain, kOne),
    TOKEN(kBatteryVoltage, "V", kPlain, kOne),
    TOKEN(kMainBusVoltage, "V", kPlain, kOne),
    TOKEN(kMainBusCurrent, "A", kPlain, kOne),
    TOKEN(kAvionicsBusVoltage, "V", kPlain, kOne),
    TOKEN(kAvionicsBusCurrent, "A", kPlain, kOne),
    TOKEN(kHotBatteryBusVoltage, "V", kPlain, kOne),
    TOKEN(kHotBatteryBusCurrent, "A", kPlain, kOne),
    TOKEN(kBatteryBusVoltage, "V", kPlain, kOne),
    TOKEN(kBatteryBusCurrent, "A", kPlain, kOne),
    // Each engine's, by engine 1's token.
    TOKEN(kThrottleLever, "", kPlain, kOne),
    TOKEN(kEngineMaster, "", kOnOff, kOne),
    TOKEN(kOilPressure, "psi", kScaled, 60.0 / 40000.0),
    TOKEN(kEgt, "°C", kRankine, kOne),
    TOKEN(kN1, "%", kPlain, kOne),
    TOKEN(kN2, "%", kPlain, kOne),
    TOKEN(kFuelFlow, "lb/h", kPlain, kOne),
    TOKEN(kReverser, "", kOnOff, kOne),
    TOKEN(kVibration, "", kPlain, kOne),
};
#undef TOKEN

// A linear scan is enough, as it runs once per name row while the list is built. The pointer leads
// into the static table and stays valid.
const Look* LookOf(uint32_t token) {
  for (const Look& look : kLooks) {
    if (look.token == token) return &look;
  }
  return nullptr;
}

// Gives one entry for a variable that exists once and kEngineCount entries for an engine variable,
// all engines sharing the look found under engine 1's token.
std::vector<TokenName> Build() {
  std::vector<TokenName> names;
  for (const HostVariableName& row : kHostVariableNames) {
    const Look* look = LookOf(row.token);
    // A named object and not a temporary, because l below may refer to it until the end of the
    // loop body.
    const Look plain{row.token, "", Shown::kPlain, kOne};
    const Look& l = look != nullptr ? *look : plain;
    // Spacing is the distance between one engine's token and the next; zero marks a variable that
    // is not per engine and keeps its bare name.
    if (row.spacing == 0) {
      names.push_back({row.token, row.name, row.meaning, l.unit, l.shown, l.scale});
      continue;
    }
    for (int e = 0; e < kEngineCount; ++e) {
      // For engine 2, e is 1, so the token is the row's plus one spacing and "N1" becomes
      // "N1Engine2".
      names.push_back({row.token + static_cast<uint32_t>(e) * row.spacing,
                       std::string(row.name) + "Engine" + std::to_string(e + 1), row.meaning, l.unit, l.shown, l.scale});
    }
  }
  // Engine entries are appended together although their tokens may fall among those of other rows,
  // so the order of the name list cannot be relied on for the bisection.
  std::sort(names.begin(), names.end(), [](const TokenName& a, const TokenName& b) { return a.token < b.token; });
  return names;
}
}  // namespace

const std::vector<TokenName>& TokenNames() {
  // Built once, even when threads race to the first call, and const from then on, so pointers
  // handed out by FindTokenName stay valid.
  static const std::vector<TokenName> names = Build();
  return names;
}

const TokenName* FindTokenName(uint32_t token) {
  const std::vector<TokenName>& names = TokenNames();
  auto it = std::lower_bound(names.begin(), names.end(), token,
                             [](const TokenName& n, uint32_t t) { return n.token < t; });
  // The bisection lands on the first token not below the one sought, which may be a larger one or
  // the end. With tokens 10 and 20, asking for 15 lands on 20 and gives nullptr.
  return it != names.end() && it->token == token ? &*it : nullptr;
}

const char* ShownWord(Shown shown) {
  // There is no default case, so a compiler that checks switches over enums can point out a kind
  // added without a word.
  switch (shown) {
    case Shown::kPlain: return "plain";
    case Shown::kOnOff: return "onoff";
    case Shown::kFrequency: return "frequency";
    case Shown::kAdf: return "adf";
    case Shown::kCode: return "code";
    case Shown::kFraction: return "fraction";
    case Shown::kScaled: return "scaled";
    case Shown::kRankine: return "rankine";
    case Shown::kRadians: return "radians";
  }
  // Reached only by a value that is none of the enumerators.
  return "plain";
}

// Reads kLooks and not TokenNames, so a token that has a look but no name is still listed and can
// be noticed by comparing the two.
std::vector<uint32_t> LookTokens() {
  std::vector<uint32_t> tokens;
  for (const Look& look : kLooks) tokens.push_back(look.token);
  return tokens;
}
