// What the pedestal's tests share: gauges of other areas that some tests
// need (the sound owner, the E/WD, the master lights). The E/WD's lines are
// read through the test bed (tests/test_bed.h).
#pragma once

#include <string>
#include <vector>

#include "test_bed.h"

// The autopilot panel owns the sound table: placing it makes the other
// gauges audible.
inline void PlaceSoundOwner(TestBed& bed) { bed.Place("Autopilot2"); }

// The memo slots show on the E/WD's right-hand lines.
inline void PlaceMemoDisplay(TestBed& bed) { bed.Place("E/WD"); }
