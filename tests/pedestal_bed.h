// What the pedestal's tests share: gauges of other areas that some tests
// need (the sound owner, the E/WD, the master lights). The E/WD's lines are
// read through the test bed (tests/test_bed.h).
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
