// "E/WD": the engine indications, the configuration icons, the power-up
// screen and the left and right lines, driven as the simulator drives them.
#include <cmath>

#include "ewd_bed.h"

namespace {
using namespace tokens;

using namespace ewd;

// Writes simulator variables on a parked aircraft with its engines running, lets the gauge update,
// and checks the texts, colours, pictures and values of the E/WD's elements, found by name. Table
// tests build a new EwdBed for each case, so no value or blink carries over. Tests of the left
// lines call PowerUp() first, because the power-up screen covers those lines at the start; the
// right memo lines need no such wait. A Readout is one row of such a table: the variable written,
// then the element read with its expected text and colour.
struct Readout {
  uint32_t token;
  double value;
  std::string element;
  const char* text;
  uint32_t colour;
};

TEST(EwdReadouts, ShowTheirFormatsAndColoursAtTheThresholds) {
  // Numbers are cut, not rounded: 99.99 shows 099. EGT goes from Rankine to Celsius, (1211.67 -
  // 491.67) / 1.8 = 400, and 519 gives 15.18, shown as 015. Fuel flow is multiplied by 0.4536:
  // 22000 gives 9979.2, while 22046 gives just over 10000 and is held at 9999 in red. The colour
  // follows the uncut value, so N1 of 100.1 is amber though it still reads 100.
  const Readout cases[] = {
      {kN1, 100.0, N1Readout(1), "100", kGreen},
      {kN1, 100.1, N1Readout(1), "100", kAmber},
      {EngineToken(kN1, 3), 22.7, N1Readout(4), "022", kGreen},
      {kN2, 100.1, N2(1), "100", kAmber},
      {EngineToken(kN2, 3), 99.99, N2(4), "099", kGreen},
      {kEgt, 1211.67, EgtReadout(1), "400", kGreen},
      {EngineToken(kEgt, 3), 519.0, EgtReadout(4), "015", kGreen},
      {kFuelFlow, 22046.0, FuelFlow(1), "9999", kRed},
      {EngineToken(kFuelFlow, 3), 22000.0, FuelFlow(4), "9979", kGreen},
      {kFuelCentre, 328.9, kFuelOnBoard, "000999", kRed},      // 999.9 kg
      {kFuelCentre, 329.0, kFuelOnBoard, "001000", kAmber},    // 1000.2 kg
      {kFuelCentre, 986.8, kFuelOnBoard, "002999", kAmber},
      {kFuelCentre, 986.85, kFuelOnBoard, "003000", kGreen},
      {kThrustPercent, 8192.0, kPercentage, "050", colours::kBlue},
  };
  for (const Readout& c : cases) {
    EwdBed bed;
    // The readout shows the sum of the tanks, so the other two must be empty for the centre tank
    // alone to place the total at a threshold.
    if (c.element == kFuelOnBoard) {
      bed.Set(kFuelLeft, 0.0);
      bed.Set(kFuelRight, 0.0);
    }
    bed.Set(c.token, c.value);
    bed.Update();
    EXPECT_EQ(bed.Text("E/WD", c.element), c.text) << c.token << " " << c.value;
    EXPECT_EQ(bed.Element<StringElement>("E/WD", c.element).colour, c.colour) << c.token << " " << c.value;
  }
}

TEST(EwdReadouts, ReturnTheConvertedValues) {
  EwdBed bed;
  bed.Set(EngineToken(kEgt, 1), 1211.67);
  bed.Set(EngineToken(kFuelFlow, 1), 1000.0);
  bed.Set(kFuelCentre, 100.0);
  bed.Set(kFuelLeft, 100.0);
  bed.Set(kFuelRight, 100.0);
  bed.Set(kThrustPercent, 4096.0);
  bed.Update();
  EXPECT_NEAR(bed.View("E/WD", EgtReadout(2)).value, 400.0, 1e-9);
  EXPECT_DOUBLE_EQ(bed.View("E/WD", FuelFlow(2)).value, 453.6);
  // Three tanks of 100 at 3.04 kg each unit make 912. Thrust is a share of 16384, so 4096 is 25
  // percent.
  EXPECT_DOUBLE_EQ(bed.View("E/WD", kFuelOnBoard).value, 912.0);
  EXPECT_DOUBLE_EQ(bed.View("E/WD", kPercentage).value, 25.0);
}

TEST(EwdDials, NeedlesShowTheRawValuesAndMarkersTheLevers) {
  EwdBed bed;
  bed.Set(EngineToken(kEgt, 2), 1211.67);
  bed.Set(EngineToken(kN1, 2), 87.5);
  bed.Set(EngineToken(kThrottleLever, 2), 0.42);
  bed.Update();
  // The needle keeps the Rankine value that the readout beside it would turn into 400; only the
  // lever is scaled, from 0.42 to 42. Tokens count engines from 0 and element names from 1, so
  // index 2 is engine 3.
  EXPECT_DOUBLE_EQ(bed.View("E/WD", EgtNeedle(3)).value, 1211.67);
  EXPECT_DOUBLE_EQ(bed.View("E/WD", N1Needle(3)).value, 87.5);
  EXPECT_DOUBLE_EQ(bed.View("E/WD", LeverMarker(3)).value, 42.0);
  const Needle& n1 = bed.Element<Needle>("E/WD", N1Needle(3));
  EXPECT_EQ(n1.max_turn, 3u);
  EXPECT_EQ(bed.Element<Needle>("E/WD", LeverMarker(3)).max_turn, 0u);
  EXPECT_EQ(bed.Element<Needle>("E/WD", EgtNeedle(3)).max_turn, 6u);
  // Asserted, not just expected, because table[2] is read next.
  ASSERT_EQ(n1.table_count, 3u);
  EXPECT_EQ(n1.table[2].x, 154);
  EXPECT_DOUBLE_EQ(n1.table[2].value, 100.0);
}

TEST(EwdDials, ReverserFlagShowsAboveATenth) {
  EwdBed bed;
  // Exactly 0.1 leaves the flag hidden; the value has to exceed it.
  bed.Set(kReverser, 0.1);
  bed.Set(EngineToken(kReverser, 3), 0.11);
  bed.Update();
  EXPECT_EQ(bed.View("E/WD", Reverser(1)).picture, 0);
  EXPECT_EQ(bed.View("E/WD", Reverser(4)).picture, 1);
}

TEST(EwdTree, IsOneChainOf48ElementsThatCannotBeClicked) {
  EwdBed bed;
  Placement* p = bed.host.Find("E/WD");
  ASSERT_EQ(p->views.size(), 48u);
  // Each element is the only child of the one before it, and a null ends its child list. The loop
  // stops one short because it looks ahead; the last element, which has no list at all, is checked
  // after it.
  for (size_t i = 0; i + 1 < p->views.size(); ++i) {
    ElementHeader* e = p->views[i].element;
    ASSERT_NE(e->children, nullptr) << i;
    EXPECT_EQ(e->children[0], p->views[i + 1].element) << i;
    EXPECT_EQ(e->children[1], nullptr) << i;
    EXPECT_EQ(e->failures[0].key, 20u);
    EXPECT_EQ(e->flags, e->kind == ElementKind::StringElement ? 0x6u : 0x7u) << i;
  }
  EXPECT_EQ(p->views.back().element->children, nullptr);
  EXPECT_FALSE(bed.host.Click("E/WD", 100, 100));
  const StringElement& line = bed.Element<StringElement>("E/WD", MessageLine(0));
  EXPECT_STREQ(line.font, "Lucida Console");
  EXPECT_EQ(line.weight, 400u);
  EXPECT_EQ(line.charset, 1u) << "the system default character set";
  EXPECT_EQ(line.format, 0x25u);
  EXPECT_EQ(line.background, 0u);
  EXPECT_EQ(line.highlight, 0x5A5A5Au);
  EXPECT_EQ(line.char_count, 17u);
  EXPECT_EQ(line.header.y, 138);
  EXPECT_EQ(bed.Element<StringElement>("E/WD", MemoLine(4)).header.y, 178);
}

TEST(EwdThrustMode, FollowsTheLeversOutsideATakeoffRoll) {
  struct Case {
    double lever1, lever2;
    const char* mode;
  } cases[] = {
      {0.95, 0.2, "CLB"}, {0.2, 0.95, "CLB"}, {0.9, 0.0, "FLX"}, {0.51, 0.0, "FLX"},
      {0.5, 0.0, "MCT"},  {0.06, 0.0, "MCT"}, {0.05, 0.05, "IDLE"},
  };
  for (const Case& c : cases) {
    EwdBed bed;
    bed.Set(kThrottleLever, c.lever1);
    bed.Set(EngineToken(kThrottleLever, 1), c.lever2);
    bed.Update();
    EXPECT_EQ(bed.Text("E/WD", kThrustMode), c.mode) << c.lever1 << " " << c.lever2;
  }
}

TEST(EwdThrustMode, ShowsTogaDuringATakeoffRollWhateverTheLevers) {
  EwdBed bed;
  bed.Set(kGroundSpeed, 31.0);
  bed.Set(kThrottleLever, 0.5);
  // This lever would give CLB outside a roll, so TOGA can only come from the ground speed.
  bed.Set(EngineToken(kThrottleLever, 1), 0.95);
  bed.Update();
  EXPECT_EQ(bed.Text("E/WD", kThrustMode), "TOGA");
}

TEST(EwdThrustMode, IdleBlinksForFiveCyclesThenStays) {
  EwdBed bed;
  bed.Set(kThrottleLever, 1.0);
  bed.Update();
  bed.Set(kThrottleLever, 0.0);
  std::string pattern;
  for (int i = 0; i < 50; ++i) {
    bed.Update();
    const std::string text = bed.Text("E/WD", kThrustMode);
    // One sign for each update: # for IDLE, - for blank, and ? for any other text, which makes the
    // comparison fail.
    pattern += text == "IDLE" ? '#' : (text.empty() ? '-' : '?');
  }
  // The first cycle shows IDLE for three updates, the next four for four, each followed by five
  // blank ones: 8 + 4 * 9 = 44. The last six of the 50 stay lit.
  EXPECT_EQ(pattern, "###-----" "####-----" "####-----" "####-----" "####-----" "######");
  bed.Set(kThrottleLever, 0.3);
  // The levers must be seen above 0.05 by an update for the blink to start over. The fourth update
  // after their return is then the first blank one, as in the pattern above.
  bed.Update();
  bed.Set(kThrottleLever, 0.0);
  bed.Update(4);
  EXPECT_EQ(bed.Text("E/WD", kThrustMode), "") << "a new blink after the levers went above 0.05";
}

TEST(EwdConfiguration, IconsChangeAtTheDefaultSteps) {
  struct Case {
    uint32_t token;
    double value;
    const char* element;
    int picture;
  } cases[] = {
      {kFlapPosition, 13102.3, kActualConfig, 4},          {kFlapPosition, 13102.1, kActualConfig, 3},
      {kFlapPosition, 0.0, kActualConfig, 0},              {kFlapPosition, 3271.800048828125, kActualConfig, 1},
      {kFlapPosition, 16384.0, kActualConfig, 5},          {kFlapHandle, 6553.6 - 5.0, kSelectedConfig, 2},
      {kFlapHandle, 6548.5, kSelectedConfig, 1},         {kFlapHandle, 16384.0, kSelectedConfig, 5},
      {kFlapHandle, 3271.7, kSelectedConfig, 0},
  };
  for (const Case& c : cases) {
    EwdBed bed;
    bed.Set(c.token, c.value);
    bed.Update();
    EXPECT_EQ(bed.View("E/WD", c.element).picture, c.picture) << c.token << " " << c.value;
  }
}

TEST(EwdPowerUp, ShowsTheScreenUntil217MarkerUpdatesHavePassed) {
  EwdBed bed;
  bed.Set(kParkingBrake, 32767.0);
  bed.Set(kN1, 5.0);  // ENGINE 1 OFF is listed behind the screen
  bed.Update(55);
  EXPECT_EQ(bed.Text("E/WD", MessageLine(0)), "- VELDAN GAUGE -");
  EXPECT_EQ(bed.MessageColour(0), kYellow);
  EXPECT_EQ(bed.Text("E/WD", MessageLine(3)), "");
  for (int n = 1; n < 5; ++n) EXPECT_EQ(bed.MessageColour(n), kGreen);
  EXPECT_EQ(bed.Memo(4), "PRK BRK") << "memo lines show during the power-up screen";
  // A single further update separates the two states: the screen still stands after 55 and the
  // list replaces it on the next.
  bed.Update();
  EXPECT_EQ(bed.ListedMessages(), (std::vector<std::string>{"ENGINE 1 OFF"}));
  EXPECT_EQ(bed.MessageColour(0), kRed);
}

TEST(EwdPowerUp, RestartsAtEveryInstall) {
  EwdBed bed;
  bed.PowerUp();
  // With the engines running nothing is listed, so an empty first line proves that the screen had
  // gone before the install call brings it back on the same placed gauge.
  EXPECT_EQ(bed.Text("E/WD", MessageLine(0)), "");
  bed.host.Service("E/WD", SVC_INSTALL);
  bed.Update();
  EXPECT_EQ(bed.Text("E/WD", MessageLine(0)), "- VELDAN GAUGE -");
}

TEST(EwdLines, ShowTheFirstFiveEntriesInTheirPriorityColours) {
  EwdBed bed;
  bed.Set(kSpoilersArmed, 1.0);                              // SPOILERS ARMED, memo
  // The variables are written in another order than the lines are expected in: warnings come
  // first, then the advisory, then the memos, whichever was set first.
  for (uint32_t token : kN1Tokens) bed.Set(token, 0.0);  // ENGINE n OFF, warnings
  bed.Set(kGearCentre, 16383.0);
  bed.Set(kGearLeft, 16383.0);
  bed.Set(kGearRight, 16383.0);                          // GEAR DOWN LOCKED, memo, sixth
  bed.Set(kGroundSpeed, 20.0);                             // HIGH GROUND SPEED, advisory
  bed.PowerUp();
  EXPECT_EQ(bed.MessageLines(), (std::vector<std::string>{"ENGINE 1 OFF", "ENGINE 2 OFF", "ENGINE 3 OFF",
                                                   "ENGINE 4 OFF", "HIGH GROUND SPEED"}));
  EXPECT_EQ(bed.MessageColour(3), kRed);
  EXPECT_EQ(bed.MessageColour(4), kYellow);
  // Two warnings go away, so the entries below move up two places and both memos, which had no
  // room before, fill the last two lines.
  bed.Set(kN1, 50.0);
  bed.Set(EngineToken(kN1, 1), 50.0);
  bed.Update();
  EXPECT_EQ(bed.MessageLines(), (std::vector<std::string>{"ENGINE 3 OFF", "ENGINE 4 OFF", "HIGH GROUND SPEED",
                                                   "SPOILERS ARMED", "GEAR DOWN LOCKED"}));
  EXPECT_EQ(bed.MessageColour(4), kGreen);
}

TEST(EwdLines, MemoLinesKeepTheirOwnColours) {
  EwdBed bed;
  bed.Set(kParkingBrake, 32767.0);
  bed.Set(kSpoilerLeft, 11.0);
  bed.Update();
  EXPECT_EQ(bed.Memo(4), "PRK BRK");
  EXPECT_EQ(bed.Memo(3), "SPEED BRK");
  // The colour here goes with the line's place, the upper lines yellow and the lowest green.
  EXPECT_EQ(bed.Element<StringElement>("E/WD", MemoLine(0)).colour, kYellow);
  EXPECT_EQ(bed.Element<StringElement>("E/WD", MemoLine(1)).colour, kYellow);
  EXPECT_EQ(bed.Element<StringElement>("E/WD", MemoLine(4)).colour, kGreen);
  EXPECT_EQ(bed.Element<StringElement>("E/WD", MemoLine(0)).char_count, 10u);
}

TEST(EwdLines, OddHostValuesStayInsideTheWindows) {
  const double values[] = {std::nan(""), 1e300, -1e300, INFINITY};
  // Each value goes to all the listed variables at once, in a bed of its own, and the power-up
  // screen is run out so that the left lines show the list rather than the fixed screen.
  for (double v : values) {
    EwdBed bed;
    for (uint32_t token : {kN1, kN2, kEgt, kFuelFlow, kFuelCentre, kThrustPercent, kFlapHandle, kFlapPosition, kThrottleLever, kIndicatedAirspeed, kGroundSpeed, kStallMargin})
      bed.Set(token, v);
    bed.PowerUp();
    Placement* p = bed.host.Find("E/WD");
    for (const ElementView& view : p->views) {
      // The kind has to be tested before the cast: only a string element has the text and
      // char_count read below.
      if (view.element->kind != ElementKind::StringElement) continue;
      const auto* s = reinterpret_cast<const StringElement*>(view.element);
      // The size leaves out the closing null, so a text may fill char_count exactly.
      EXPECT_LE(std::string(s->text).size(), s->char_count) << view.order << " " << v;
    }
  }
}
}  // namespace
