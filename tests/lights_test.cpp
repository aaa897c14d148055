// "Landing Light" and "Lights switches" driven as the simulator drives them,
// with the landing-light memo in the message list on the E/WD.
#include <string>
#include <vector>

#include "instruments_bed.h"

namespace {
constexpr const char* kLeftSwitch = "left switch", *kRightSwitch = "right switch";
constexpr const char* kNavLever = "NAV lever", *kStrobeLever = "STROBE lever", *kPanelLever = "PANEL lever";
constexpr const char* kMemo = "LDG LIGHTS ON";

// The landing-light memo as the crew reads it: on the E/WD, placed after
// the switches, whose message lines show the list once past the power-up
// screen. With the engines running the list holds only the gear's memo
// besides the lights'.
void PlaceMemoReader(TestBed& bed) {
  bed.PlaceEwd();
  bed.EnginesRunning();
  bed.PowerUp();
}

// The message line that shows the text, or -1.
int LineOf(TestBed& bed, const std::string& text) {
  const std::vector<std::string> lines = bed.MessageLines();
  for (size_t n = 0; n < lines.size(); ++n)
    if (lines[n] == text) return static_cast<int>(n);
  return -1;
}

TEST(LandingLight, ClickOnTheStripTogglesTheLightsAndBothSwitchesFollow) {
  InstrumentsBed bed;
  bed.Place("Landing Light");
  bed.Update();
  EXPECT_EQ(bed.View("Landing Light", kLeftSwitch).picture, 0);
  for (int x : {2, 34, 60}) {
    bed.host.Click("Landing Light", x, 20);
    bed.Update();
  }
  EXPECT_EQ(bed.EventCount(events::kLandingLightsToggle), 3) << "one event per click anywhere on the strip";
  EXPECT_DOUBLE_EQ(bed.Get(tokens::kLightsLanding), 1.0);
  EXPECT_EQ(bed.View("Landing Light", kLeftSwitch).picture, 1);
  EXPECT_EQ(bed.View("Landing Light", kRightSwitch).picture, 1);
  EXPECT_FALSE(bed.host.Click("Landing Light", 30, 3)) << "the legend above the strip is not a control";
  bed.ExpectSounds("SND_CLICK", 3);
}

TEST(LandingLight, MemoIsPostedOnceWhileTheLightsAreOn) {
  InstrumentsBed bed;
  bed.Place("Landing Light");
  bed.Place("Landing Light");  // four switch pictures run the rule
  PlaceMemoReader(bed);
  EXPECT_EQ(bed.MessageLinesShowing(kMemo), 0);
  bed.host.Click("Landing Light", 30, 20);
  bed.Update();
  EXPECT_EQ(bed.MessageLinesShowing(kMemo), 1) << "posted once, not once per picture";
  // Posted as a memo: in the memo's colour, and below the gear's memo,
  // which a higher priority would have overtaken.
  ASSERT_GE(LineOf(bed, kMemo), 0);
  EXPECT_EQ(bed.MessageColour(LineOf(bed, kMemo)), colours::kGreen);
  ASSERT_GE(LineOf(bed, "GEAR DOWN LOCKED"), 0);
  EXPECT_LT(LineOf(bed, "GEAR DOWN LOCKED"), LineOf(bed, kMemo));
  bed.Update(5);
  EXPECT_EQ(bed.MessageLinesShowing(kMemo), 1);
  bed.host.Click("Landing Light", 30, 20);
  bed.Update();
  EXPECT_EQ(bed.MessageLinesShowing(kMemo), 0) << "withdrawn at the next update";
  // Only exactly 1 counts as on.
  bed.Set(tokens::kLightsLanding, 0.5);
  bed.Update();
  EXPECT_EQ(bed.MessageLinesShowing(kMemo), 0);
  EXPECT_EQ(bed.View("Landing Light", kLeftSwitch).picture, 0);
  bed.Set(tokens::kLightsLanding, 1.0);
  bed.Update();
  EXPECT_EQ(bed.MessageLinesShowing(kMemo), 1);
}

// The E/WD's message lines show the list only once past its power-up
// screen; the memo is there at the first update that shows them, with no
// click on the switches.
TEST(LandingLight, LightsOnAtLoadPostTheMemoWithoutAClick) {
  InstrumentsBed bed;
  bed.Set(tokens::kLightsLanding, 1.0);
  bed.Place("Landing Light");
  PlaceMemoReader(bed);
  EXPECT_EQ(bed.MessageLinesShowing(kMemo), 1);
}

TEST(LightsSwitches, EachLeverSendsItsOwnEventAndShowsItsLight) {
  const struct {
    int x;
    uint32_t event, token;
    std::string_view lever;
  } cases[] = {{10, events::kNavLightsToggle, tokens::kLightsNav, kNavLever}, {70, events::kStrobeLightsToggle, tokens::kLightsStrobe, kStrobeLever}, {130, events::kPanelLightsToggle, tokens::kLightsPanel, kPanelLever}};
  for (const auto& c : cases) {
    InstrumentsBed bed;
    bed.Place("Lights switches");
    const size_t before = bed.host.events.size();
    bed.host.Click("Lights switches", c.x, 20);
    ASSERT_EQ(bed.host.events.size(), before + 1);
    EXPECT_EQ(bed.host.events.back().id, c.event);
    EXPECT_EQ(bed.host.events.back().value, 0u);
    bed.Update();
    EXPECT_DOUBLE_EQ(bed.Get(c.token), 1.0);
    for (std::string_view lever : {kNavLever, kStrobeLever, kPanelLever})
      EXPECT_EQ(bed.View("Lights switches", lever).picture, lever == c.lever ? 1 : 0);
    bed.host.Click("Lights switches", c.x, 20);
    bed.Update();
    EXPECT_DOUBLE_EQ(bed.Get(c.token), 0.0);
    EXPECT_EQ(bed.View("Lights switches", c.lever).picture, 0);
  }
  InstrumentsBed bed;
  bed.Place("Lights switches");
  EXPECT_FALSE(bed.host.Click("Lights switches", 45, 20)) << "nothing between the levers";
}
}  // namespace
