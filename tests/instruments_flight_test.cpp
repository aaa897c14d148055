// The default flight's crew actions on the radios, transponder, clock and
// lights, as the readable account tells them.
#include <sstream>
#include <string>

#include "host/io/account.h"
#include "host/io/panel.h"
#include "host/io/script.h"
#include "test_bed.h"

namespace {
struct Flown {
  std::string account;
  // The account of one phase, up to the next.
  std::string Phase(const std::string& name) const {
    const size_t start = account.find("== " + name + " (");
    if (start == std::string::npos) return "";
    const size_t end = account.find("\n== ", start + 1);
    return account.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
};

TEST(DefaultFlight, TunesSquawksTimesAndSwitchesTheLights) {
  TestBed bed(false);
  bed.host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
  std::ostringstream account_text, dumps;
  Account account(account_text);
  RunScript(bed.host, ParseScript(kDefaultFlight, "default flight"), dumps, &account);
  account.EndPhase(bed.host);
  Flown f{account_text.str()};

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

  const VariableStore& vars = bed.host.sim().vars;
  EXPECT_EQ(StoredInt(vars.Get(tokens::kTransponderCode)), 0x4721);
  EXPECT_EQ(StoredInt(vars.Get(tokens::kComActive)), 0x2180) << "back on the ground frequency";
  EXPECT_EQ(StoredInt(vars.Get(tokens::kNav2Active)), 0x1145);
  EXPECT_EQ(vars.Get(tokens::kLightsLanding), 0.0);
  EXPECT_EQ(vars.Get(tokens::kLightsNav), 1.0);
  EXPECT_GT(vars.Get(tokens::kDme2), 0.0) << "the destination's DME in range at the end";
  EXPECT_LT(vars.Get(tokens::kDme2), 3.0);
}
}  // namespace
