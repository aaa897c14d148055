// The inspector's words for the host's numbers: every host variable by its
// name in frame/host_names.h (without the k; an engine's with its engine:
// "N1Engine2"), what it means, its unit and how the panel shows it, so that
// the page can say "ComActive 23 · 121.80 MHz" rather than "23 8576".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How the page decodes a value for the reader.
enum class Shown {
  kPlain,      // the number, with its unit
  kOnOff,      // 0 off, anything else on
  kFrequency,  // BCD word without its leading 1: 0x2180 is 121.80 MHz
  kAdf,        // BCD hundreds, tens, units of kHz
  kCode,       // BCD digits: 0x1200 is 1200
  kFraction,   // of `scale`, as a percentage
  kScaled,     // times `scale`, in `unit`
  kRankine,    // degrees Rankine, shown in degrees Celsius
  kRadians,    // shown in degrees
};

struct TokenName {
  uint32_t token;
  std::string name;     // "IndicatedAltitude", "N1Engine2"
  const char* meaning;  // from the table of names
  const char* unit;     // what the reader sees after the decoded value
  Shown shown;
  double scale;
};

// Every token the host names, in token order; the engines' tokens once per
// engine.
const std::vector<TokenName>& TokenNames();
// The name of a token, or "" for one the host does not name.
const TokenName* FindTokenName(uint32_t token);
// The words of a kind, for the page.
const char* ShownWord(Shown shown);
// The tokens (an engine's by engine 1's) that have a unit and a way to be
// shown, each of which the table of names must name.
std::vector<uint32_t> LookTokens();
