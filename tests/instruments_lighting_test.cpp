// Which parts of the radios, standby instruments and lights follow the panel
// lighting, switched with the INTEG LT knob of the monitoring control panel.
#include <string>
#include <vector>

#include "instruments_bed.h"

namespace {
struct Lit {
  const char* gauge;
  std::vector<bool> follows;  // by drawing order
};

const Lit kLighting[] = {
    // background, ACTIVE, STBY, COM, ADF, NAV1, NAV2 lamps, power switch, SEL
    {"Radio", {true, true, true, true, true, true, true, false, true}},
    // background, code window (not in OFF: see below), selector, IDENT lamp
    {"XPNDR", {true, true, false, true}},
    // no gauge callback: the background stays; window, hand, selector
    {"Clock", {false, true, false, false}},
    // background, DME-2, DME-1, knobs, card, index, needles
    {"DDRMI", {false, true, true, false, false, false, false, false, false}},
    {"Airspeed", {false, false, false}},
    // background, baro window, counter, pointer, unit selector
    {"Stdby Altimeter", {false, true, true, false, false}},
    {"Standby Attitude", {false, true}},
    {"Landing Light", {true, false, false}},
    {"Lights switches", {true, false, false, false}},
};

bool IsLit(TestBed& bed, const std::string& gauge, int order) {
  return (bed.View(gauge, order).element->flags & DRAW_LIT) != 0;
}

TEST(InstrumentsLighting, ElementsFollowThePanelLightingWhereTheyHaveIt) {
  InstrumentsBed bed;
  for (const Lit& g : kLighting) bed.Place(g.gauge);
  bed.host.Click("XPNDR", 40, 70);  // STBY: the code window shows
  bed.Update();
  for (const Lit& g : kLighting) {
    for (size_t order = 0; order < g.follows.size(); ++order) EXPECT_FALSE(IsLit(bed, g.gauge, order)) << g.gauge;
  }
  bed.PanelLighting(true);
  bed.Update();
  for (const Lit& g : kLighting) {
    ASSERT_EQ(bed.host.Find(g.gauge)->views.size(), g.follows.size()) << g.gauge;
    for (size_t order = 0; order < g.follows.size(); ++order)
      EXPECT_EQ(IsLit(bed, g.gauge, order), g.follows[order]) << g.gauge << " element " << order;
  }
  bed.PanelLighting(false);
  bed.Update();
  for (const Lit& g : kLighting) {
    for (size_t order = 0; order < g.follows.size(); ++order) EXPECT_FALSE(IsLit(bed, g.gauge, order)) << g.gauge;
  }
}

TEST(InstrumentsLighting, TransponderCodeWindowIsLeftAloneInOffAndTheLampKeepsTheDrawnMarker) {
  InstrumentsBed bed;
  bed.Place("XPNDR");
  bed.PanelLighting(true);
  bed.View("XPNDR", 3).element->flags |= DRAW_DRAWN;  // as the host marks what it drew
  bed.Update();
  EXPECT_FALSE(IsLit(bed, "XPNDR", 1)) << "OFF: hidden, the lighting rule not applied";
  EXPECT_TRUE(IsLit(bed, "XPNDR", 3));
  EXPECT_TRUE(bed.View("XPNDR", 3).element->flags & DRAW_DRAWN) << "the lamp sets its lit bit only";
  EXPECT_EQ(bed.View("XPNDR", 3).picture, 0) << "lit, but not IDENT";
  bed.host.Click("XPNDR", 40, 70);
  bed.Update();
  EXPECT_TRUE(IsLit(bed, "XPNDR", 1));
}

TEST(InstrumentsLighting, OnlyTheLitPanelsHaveAGaugeCallback) {
  TestBed bed(false);
  for (const Lit& g : kLighting) {
    const GaugeHeader* header = FindGauge(bed.host.linkage(), g.gauge);
    ASSERT_NE(header, nullptr) << g.gauge;
    EXPECT_EQ(header->callback != nullptr, g.follows[0]) << g.gauge;
  }
}
}  // namespace
