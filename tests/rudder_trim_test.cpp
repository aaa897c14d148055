// "Rudder Trim" driven as the simulator drives it.
#include <cmath>
#include <limits>

#include "pedestal_bed.h"

namespace {
// Places the gauge in a test bed, sets the trim variable or clicks the gauge's spots, runs
// updates, and reads back the window's text, the knob's picture and the events sent. The trim is
// shared state: the gauge's events move it in the bed, and a test may also set it directly to play
// a host that behaves differently. Clicks and variables show in the elements only after an update,
// so the checks of text and picture follow one.
constexpr const char* kWindow = "window", *kKnob = "knob";
// One trim step, about 0.001744: a tenth of a degree in radians, with 6.28 for the full circle.
// The window shows whole steps, the fraction dropped: 0.1 / kStep is 57.3, shown as 057.
constexpr double kStep = 6.28 / 3600;

// Left, Right and Reset click three separate spots of the gauge. Knob gives the picture number: 0
// turned left, 1 at rest, 2 turned right.
struct TrimBed : TestBed {
  TrimBed() { Place("Rudder Trim"); }
  void Left() { host.Click("Rudder Trim", 10, 30); }
  void Right() { host.Click("Rudder Trim", 30, 30); }
  void Reset() { host.Click("Rudder Trim", 50, 42); }
  int Knob() { return View("Rudder Trim", kKnob).picture; }
};

TEST(RudderTrim, WindowShowsTenthsOfADegreeOrCentred) {
  struct Case {
    double trim;
    const char* text;
  } cases[] = {
      {0.1, "R057"}, {-0.1, "L057"}, {kStep * 0.999, "CTRD"}, {-kStep * 0.999, "CTRD"}, {0, "CTRD"},
      {std::nan(""), "CTRD"}, {1e300, "R214"}, {-1e300, "L214"}, {0.3489, "R200"},
  };
  // A new bed for each case, so that no trim or window text carries over from the case before.
  for (const Case& c : cases) {
    TrimBed bed;
    bed.Set(tokens::kRudderTrim, c.trim);
    bed.Update();
    EXPECT_EQ(bed.Text("Rudder Trim", kWindow), c.text) << c.trim;
  }
}

TEST(RudderTrim, KnobStepsTheTrimAndSpringsBackNineteenUpdatesAfterTheLastClick) {
  TrimBed bed;
  bed.host.Hold("Rudder Trim", 10, 30, 9);  // the press, then cycles 3, 6, 9
  EXPECT_EQ(bed.EventCount(events::kRudderTrimLeft), 4);
  EXPECT_NEAR(bed.Get(tokens::kRudderTrim), -4 * kStep, 1e-12);
  EXPECT_EQ(bed.Text("Rudder Trim", kWindow), "L004");
  EXPECT_EQ(bed.Knob(), 0) << "held turned left";
  // The last click came in the hold's ninth cycle, whose own update counts as the first after it:
  // 1 + 17 makes 18, and the knob is still turned.
  bed.Update(17);
  EXPECT_EQ(bed.Knob(), 0) << "18 updates after the last click";
  bed.Update();
  EXPECT_EQ(bed.Knob(), 1) << "the 19th";
  bed.Right();
  bed.Update();
  EXPECT_EQ(bed.Knob(), 2);
  EXPECT_EQ(bed.EventCount(events::kRudderTrimRight), 1);
}

TEST(RudderTrim, ResetTrimsOneStepPerUpdateBackToCentre) {
  TrimBed bed;
  bed.Set(tokens::kRudderTrim, 0.01);  // t 5
  bed.Reset();
  // Five steps take 0.01 down to about 0.0013, less than one step and so centred. The other five
  // updates would show a reset that went on too far.
  bed.Update(10);
  EXPECT_EQ(bed.EventCount(events::kRudderTrimLeft), 5);
  EXPECT_EQ(bed.EventCount(events::kRudderTrimRight), 0);
  EXPECT_EQ(bed.Text("Rudder Trim", kWindow), "CTRD");
  bed.Set(tokens::kRudderTrim, 0.01);
  // The trim is off centre again without a new click, so a reset still running would send more
  // left events here.
  bed.Update(3);
  EXPECT_EQ(bed.EventCount(events::kRudderTrimLeft), 5) << "the reset ended at centre";
}

TEST(RudderTrim, ResetAtCentreEndsWithoutAnEvent) {
  TrimBed bed;
  bed.Reset();
  bed.Update();
  // Off centre to the left: a reset that was still waiting would now trim right and leave an
  // event.
  bed.Set(tokens::kRudderTrim, -0.01);
  bed.Update(3);
  EXPECT_TRUE(bed.host.events.empty());
}

TEST(RudderTrim, AKnobClickDuringAResetStopsIt) {
  TrimBed bed;
  bed.Set(tokens::kRudderTrim, 0.05);
  bed.Reset();
  bed.Update(2);
  bed.Right();
  // The trim of 0.05 is 28 steps from centre, so without the click the reset would have gone on
  // trimming left through these five updates.
  bed.Update(5);
  EXPECT_EQ(bed.EventCount(events::kRudderTrimLeft), 2);
  EXPECT_EQ(bed.EventCount(events::kRudderTrimRight), 1);
}

// A host whose step jumps over centre would otherwise be trimmed back and
// forth for ever.
TEST(RudderTrim, ResetEndsWhenAStepJumpsOverCentre) {
  TrimBed bed;
  bed.Set(tokens::kRudderTrim, 0.0035);  // t 2
  bed.Reset();
  bed.Update();
  EXPECT_EQ(bed.EventCount(events::kRudderTrimLeft), 1);
  bed.Set(tokens::kRudderTrim, -0.0035);  // the host's trim landed on the other side
  bed.Update(3);
  EXPECT_EQ(bed.EventCount(events::kRudderTrimRight), 0);
  EXPECT_EQ(bed.EventCount(events::kRudderTrimLeft), 1);
}

TEST(RudderTrim, WindowLightsWithThePanelWithoutARedraw) {
  TrimBed bed;
  bed.Place("Page Keys");
  bed.Set(tokens::kRudderTrim, 0.25);
  bed.Update();
  ElementHeader* window = bed.View("Rudder Trim", kWindow).element;
  EXPECT_FALSE(window->flags & DRAW_LIT);
  EXPECT_DOUBLE_EQ(bed.View("Rudder Trim", kWindow).value, 0.25);
  bed.host.Click("Page Keys", 30, 30);
  // Set by hand as a marker: if the update asked for a redraw by clearing the flag, the check
  // below would see it gone.
  window->flags |= DRAW_DRAWN;
  bed.Update();
  EXPECT_TRUE(window->flags & DRAW_LIT);
  EXPECT_TRUE(window->flags & DRAW_DRAWN) << "the window does not ask for a redraw";
  // The lit window's value is the trim plus 1, so 0.25 becomes 1.25 though the trim itself has not
  // changed.
  EXPECT_DOUBLE_EQ(bed.View("Rudder Trim", kWindow).value, 1.25) << "the value moves with the lighting";
  EXPECT_TRUE(bed.View("Rudder Trim", "background").element->flags & DRAW_LIT);
}

TEST(RudderTrim, KnobClicksAndResetPlayTheirSounds) {
  TrimBed bed;
  PlaceSoundOwner(bed);
  bed.Left();
  bed.Right();
  bed.Reset();
  EXPECT_EQ(bed.SoundCount("SND_CLICK"), 2);
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 1);
}
}  // namespace
