// "Page Keys" driven as the simulator drives it: its lamps, the panel
// lighting of the cockpit, the cut-off by the electrical master, its sounds.
#include "pedestal_bed.h"

namespace {
// Drives the Page Keys gauge through a KeysBed and reads the outcome back from what was drawn. A
// click goes in at gauge coordinates, Update runs the cycles, and View then tells which picture an
// element shows and whether it is drawn lit. So a test places its gauges first, clicks or sets a
// token, and updates before it looks at a picture. Sounds are counted right after the click,
// without an update. Baro is placed beside Page Keys to show that the lighting state is shared
// across gauges.
constexpr const char* kKnob = "INTEG LT knob", *kFlightControlsLamp = "flight controls lamp",
                      *kBrakesLamp = "brakes lamp", *kElectricalLamp = "electrical lamp",
                      *kEnginesLamp = "engines lamp", *kFuelLamp = "fuel lamp";

// The constructor places Page Keys, so any gauge a test adds comes after it in placement order.
// The cut-off test depends on that order.
struct KeysBed : TestBed {
  KeysBed() { Place("Page Keys"); }
  void Knob() { host.Click("Page Keys", 30, 30); }
  std::string Lamps() {
    std::string lit;
    // The order of this list fixes the digits: "01000" is BRK alone. Any picture other than 1
    // counts as unlit.
    for (const char* lamp : {kFlightControlsLamp, kBrakesLamp, kElectricalLamp, kEnginesLamp, kFuelLamp})
      lit += View("Page Keys", lamp).picture == 1 ? '1' : '0';
    return lit;
  }
  bool Lit(const std::string& gauge, std::string_view name) { return View(gauge, name).element->flags & DRAW_LIT; }
};

TEST(PageKeys, ExactlyTheLampOfTheShownPageIsLit) {
  struct Case {
    int x, y;
    const char* lamps;  // F/CTL, BRK, ELEC, ENG, FUEL
  } cases[] = {
      {170, 36, "01000"}, {140, 36, "00100"}, {60, 36, "00010"}, {195, 36, "00001"}, {170, 56, "10000"},
  };
  // One bed serves every case, so each click must also put out the lamp of the page before. The
  // last case returns to F/CTL, which proves that its lamp comes back by its key and not just at
  // the start.
  KeysBed bed;
  bed.Update();
  EXPECT_EQ(bed.Lamps(), "10000") << "F/CTL at start";
  for (const Case& c : cases) {
    EXPECT_TRUE(bed.host.Click("Page Keys", c.x, c.y));
    bed.Update();
    EXPECT_EQ(bed.Lamps(), c.lamps) << c.x << "," << c.y;
  }
  EXPECT_TRUE(bed.host.events.empty()) << "no key sends a host event";
}

TEST(PageKeys, IntegLtLightsTheWholeCockpitAndSwitchesItOffAgain) {
  KeysBed bed;
  bed.Place("Baro");
  bed.Update();
  EXPECT_FALSE(bed.Lit("Baro", "background"));
  bed.Knob();
  bed.Update();
  EXPECT_EQ(bed.View("Page Keys", kKnob).picture, 1);
  EXPECT_TRUE(bed.Lit("Page Keys", "background"));
  EXPECT_TRUE(bed.Lit("Page Keys", kBrakesLamp));
  EXPECT_TRUE(bed.Lit("Baro", "background"));
  EXPECT_TRUE(bed.Lit("Baro", "window")) << "Baro's window";
  EXPECT_FALSE(bed.Lit("Page Keys", kKnob)) << "the knob picture does not follow the lighting";
  bed.Knob();
  bed.Update();
  EXPECT_EQ(bed.View("Page Keys", kKnob).picture, 0);
  EXPECT_FALSE(bed.Lit("Baro", "background"));
  EXPECT_FALSE(bed.Lit("Page Keys", kFuelLamp));
}

TEST(PageKeys, LightingCannotStayOnWhileTheElectricalMasterIsOff) {
  KeysBed bed;
  bed.Place("Baro");  // after Page Keys: sees the lighting as the cut-off left it
  bed.Set(tokens::kElectricalMaster, 0);
  bed.Update();
  // The click turns the lighting on, and the next cycle must take it away again although the knob
  // was just used.
  bed.Knob();
  bed.Update();
  EXPECT_EQ(bed.View("Page Keys", kKnob).picture, 0);
  EXPECT_FALSE(bed.Lit("Baro", "background"));
  EXPECT_TRUE(bed.Lit("Page Keys", "background")) << "the background took the lighting before the cut-off";
  bed.Update();
  EXPECT_FALSE(bed.Lit("Page Keys", "background"));

  bed.Set(tokens::kElectricalMaster, 1);
  // A single click is enough to light the cockpit here, so the cut-off really reset the switch.
  // Had it merely hidden the lighting, this click would have turned it off.
  bed.Knob();
  bed.Update();
  EXPECT_TRUE(bed.Lit("Baro", "background")) << "with the master on the knob toggles freely";
  bed.Set(tokens::kElectricalMaster, 0);
  bed.Update(2);
  EXPECT_EQ(bed.View("Page Keys", kKnob).picture, 0);
  EXPECT_FALSE(bed.Lit("Baro", "background")) << "a later master off switches the lighting off";
}

TEST(PageKeys, ElectricalMasterIsOnByDefault) {
  KeysBed bed;
  EXPECT_EQ(bed.Get(tokens::kElectricalMaster), 1.0);
  bed.Knob();
  bed.Update(3);
  EXPECT_EQ(bed.View("Page Keys", kKnob).picture, 1);
}

TEST(PageKeys, KeysPlayTheirSounds) {
  KeysBed bed;
  // The sound owner has to be placed before the first click for the counts below. They run on
  // through the test: 2, then 4, then 5.
  PlaceSoundOwner(bed);
  bed.Knob();
  EXPECT_EQ(bed.SoundCount("SND_CLICK"), 1);
  bed.host.Click("Page Keys", 170, 36);  // BRK
  bed.host.Click("Page Keys", 170, 36);  // the page already shown: the sound again
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 2);
  bed.Set(tokens::kOnGround, 0);
  bed.host.Click("Page Keys", 90, 15);  // TO CONFIG in flight
  bed.host.Click("Page Keys", 60, 76);  // CLR with no checklist
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 4);
  bed.host.Click("Page Keys", 170, 15);  // EMER CANC without a master warning
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 5);
  EXPECT_EQ(bed.SoundCount("SND_CLICKER"), 0);
}

TEST(PageKeys, ArtworkKeysHaveNoClickableArea) {
  KeysBed bed;
  EXPECT_FALSE(bed.host.Click("Page Keys", 90, 40)) << "BLEED";
  EXPECT_FALSE(bed.host.Click("Page Keys", 200, 60)) << "ALL";
  // A real key on the same gauge takes its click, so the two refusals above are due to their
  // places.
  EXPECT_TRUE(bed.host.Click("Page Keys", 90, 15)) << "TO CONFIG";
}
}  // namespace
