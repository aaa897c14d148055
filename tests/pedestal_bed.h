// What the pedestal's tests share: gauges of other areas that some tests
// need (the sound owner, the E/WD, the master lights) and readers of the
// E/WD's lines.
#pragma once

#include <string>
#include <vector>

#include "host/loader.h"
#include "test_bed.h"

inline bool HasGauge(TestBed& bed, const char* name) { return FindGauge(bed.host.linkage(), name) != nullptr; }

// The autopilot panel owns the sound table; where the module has it, placing
// it makes the other gauges audible.
inline bool PlaceSoundOwner(TestBed& bed) {
  if (!HasGauge(bed, "Autopilot2")) return false;
  bed.Place("Autopilot2");
  return true;
}
#define REQUIRE_SOUND(bed) \
  if (!PlaceSoundOwner(bed)) GTEST_SKIP() << "no gauge of this module loads the sound table"

// The memo slots show on the E/WD's right-hand lines.
inline bool PlaceMemoDisplay(TestBed& bed) {
  if (!HasGauge(bed, "E/WD")) return false;
  bed.Place("E/WD");
  return true;
}
#define REQUIRE_MEMO_DISPLAY(bed) \
  if (!PlaceMemoDisplay(bed)) GTEST_SKIP() << "no gauge of this module shows the memo slots"

#define REQUIRE_GAUGE(bed, name) \
  if (!HasGauge(bed, name)) GTEST_SKIP() << "the module has no \"" << name << "\""

// An E/WD line by its place: the memo slots at x 138, the message list (or
// a checklist) at x 10, line n at y 138 + 10 n. Empty without an E/WD.
inline std::string EwdLine(TestBed& bed, int x, int n) {
  Placement* p = bed.host.Find("E/WD");
  if (p == nullptr) return "";
  for (const ElementView& v : p->views) {
    const ElementHeader* e = v.element;
    if (e->kind == ElementKind::StringElement && e->x == x && e->y == 138 + 10 * n)
      return reinterpret_cast<const StringElement*>(e)->text;
  }
  return "";
}
inline std::string MemoLine(TestBed& bed, int slot) { return EwdLine(bed, 138, slot); }
inline std::vector<std::string> LeftLines(TestBed& bed) {
  std::vector<std::string> lines;
  for (int n = 0; n < 5; ++n) lines.push_back(EwdLine(bed, 10, n));
  return lines;
}
