// "XPNDR" driven as the simulator drives it: the code from the host, the
// mode selector, the knobs' host events and the IDENT lamp.
#include <string>

#include "instruments_bed.h"

namespace {
using namespace tokens;

// Clicks the XPNDR instrument at fixed positions, sets the host's transponder word and reads the
// result from views, sounds and host events. XpndrBed places the instrument and updates once; a
// test then calls Update() before it reads the views. The selector starts in OFF and moves one
// position per click through pictures 0, 1 and 2, which are OFF, STBY and XPDR.
constexpr const char* kCode = "code window", *kSelector = "mode selector", *kIdentLamp = "IDENT lamp";

struct XpndrBed : InstrumentsBed {
  XpndrBed() {
    Place("XPNDR");
    Update();
  }
  void TowardsOff() { host.Click("XPNDR", 15, 70); }
  void TowardsXpdr() { host.Click("XPNDR", 40, 70); }
  void Ident() { host.Click("XPNDR", 180, 80); }
  std::string Code() { return Text("XPNDR", kCode); }
  int Lamp() { return View("XPNDR", kIdentLamp).picture; }
  // The lit flag is separate from the picture number, so a test can check that both change
  // together.
  bool LampLit() { return (View("XPNDR", kIdentLamp).element->flags & DRAW_LIT) != 0; }
};

TEST(Xpndr, CodeWindowIsBlankInOffAndShowsTheHostCodeOtherwise) {
  XpndrBed bed;
  // The word holds one code digit per four bits, so its hex digits are the text: 0x7000 shows as
  // 7000, and 0x0012 keeps its leading zeros.
  bed.SetWord(kTransponderCode, 0x7000);
  bed.Update();
  EXPECT_TRUE(bed.Hidden("XPNDR", kCode)) << "the panel starts in OFF";
  EXPECT_EQ(bed.View("XPNDR", kSelector).picture, 0);
  bed.TowardsXpdr();
  bed.Update();
  EXPECT_FALSE(bed.Hidden("XPNDR", kCode));
  EXPECT_EQ(bed.Code(), "7000");
  EXPECT_EQ(bed.View("XPNDR", kSelector).picture, 1);
  bed.SetWord(kTransponderCode, 0x0012);
  bed.Update();
  EXPECT_EQ(bed.Code(), "0012");
  bed.SetWord(kTransponderCode, 0x12345678);
  bed.Update();
  EXPECT_EQ(bed.Code(), "1234") << "never more than the window's four characters";
  bed.TowardsOff();
  bed.Update();
  EXPECT_TRUE(bed.Hidden("XPNDR", kCode));
}

TEST(Xpndr, SelectorStopsAtBothEndsWithoutASound) {
  XpndrBed bed;
  bed.TowardsOff();
  bed.ExpectSounds("SND_CLICK", 0, "already at OFF");
  // From OFF the three clicks go from 0 to 1, from 1 to 2, and then stay at 2, so only two of them
  // sound.
  bed.TowardsXpdr();
  bed.TowardsXpdr();
  bed.TowardsXpdr();
  bed.Update();
  EXPECT_EQ(bed.View("XPNDR", kSelector).picture, 2);
  bed.ExpectSounds("SND_CLICK", 2, "the third click finds XPDR");
  bed.TowardsOff();
  bed.Update();
  EXPECT_EQ(bed.View("XPNDR", kSelector).picture, 1);
}

// A digit runs from 0 to 7 and wraps without a carry: the hundreds knob turns 0x1200 into 0x1300,
// but 0x7777 into 0x7077.
TEST(Xpndr, KnobsSendTheirDigitEventsAndTheHostStepsTheDigit) {
  const struct {
    int x;
    uint32_t event;
    int32_t before, after;
  } cases[] = {
      {75, events::kXpndrThousandsStep, 0x1200, 0x2200},  {95, events::kXpndrHundredsStep, 0x1200, 0x1300},  {120, events::kXpndrTensStep, 0x1200, 0x1210},
      {140, events::kXpndrUnitsStep, 0x1200, 0x1201}, {75, events::kXpndrThousandsStep, 0x7777, 0x0777},  {95, events::kXpndrHundredsStep, 0x7777, 0x7077},
      {120, events::kXpndrTensStep, 0x7777, 0x7707}, {140, events::kXpndrUnitsStep, 0x7777, 0x7770},
  };
  for (const auto& c : cases) {
    XpndrBed bed;  // in OFF: the knobs work whatever the selector shows
    bed.SetWord(kTransponderCode, c.before);
    bed.host.Click("XPNDR", c.x, 50);
    EXPECT_EQ(bed.EventCount(c.event), 1);
    EXPECT_EQ(bed.LastEventValue(c.event), 0);
    EXPECT_EQ(bed.Word(kTransponderCode), c.after) << std::hex << c.before << " event " << std::dec << c.event;
  }
}

TEST(Xpndr, IdentLightsTheLampFor18UpdatesInXpdrOnly) {
  XpndrBed bed;
  bed.TowardsXpdr();  // STBY
  bed.Ident();
  bed.Update();
  EXPECT_EQ(bed.Lamp(), 0) << "IDENT does nothing in STBY";
  EXPECT_FALSE(bed.LampLit());
  bed.ExpectSounds("SND_BUTTON", 1, "but the button sounds");
  bed.TowardsXpdr();
  bed.Ident();
  std::string pattern;
  // Two updates more than the lamp's 18, so the pattern also shows it going out.
  for (int i = 0; i < 20; ++i) {
    bed.Update();
    pattern += bed.Lamp() == 1 ? '#' : '-';
    EXPECT_EQ(bed.LampLit(), bed.Lamp() == 1);
  }
  EXPECT_EQ(pattern, std::string(18, '#') + "--");
}

TEST(Xpndr, SecondIdentRestartsTheLampAndLeavingXpdrDoesNotPutItOut) {
  XpndrBed bed;
  bed.TowardsXpdr();
  bed.TowardsXpdr();
  bed.Ident();
  bed.Update(10);
  bed.Ident();
  bed.TowardsOff();  // STBY: the lamp runs on
  // The first IDENT had 8 updates left after the 10 above, so a lamp still lit after 18 more
  // proves the restart.
  bed.Update(18);
  EXPECT_EQ(bed.Lamp(), 1);
  bed.Update();
  EXPECT_EQ(bed.Lamp(), 0);
}
}  // namespace
