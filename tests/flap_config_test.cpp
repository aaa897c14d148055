// The flap detents from the E/WD parameter text, the configuration steps
// they give, the stepped flap scheme, and the host's flap handle.
#include <cmath>
#include <string>

#include "ewd_bed.h"

namespace {
using namespace ewd;

// Handle positions are compared for exact equality, and 3276.8 has no exact binary form, so the
// tests must use this same expression and not a rounded literal.
constexpr double kSpacing = 16384.0 / 5;  // the default detent spacing, as both sides compute it

// The index is the configuration shown. The flap starts already have 5 taken off, while the handle
// starts are the plain detent positions, from which the checks take the 5.
struct Steps {
  double flap[6];
  double handle[6];
};

const Steps kDefaultSteps = {
    {0, 3271.800048828125, 6548.60009765625, 9825.400146484375, 13102.2001953125, 16379.000244140625},
    {0, 3276.8, 6553.6, 9830.4, 13107.2, 16384},
};

// The picture each icon shows for one position.
int Picture(const std::optional<std::string>& parameters, uint32_t token, double position) {
  // The parameter text is read only at the first install, so each text needs a new bed.
  EwdBed bed(parameters);
  bed.Set(token, position);
  bed.Update();
  return bed.View("E/WD", token == tokens::kFlapPosition ? kActualConfig : kSelectedConfig).picture;
}

// The highest step j whose start lies at or below the position, as the
// icons show it.
int ExpectedPicture(const double (&starts)[6], double position, double margin) {
  int picture = 0;
  // The last match wins, so when two steps share a start the higher one is shown.
  for (int j = 1; j < 6; ++j)
    if (position >= starts[j] - margin) picture = j;
  return picture;
}

// At each step's start and just below it, both icons change exactly where
// the tables say.
void ExpectSteps(const std::optional<std::string>& parameters, const Steps& steps) {
  const std::string name = parameters.value_or("(none)");
  for (int j = 1; j < 6; ++j) {
    // The second value is the largest double below the start, so an error of a single bit in the
    // table or in the comparison shows up.
    for (double flap : {steps.flap[j], std::nextafter(steps.flap[j], 0.0)}) {
      EXPECT_EQ(Picture(parameters, tokens::kFlapPosition, flap), ExpectedPicture(steps.flap, flap, 0.0))
          << name << " flap " << flap;
    }
    // The position is computed by the same subtraction as in ExpectedPicture, so the two agree to
    // the last bit at the limit.
    for (double handle : {steps.handle[j] - 5.0, std::nextafter(steps.handle[j] - 5.0, 0.0)}) {
      EXPECT_EQ(Picture(parameters, tokens::kFlapHandle, handle), ExpectedPicture(steps.handle, handle, 5.0))
          << name << " handle " << handle;
    }
  }
}

TEST(FlapParameters, BuildTheConfigurationStepTables) {
  ExpectSteps(std::nullopt, kDefaultSteps);
  ExpectSteps(std::string(""), kDefaultSteps);
  // The flap starts scale the angles, so 14 of 32 gives 7168, less 5. The handle starts space the
  // five detents evenly, 4096 apart, whatever the angles. The six steps are spread over the
  // detents as 0, 1, 2, 2, 3, 4, which is why two of them are equal.
  ExpectSteps(std::string("0-8-14-22-32"),
              Steps{{0, 4091, 7163, 7163, 11259, 16379}, {0, 4096, 8192, 8192, 12288, 16384}});
  // Steps 2 and 3 share detent 2: 7163 shows configuration 3 at once.
  EXPECT_EQ(Picture(std::string("0-8-14-22-32"), tokens::kFlapPosition, 7163), 3);
  EXPECT_EQ(Picture(std::string("0-8-14-22-32"), tokens::kFlapPosition, 7162.9), 1);
}

TEST(FlapParameters, ReadRunsOfMinusSignsAsOneSeparator) {
  // Each case looks at one position only, chosen so that its picture shows which steps share a
  // detent. In the last row the letters after 8 are dropped: the detents are 0, 8 and 16, the
  // middle one lies at 8192, and step 3 starts 5 below it.
  struct Case {
    const char* text;
    double flap;
    int picture;
  } cases[] = {
      // 0 and 8: steps 0 0 0 1 1 1, so 0 already shows step 2.
      {"--0-8-", 0.0, 2},
      {"0--8", 16379.0, 5},
      {"  0- 8", 0.0, 2},
      // A piece that is no number counts as 0: 0, 0, 32 give steps 0 0 1 1 2 2.
      {"0-x-32", 0.0, 3},
      {"0-8abc-16", 8192.0 - 5.0, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(Picture(std::string(c.text), tokens::kFlapPosition, c.flap), c.picture) << c.text;
}

TEST(FlapParameters, UnusableListsGiveTheDefaultTables) {
  std::string fifty_one;
  for (int i = 0; i <= 50; ++i) fifty_one += (i ? "-" : "") + std::to_string(i);
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += (i ? "-" : "") + std::to_string(i);
  const std::string tiny_top = "0-8-0." + std::string(44, '0') + "1";  // too small to scale by
  const std::string too_long = "0-" + std::string(496, '0') + "-1";  // 500 characters
  // One number, no number, a last angle of zero, one beyond the range of a float, one that is not
  // a number, one too small, plain letters, 51 numbers and 500 characters: each must fall back to
  // the default tables.
  const std::string cases[] = {"8", "---", "0-8-0", "0-8-1e39", "0-8-nan", tiny_top, "abc", fifty_one, too_long};
  for (const std::string& text : cases) {
    // The default step 1 starts at about 3271.80, so these two positions lie just on either side
    // of it.
    EXPECT_EQ(Picture(text, tokens::kFlapPosition, 3271.81), 1) << text;
    EXPECT_EQ(Picture(text, tokens::kFlapPosition, 3271.79), 0) << text;
  }
  // Fifty numbers are still read: 0..49 give steps at detents 0, 10, 20, ...
  EXPECT_EQ(Picture(fifty, tokens::kFlapPosition, 3271.79), 0);
  EXPECT_EQ(Picture(fifty, tokens::kFlapPosition, 16384.0 / 49 * 10 - 5), 1);
}

TEST(FlapParameters, AreReadOnceAtTheFirstInstall) {
  EwdBed bed(std::string("0-8-14-22-32"));
  bed.host.Place("E/WD", 0, 0, std::string(""));
  bed.Set(tokens::kFlapPosition, 4091);
  bed.Update();
  EXPECT_EQ(bed.View("E/WD", kActualConfig, 1).picture, 1) << "the first text's tables";
  // Five detents: the stepped scheme is off.
  bed.Set(tokens::kIndicatedAirspeed, 150);
  // 4096 is detent 1 of five. With six detents, a handle arriving at detent 1 below 210 knots
  // would make the panel send an event.
  bed.Set(tokens::kFlapHandle, 4096);
  bed.Update(3);
  EXPECT_EQ(bed.host.events.size(), 0u);
}

// ---- the stepped flap scheme (six detents) ----

struct SchemeBed : EwdBed {
  // One cycle runs at the given speed with the handle still up, before the crew moves anything.
  explicit SchemeBed(double ias) {
    Set(tokens::kIndicatedAirspeed, ias);
    Update();
  }
  // The crew's lever: the host's event, not sent by the panel.
  void Crew(uint32_t event) {
    // Applied to the simulation directly, so it does not enter the host's event log. What the
    // tests count there was sent by the panel.
    ApplyEvent(host.sim(), event, 0);
    Update();
  }
  double Handle() { return Get(tokens::kFlapHandle); }
};

TEST(FlapScheme, LeverPositionOneGivesOnePlusFBelow210Knots) {
  SchemeBed bed(150);
  // The crew puts the handle at 3276.8. The panel answers with the event for detent 2, which takes
  // it on to 6553.6.
  bed.Crew(events::kFlaps1);
  EXPECT_EQ(bed.EventCount(events::kFlaps2), 1);
  EXPECT_EQ(bed.Handle(), 2 * kSpacing);
  bed.Update(3);
  EXPECT_EQ(bed.host.events.size(), 1u) << "the handle's arrival at detent 2 sends nothing";
  bed.Crew(events::kFlaps3);
  bed.Update(3);
  EXPECT_EQ(bed.host.events.size(), 1u) << "the crew's step to detent 3 sends nothing";
}

TEST(FlapScheme, LeverPositionOneStaysAtConfigurationOneAt210KnotsAndAbove) {
  // 210 itself already counts as fast, so the handle stays where the crew put it.
  for (double ias : {210.0, 250.0}) {
    SchemeBed bed(ias);
    bed.Crew(events::kFlaps1);
    bed.Update(3);
    EXPECT_EQ(bed.host.events.size(), 0u) << ias;
    EXPECT_EQ(bed.Handle(), kSpacing) << ias;
  }
}

TEST(FlapScheme, CrewMovesBetweenDetentsOneTwoAndThree) {
  // A row gives the crew's two moves, what the panel adds after the second, and where the handle
  // ends. In the first row the crew goes from detent 1 to 2 at 250 knots, and the panel sends it
  // on to 3.
  struct Case {
    const char* name;
    double ias;
    uint32_t from, to;  // crew events
    uint32_t sent;      // 0: none
    double handle;      // in spacings
  } cases[] = {
      {"1 to 2 by the crew at 250 kt", 250, events::kFlaps1, events::kFlaps2, events::kFlaps3, 3},
      {"3 to 2 at 150 kt", 150, events::kFlaps3, events::kFlaps2, 0, 2},
      {"3 to 2 at 250 kt", 250, events::kFlaps3, events::kFlaps2, events::kFlaps1, 1},
      {"2 to 1 at 150 kt", 150, events::kFlaps2, events::kFlaps1, events::kFlapsUp, 0},
      {"2 to 1 at 250 kt", 250, events::kFlaps2, events::kFlaps1, 0, 1},
  };
  for (const Case& c : cases) {
    SchemeBed bed(c.ias);
    bed.Crew(c.from);
    // Taken after the first move, which may have made the panel send something itself. Only the
    // answer to the second move is counted.
    const size_t before = bed.host.events.size();
    bed.Crew(c.to);
    bed.Update(3);
    const size_t sent = bed.host.events.size() - before;
    if (c.sent == 0) {
      EXPECT_EQ(sent, 0u) << c.name;
    } else {
      ASSERT_EQ(sent, 1u) << c.name;
      EXPECT_EQ(bed.host.events.back().id, c.sent) << c.name;
    }
    EXPECT_EQ(bed.Handle(), c.handle * kSpacing) << c.name;
  }
}

TEST(FlapScheme, OnePlusFAbove210KnotsGoesToConfigurationOneOnce) {
  SchemeBed bed(150);
  bed.Crew(events::kFlaps1);  // 1+F
  ASSERT_EQ(bed.Handle(), 2 * kSpacing);
  bed.Set(tokens::kIndicatedAirspeed, 211);
  bed.Update(5);
  // The panel's own step from detent 2 down to 1 looks like the crew's move that retracts the
  // flaps at low speed, and it must not be answered as one.
  EXPECT_EQ(bed.EventCount(events::kFlaps1), 1);
  EXPECT_EQ(bed.EventCount(events::kFlapsUp), 0) << "not retracted beyond what the crew asked for";
  EXPECT_EQ(bed.Handle(), kSpacing);
  bed.Set(tokens::kIndicatedAirspeed, 150);
  bed.Update(5);
  EXPECT_EQ(bed.host.events.size(), 2u) << "slowing down again sends nothing";
}

TEST(FlapScheme, AHandleOffItsDetentsMatchesNothing) {
  SchemeBed bed(150);
  // A detent is matched by its exact position: a thousandth beside detent 1 or 2 is enough for the
  // panel to send nothing at 150 knots.
  bed.Set(tokens::kFlapHandle, kSpacing + 0.001);
  bed.Update(3);
  bed.Set(tokens::kFlapHandle, 2 * kSpacing - 0.001);
  bed.Update(3);
  EXPECT_EQ(bed.host.events.size(), 0u);
}

// ---- the host's flap handle ----

TEST(FlapHandle, StepsDetentsAtOnceAndTheFlapsFollow) {
  EwdBed bed;
  Sim& sim = bed.host.sim();
  // The handle is read straight after the event, with no update between, so it moves at once. Only
  // the flaps need time.
  ApplyEvent(sim, events::kFlapsIncr, 0);
  EXPECT_EQ(bed.Get(tokens::kFlapHandle), 1 * (16384.0 / 5));
  ApplyEvent(sim, events::kFlaps3, 0);
  ApplyEvent(sim, events::kFlapsIncr, 0);
  ApplyEvent(sim, events::kFlapsIncr, 0);
  // From detent 3 the three steps go to 4, 5 and 5 again.
  ApplyEvent(sim, events::kFlapsIncr, 0);
  EXPECT_EQ(bed.Get(tokens::kFlapHandle), 16384.0) << "stops at the last detent";
  ApplyEvent(sim, events::kFlapsDecr, 0);
  EXPECT_EQ(bed.Get(tokens::kFlapHandle), 4 * (16384.0 / 5));
  bed.Update(18);
  EXPECT_GT(bed.Get(tokens::kFlapPosition), 0.0);
  EXPECT_LT(bed.Get(tokens::kFlapPosition), 4 * (16384.0 / 5)) << "over a few seconds";
  // After 20 more seconds the flaps must stand exactly at the handle's position, with no remainder
  // and no overshoot.
  bed.Update(18 * 20);
  EXPECT_EQ(bed.Get(tokens::kFlapPosition), 4 * (16384.0 / 5));
  ApplyEvent(sim, events::kFlapsUp, 0);
  // The handle is already at 0, so the six further steps down check that it does not go below.
  for (int i = 0; i < 6; ++i) ApplyEvent(sim, events::kFlapsDecr, 0);
  EXPECT_EQ(bed.Get(tokens::kFlapHandle), 0.0);
  bed.Update(18 * 20);
  EXPECT_EQ(bed.Get(tokens::kFlapPosition), 0.0);
}
}  // namespace
