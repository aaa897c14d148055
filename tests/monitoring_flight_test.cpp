// The default flight as the readable account tells it: what the crew is
// shown and warned about in each phase.
#include <sstream>

#include "default_flight_account.h"
#include "test_bed.h"

namespace {
// Each phase's part of the account.
std::map<std::string, std::string> FlyDefaultFlight() {
  // The account is cut into one text per phase so that a message can be looked for in the phase
  // where it belongs. Lines ahead of the first heading land under the empty key, and a phase name
  // that comes twice gathers both parts in one text.
  std::map<std::string, std::string> phases;
  std::istringstream in(DefaultFlightAccount());
  std::string line, phase;
  while (std::getline(in, line)) {
    // For a line that begins "== Taxi (", the blank and bracket are found at 7, so substr(3, 4)
    // gives "Taxi". Without a bracket the count is huge and the rest of the line becomes the name.
    if (line.rfind("== ", 0) == 0) phase = line.substr(3, line.find(" (") - 3);
    // The heading itself is kept too, and getline has dropped the line end, so it is put back.
    phases[phase] += line + "\n";
  }
  return phases;
}

TEST(DefaultFlight, TellsWhatTheMonitoringShowsInEachPhase) {
  const auto phases = FlyDefaultFlight();
  struct Seen {
    const char* phase;
    const char* text;
  } seen[] = {
      {"Cold and dark", "\"- VELDAN GAUGE -\""},
      {"Cold and dark", "\"ENGINE 1 OFF\""},
      {"Cold and dark", "\"ENGINE 4 OFF\""},
      {"Cold and dark", "\"PRK BRK\""},
      {"Take-off", "\"TOGA\""},
      {"Take-off", "\"CONFIG\""},
      {"Take-off", "\"MAX TIRES SPEED\""},
      {"Take-off", "\"FLAPS........TO\" (cyan, then green)"},
      {"Take-off", "\"AUTOBRK......RTO\" (cyan, then green)"},
      {"Take-off", "\"SIGNS........ON \""},
      {"Take-off", "Warnings pictures: element 1 showed pictures 0, 1 (flashing); element 2 showed pictures 0, 1"},
      {"Take-off", "FLAPS_2 x1"},
      {"Climb through 18000 ft", "\"HIGH AIRSPEED\""},
      {"Climb through 18000 ft", "\"GEAR DOWN\""},
      {"Climb through 18000 ft", "Warnings pictures: element 1 showed pictures 0, 1 (flashing)"},
      {"Landing", "\"LDG CHECKLIST\""},
      {"Landing", "\"SPOILERS...ARMED \""},
      {"Landing", "\"GEAR.......DOWN \""},
      {"Landing", "\"GEAR DOWN LOCKED\""},
  };
  for (const Seen& s : seen) {
    // The ASSERT comes first because at() would throw on a missing phase and hide which one it
    // was.
    ASSERT_TRUE(phases.count(s.phase)) << s.phase;
    // This is a plain substring search, so the quotes inside the expected texts matter: in
    // "SIGNS........ON " the blank before the closing quote matches the ticked-off form and not
    // the open one.
    EXPECT_NE(phases.at(s.phase).find(s.text), std::string::npos) << s.phase << ": " << s.text << "\n"
                                                                  << phases.at(s.phase);
  }
  EXPECT_EQ(phases.at("Taxi").find("ENGINE 1 OFF"), std::string::npos) << "the engines run after the start";
  EXPECT_EQ(phases.at("Cruise").find("Warnings pictures"), std::string::npos) << "a quiet cruise";
}
}  // namespace
