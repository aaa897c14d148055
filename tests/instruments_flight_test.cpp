// The default flight's crew actions on the radios, transponder, clock and
// lights, as the readable account tells them.
#include <string>

#include "default_flight_account.h"
#include "host/io/dump.h"
#include "test_bed.h"

namespace {
// Cuts the account of the whole flight into phases, so that each expectation is tied to the phase
// in which the action belongs.
struct Flown {
  std::string account;
  // The account of one phase, up to the next.
  std::string Phase(const std::string& name) const {
    // The " (" after the name keeps "Taxi" from matching the heading of "Taxi in".
    const size_t start = account.find("== " + name + " (");
    // A missing phase gives an empty text, in which no search succeeds, so the expectations below
    // fail without an exception.
    if (start == std::string::npos) return "";
    // The search starts past this phase's own heading. The last phase has no heading after it and
    // runs to the end of the account.
    const size_t end = account.find("\n== ", start + 1);
    return account.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
};

TEST(DefaultFlight, TunesSquawksTimesAndSwitchesTheLights) {
  const Flown f{DefaultFlightAccount()};

  EXPECT_NE(f.Phase("Cold and dark").find("AVIONICS_POWER_TOGGLE x1"), std::string::npos) << f.account;
  EXPECT_NE(f.Phase("Engine start").find("XPNDR: \"4721\""), std::string::npos) << "squawk set";
  const std::string taxi = f.Phase("Taxi");
  EXPECT_NE(taxi.find("COM_ACTIVE_SET x1"), std::string::npos);
  EXPECT_NE(taxi.find("\"118.700\""), std::string::npos) << "the tower active after the swap";
  EXPECT_NE(taxi.find("LANDING_LIGHTS_TOGGLE x1"), std::string::npos);
  EXPECT_NE(f.Phase("Take-off").find("Clock moved: needle 2 0 to 59"), std::string::npos) << "chronometer running";
  EXPECT_NE(f.Phase("Climb through 18000 ft").find("XPNDR pictures: element 3 showed pictures 0, 1"), std::string::npos)
      << "IDENT lamp";
  const std::string cruise = f.Phase("Cruise");
  EXPECT_NE(cruise.find("NAV2_ACTIVE_SET x1"), std::string::npos);
  EXPECT_NE(cruise.find("Radio: \"111.450\""), std::string::npos);
  EXPECT_NE(f.Phase("Descent").find("LANDING_LIGHTS_TOGGLE x1"), std::string::npos) << "on below 10000 ft";
  EXPECT_NE(f.Phase("Taxi in").find("LANDING_LIGHTS_TOGGLE x1"), std::string::npos) << "off after landing";

  // The host variables at the end, from the dump after the flight's last line.
  const Json vars = Json::parse(DefaultFlight().dump).at("vars");
  // at() throws when the dump lacks the variable, so a missing one fails the test instead of
  // passing for 0.
  auto var = [&](uint32_t token) { return vars.at(std::to_string(token)).get<double>(); };
  // Codes and frequencies are BCD words, one hexadecimal digit for each decimal one, so squawk
  // 4721 is 0x4721.
  EXPECT_EQ(var(tokens::kTransponderCode), 0x4721);
  EXPECT_EQ(var(tokens::kComActive), 0x2180) << "back on the ground frequency";
  // The 111.450 shown in cruise, without its leading 1 and its last digit: 11.45 becomes 0x1145.
  EXPECT_EQ(var(tokens::kNav2Active), 0x1145);
  EXPECT_EQ(var(tokens::kLightsLanding), 0.0);
  EXPECT_EQ(var(tokens::kLightsNav), 1.0);
  EXPECT_GT(var(tokens::kDme2), 0.0) << "the destination's DME in range at the end";
  EXPECT_LT(var(tokens::kDme2), 3.0);
}
}  // namespace
