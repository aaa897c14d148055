// The element names of frame/element_names.h against the module's records:
// each name stands for exactly one element of its gauge, and every element
// of every gauge has a name, so that a test can find any element without
// knowing where it sits in the drawing order.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/element_names.h"
#include "test_bed.h"

namespace {

// Every element of the gauge's records, depth first (no gauge is installed).
std::vector<const ElementHeader*> Elements(const GaugeHeader& gauge) {
  std::vector<const ElementHeader*> all;
  auto walk = [&](auto& self, const ElementHeader* e) -> void {
    all.push_back(e);
    for (ElementHeader** child = e->children; child != nullptr && *child != nullptr; ++child) self(self, *child);
  };
  for (ElementHeader** root = gauge.elements; root != nullptr && *root != nullptr; ++root) walk(walk, *root);
  return all;
}

TEST(ElementNames, EachNamesExactlyOneElementAndEveryElementHasOne) {
  TestBed bed(false);
  std::map<std::string, std::set<std::string>> names;
  for (const ElementName& n : kElementNames) {
    EXPECT_TRUE(names[n.gauge].insert(n.name).second) << n.gauge << ": \"" << n.name << "\" twice";
    const GaugeHeader* gauge = FindGauge(bed.host.linkage(), n.gauge);
    ASSERT_NE(gauge, nullptr) << "no gauge \"" << n.gauge << "\"";
    int found = 0;
    for (const ElementHeader* e : Elements(*gauge)) found += NamesElement(n, *e);
    EXPECT_EQ(found, 1) << n.gauge << ": \"" << n.name << "\"";
  }
  for (GaugeHeader* const* g = LinkageGauges(bed.host.linkage()); *g != nullptr; ++g) {
    size_t order = 0;
    for (const ElementHeader* e : Elements(**g)) {
      EXPECT_NE(ElementNameOf((*g)->name, *e), nullptr)
          << (*g)->name << ": element " << order << " (" << KindName(e->kind) << " at " << e->x << "," << e->y
          << ") has no name";
      ++order;
    }
  }
}

// A name finds its element wherever the drawing order puts it: the copies a
// placement makes are found by the same name as the records.
TEST(ElementNames, FindThePlacedCopies) {
  TestBed bed(false);
  Placement& twice = bed.Place("Baro");
  bed.Place("Baro");
  EXPECT_EQ(bed.View("Baro", "window").element, FindView(twice, "window")->element);
  EXPECT_NE(bed.View("Baro", "window", 1).element, bed.View("Baro", "window", 0).element);
  EXPECT_EQ(bed.View("Baro", "window", 1).element->kind, ElementKind::StringElement);
  EXPECT_EQ(FindView(twice, "no such element"), nullptr);
}

// Two icons of the same picture and place are told apart by their slots.
TEST(ElementNames, TellTheDotsOfOnePlaceApartByTheirSlots) {
  TestBed bed(false);
  bed.Place("Autopilot2");
  const Icon& hdg = bed.Element<Icon>("Autopilot2", "HDG dot");
  const Icon& trk = bed.Element<Icon>("Autopilot2", "TRK dot");
  EXPECT_NE(&hdg, &trk);
  EXPECT_EQ(hdg.var.token, tokens::kApHeadingHold);
  EXPECT_EQ(trk.var.token, tokens::kApTrackHold);
}

}  // namespace
