// What the pedestal's tests share: the sound owner and the memo line reader.
#pragma once

#include <string>

#include "host/loader.h"
#include "test_bed.h"

// The autopilot panel owns the sound table; where the module has it, placing
// it makes the other gauges audible.
inline bool PlaceSoundOwner(TestBed& bed) {
  if (FindGauge(bed.host.linkage(), "Autopilot2") == nullptr) return false;
  bed.Place("Autopilot2");
  return true;
}
#define REQUIRE_SOUND(bed) \
  if (!PlaceSoundOwner(bed)) GTEST_SKIP() << "no gauge of this module loads the sound table"

// The memo slots show on the E/WD's right-hand lines; slot n's line sits at
// 138, 138 + 10 n. Empty text where the module has no E/WD.
inline bool PlaceMemoDisplay(TestBed& bed) {
  if (FindGauge(bed.host.linkage(), "E/WD") == nullptr) return false;
  bed.Place("E/WD");
  return true;
}
#define REQUIRE_MEMO_DISPLAY(bed) \
  if (!PlaceMemoDisplay(bed)) GTEST_SKIP() << "no gauge of this module shows the memo slots"

inline std::string MemoLine(TestBed& bed, int slot) {
  Placement* p = bed.host.Find("E/WD");
  if (p == nullptr) return "";
  for (const ElementView& v : p->views) {
    const ElementHeader* e = v.element;
    if (e->kind == ElementKind::StringElement && e->x == 138 && e->y == 138 + 10 * slot)
      return reinterpret_cast<const StringElement*>(e)->text;
  }
  return "";
}
