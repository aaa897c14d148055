/*
 * Turns the windows of a panel configuration into a map from window name to section, number and
 * screen place. Titles are counted first, since a repeated one needs its section added to stay
 * distinct; then each window's section name and keys are parsed. Text that cannot be read in full
 * leaves the optional fields empty and the window still gets its entry.
 */
#include "host/serve/window_places.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdlib>

namespace {
// "0.25, 0.5" as two fractions of the screen within 0 to 1.
std::optional<std::pair<double, double>> Fractions(const std::map<std::string, std::string>& keys, const char* key) {
  // The simulator reads keys in any case.
  auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& entry) {
    const std::string& k = entry.first;
    // This form of std::equal compares lengths too, so a longer key that merely begins with the
    // name does not match.
    return std::equal(k.begin(), k.end(), key, key + std::strlen(key), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  });
  if (it == keys.end()) return std::nullopt;
  const std::string& text = it->second;
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto number = [](const std::string& word) -> std::optional<double> {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
    // Refuses an empty part and trailing text: "0.1,0.2,0.3" fails because ",0.3" is left after
    // the second number. Leading blanks are skipped by strtod.
    if (end == word.c_str() || end == nullptr || *end != '\0' || !std::isfinite(v) || v < 0.0 || v > 1.0)
      return std::nullopt;
    return v;
  };
  const auto a = number(text.substr(0, comma)), b = number(text.substr(comma + 1));
  if (!a || !b) return std::nullopt;
  return std::make_pair(*a, *b);
}

std::optional<int> SectionNumber(const std::string& section) {
  static const std::string kPrefix = "window";
  // Needs one to four digits after the prefix, which also keeps n at 9999 or less.
  if (section.size() <= kPrefix.size() || section.size() > kPrefix.size() + 4) return std::nullopt;
  int n = 0;
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (i < kPrefix.size()) {
      if (std::tolower(static_cast<unsigned char>(c)) != kPrefix[i]) return std::nullopt;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    } else {
      n = n * 10 + (c - '0');
    }
  }
  return n;
}
}  // namespace

std::map<std::string, WindowPlace> WindowPlaces(const PanelConfig& panel) {
  std::map<std::string, int> titles;
  for (const PanelWindow& window : panel.windows) ++titles[window.title];
  std::map<std::string, WindowPlace> places;
  for (const PanelWindow& window : panel.windows) {
    // Two windows titled "Main" become "Main [Window00]" and "Main [Window01]".
    const std::string id = titles[window.title] > 1 ? window.title + " [" + window.section + "]" : window.title;
    WindowPlace& place = places[id];
    place.section = window.section;
    place.number = SectionNumber(window.section);
    const auto pos = Fractions(window.keys, "window_pos"), size = Fractions(window.keys, "window_size");
    // The four fields are set together or not at all; a position may be 0 but a size may not.
    if (pos && size && size->first > 0.0 && size->second > 0.0) {
      place.x = pos->first;
      place.y = pos->second;
      place.w = size->first;
      place.h = size->second;
    }
  }
  return places;
}
