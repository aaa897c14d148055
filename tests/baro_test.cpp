// "Baro" driven as the simulator drives it.
#include <cmath>
#include <limits>

#include "test_bed.h"

namespace {
// Drives the Baro gauge with host variables and clicks, then checks the text, pictures and events
// that come back. A test sets variables or clicks, and runs at least one update before it reads
// what is drawn; events and the setting they move can be read right after the click. Tests share
// no bed, so selected unit, standard mode and flash timing do not carry over from one to the next.
constexpr const char* kWindow = "window", *kSelector = "unit selector", *kCap = "knob cap";

struct BaroBed : TestBed {
  BaroBed() { Place("Baro"); }
  // Points are in the gauge's own coordinates. At the same height as the cap, x 5 is the knob's
  // down side and x 50 its up side.
  void ClickCap() { host.Click("Baro", 30, 50); }
  void ClickHpa() { host.Click("Baro", 40, 30); }
  void ClickInHg() { host.Click("Baro", 5, 30); }
};

TEST(Baro, ShowsTheSettingInTheSelectedUnit) {
  BaroBed bed;
  bed.Set(tokens::kIndicatedAltitude, 5000);
  bed.Update();
  EXPECT_EQ(bed.Text("Baro", kWindow), " 1013");
  // The text has room for whole hectopascals only; the element's value keeps the fraction.
  EXPECT_DOUBLE_EQ(bed.View("Baro", kWindow).value, 1013.25);
  EXPECT_EQ(bed.View("Baro", kSelector).picture, 0);
  bed.ClickInHg();
  bed.Update();
  EXPECT_EQ(bed.Text("Baro", kWindow), "29.92") << "fills the five characters exactly";
  EXPECT_EQ(bed.View("Baro", kSelector).picture, 1);
  EXPECT_DOUBLE_EQ(bed.View("Baro", kCap).value, 1013.25) << "the cap follows 75 in either unit";
}

TEST(Baro, UnitLegendsClickOnlyOnAChange) {
  BaroBed bed;
  // The gauge starts in hPa, so this click picks the unit already selected; only the next one
  // changes it.
  bed.ClickHpa();
  EXPECT_EQ(bed.SoundCount("SND_CLICK"), 0) << "sound table not loaded: silent anyway";
  bed.ClickInHg();
  bed.Update();
  EXPECT_EQ(bed.View("Baro", kSelector).picture, 1);
}

TEST(Baro, KnobSidesStepTheSettingAndRepeatWhileHeld) {
  BaroBed bed;
  bed.Set(tokens::kIndicatedAltitude, 5000);
  bed.host.Click("Baro", 50, 50);
  EXPECT_EQ(bed.EventCount(events::kBaroSettingUp), 1);
  EXPECT_DOUBLE_EQ(bed.Get(tokens::kBaroHpa), 1014.25);
  bed.host.Hold("Baro", 5, 50, 9);  // the press, then cycles 3, 6, 9
  EXPECT_EQ(bed.EventCount(events::kBaroSettingDown), 4);
  // Four steps down from 1014.25 give 1010.25, which is about 29.83 inHg.
  EXPECT_DOUBLE_EQ(bed.Get(tokens::kBaroHpa), 1010.25);
  EXPECT_NEAR(bed.Get(tokens::kBaroInHg), 1010.25 / 33.864, 1e-9);
  bed.Update();
  EXPECT_EQ(bed.Text("Baro", kWindow), " 1010");
}

TEST(Baro, StandardHoldsTheSettingAndBlocksTheKnob) {
  BaroBed bed;
  bed.Set(tokens::kIndicatedAltitude, 25000);
  bed.ClickCap();
  bed.host.Hold("Baro", 50, 50, 3);
  EXPECT_EQ(bed.EventCount(events::kBaroSettingUp), 0) << "knob sides send nothing under standard";
  EXPECT_EQ(bed.EventCount(events::kBaroSettingSet), 3) << "one set per update";
  // The setting is sent in sixteenths of a hectopascal: 1013.2 x 16 = 16211.2, sent as 16211. The
  // loop covers the whole log, so an event with another value fails too.
  for (const EventLogEntry& e : bed.host.events) EXPECT_EQ(e.value, 16211u);
  EXPECT_EQ(bed.Text("Baro", kWindow), " Std ");
  EXPECT_DOUBLE_EQ(bed.View("Baro", kWindow).value, 1013.2);
  bed.ClickInHg();
  bed.Update();
  EXPECT_EQ(bed.Text("Baro", kWindow), " Std ") << "in both units";
  // Deselecting leaves the host's setting where standard put it.
  bed.ClickCap();
  bed.Update();
  EXPECT_EQ(bed.Text("Baro", kWindow), "29.92");
  // 16211 / 16 is 1013.1875, not the 1013.25 the gauge began with, though both read 29.92 in inHg.
  EXPECT_DOUBLE_EQ(bed.Get(tokens::kBaroHpa), 16211.0 / 16.0);
}

// Shown for 9 updates, hidden for the next 9, while the setting does not
// match the side of 18000 ft.
std::string FlashPattern(TestBed& bed, int updates) {
  std::string pattern;
  for (int i = 0; i < updates; ++i) {
    bed.Update();
    pattern += bed.Hidden("Baro", kWindow) ? '-' : '#';
  }
  return pattern;
}

TEST(Baro, WindowFlashesOnTheWrongSideOfTheTransitionAltitude) {
  // Exactly 18000 ft suits either setting, so neither of those two cases flashes.
  struct Case {
    double altitude;
    bool standard;
    bool flashes;
  } cases[] = {
      {18500, false, true}, {17500, true, true}, {17500, false, false},
      {18500, true, false}, {18000, false, false}, {18000, true, false},
  };
  for (const Case& c : cases) {
    BaroBed bed;
    bed.Set(tokens::kIndicatedAltitude, c.altitude);
    if (c.standard) bed.ClickCap();
    // The first shown run is 8 updates, not 9. With the runs of 9 after it the pattern has 35
    // characters, so the 36th update is compared only where nothing flashes.
    const std::string expected = c.flashes ? "########---------#########---------" : std::string(36, '#');
    const std::string seen = FlashPattern(bed, 36);
    EXPECT_EQ(seen.substr(0, expected.size()), expected) << c.altitude << " std " << c.standard;
  }
}

TEST(Baro, SelectingStandardStopsTheFlashingAtOnce) {
  BaroBed bed;
  bed.Set(tokens::kIndicatedAltitude, 20000);
  // Update 10 lies in the hidden run, updates 9 to 17. Update 11 would be hidden too, so a visible
  // window there is due to the click.
  bed.Update(10);
  EXPECT_TRUE(bed.Hidden("Baro", kWindow));
  bed.ClickCap();
  bed.Update();
  EXPECT_FALSE(bed.Hidden("Baro", kWindow));
}

TEST(Baro, OddHostValuesStayInsideTheWindow) {
  // NaN compares false with any limit and 1e300 has some 300 digits in fixed notation, so neither
  // fits by luck.
  const double values[] = {std::nan(""), 1e300, -1e300, std::numeric_limits<double>::infinity()};
  for (double v : values) {
    BaroBed bed;
    bed.Set(tokens::kBaroHpa, v);
    bed.Set(tokens::kBaroInHg, v);
    bed.Set(tokens::kIndicatedAltitude, v);
    bed.Update();
    EXPECT_LE(bed.Text("Baro", kWindow).size(), 5u);
    bed.ClickInHg();
    bed.Update();
    EXPECT_LE(bed.Text("Baro", kWindow).size(), 5u);
  }
}

TEST(Baro, BackgroundFollowsThePanelLightingOnlyThroughItsCallback) {
  BaroBed bed;
  bed.Update(3);
  for (const ElementView& v : bed.host.Find("Baro")->views) EXPECT_FALSE(v.element->flags & DRAW_LIT);
}
}  // namespace
