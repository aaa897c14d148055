// Which parts of the radios, standby instruments and lights follow the panel
// lighting, switched with the INTEG LT knob of the monitoring control panel.
#include <set>
#include <string>

#include "instruments_bed.h"

namespace {
struct Lit {
  const char* gauge;
  std::set<std::string> follows;  // the elements that do, by name; the others do not
};

const Lit kLighting[] = {
    {"Radio", {"background", "active window", "standby window", "COM lamp", "ADF lamp", "NAV1 lamp", "NAV2 lamp", "SEL lamp"}},
    // the code window not in OFF: see below
    {"XPNDR", {"background", "code window", "IDENT lamp"}},
    // no gauge callback: the background stays
    {"Clock", {"window"}},
    {"DDRMI", {"DME2 window", "DME1 window"}},
    {"Airspeed", {}},
    {"Stdby Altimeter", {"setting window", "counter"}},
    {"Standby Attitude", {"ball"}},
    {"Landing Light", {"background"}},
    {"Lights switches", {"background"}},
};

bool IsLit(TestBed& bed, const std::string& gauge, const char* name) {
  return (bed.View(gauge, name).element->flags & DRAW_LIT) != 0;
}

// Each element of the gauge: lit or not as `lit` says of its name.
void ExpectLit(TestBed& bed, const Lit& g, bool lighting_on) {
  for (const ElementView& view : bed.host.Find(g.gauge)->views) {
    const ElementName* name = ElementNameOf(g.gauge, *view.element);
    ASSERT_NE(name, nullptr) << g.gauge;
    const bool lit = (view.element->flags & DRAW_LIT) != 0;
    EXPECT_EQ(lit, lighting_on && g.follows.count(name->name) > 0) << g.gauge << ": " << name->name;
  }
}

TEST(InstrumentsLighting, ElementsFollowThePanelLightingWhereTheyHaveIt) {
  InstrumentsBed bed;
  for (const Lit& g : kLighting) bed.Place(g.gauge);
  bed.host.Click("XPNDR", 40, 70);  // STBY: the code window shows
  bed.Update();
  for (const Lit& g : kLighting) ExpectLit(bed, g, false);
  bed.PanelLighting(true);
  bed.Update();
  for (const Lit& g : kLighting) ExpectLit(bed, g, true);
  bed.PanelLighting(false);
  bed.Update();
  for (const Lit& g : kLighting) ExpectLit(bed, g, false);
}

TEST(InstrumentsLighting, TransponderCodeWindowIsLeftAloneInOffAndTheLampKeepsTheDrawnMarker) {
  InstrumentsBed bed;
  bed.Place("XPNDR");
  bed.PanelLighting(true);
  bed.View("XPNDR", "IDENT lamp").element->flags |= DRAW_DRAWN;  // as the host marks what it drew
  bed.Update();
  EXPECT_FALSE(IsLit(bed, "XPNDR", "code window")) << "OFF: hidden, the lighting rule not applied";
  EXPECT_TRUE(IsLit(bed, "XPNDR", "IDENT lamp"));
  EXPECT_TRUE(bed.View("XPNDR", "IDENT lamp").element->flags & DRAW_DRAWN) << "the lamp sets its lit bit only";
  EXPECT_EQ(bed.View("XPNDR", "IDENT lamp").picture, 0) << "lit, but not IDENT";
  bed.host.Click("XPNDR", 40, 70);
  bed.Update();
  EXPECT_TRUE(IsLit(bed, "XPNDR", "code window"));
}

TEST(InstrumentsLighting, OnlyTheLitPanelsHaveAGaugeCallback) {
  TestBed bed(false);
  for (const Lit& g : kLighting) {
    const GaugeHeader* header = FindGauge(bed.host.linkage(), g.gauge);
    ASSERT_NE(header, nullptr) << g.gauge;
    EXPECT_EQ(header->callback != nullptr, g.follows.count("background") > 0) << g.gauge;
  }
}
}  // namespace
