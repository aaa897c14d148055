// The mouse router: which of a gauge's mouse rectangles takes a click, and
// when a held button fires again. It knows the gauge-model records only, so
// it is tested alone with hand-made rectangle lists; the host carries out
// what it chooses (an event id, or the rectangle's callback).
#pragma once

#include "frame/gauge_model.h"

// A held repeating rectangle fires at the press and then every third update
// cycle: six times a second.
constexpr int kRepeatCycles = 3;

// Whether a rectangle can take a click at all: a child that takes the left
// button.
bool TakesClick(const MouseRect& rect);

// The child rectangles in list order; the first that holds the point (left
// and top edges inside, right and bottom outside) and takes a left click wins.
// None when nothing is there.
const MouseRect* HitTest(const MouseRect* list, int x, int y);

// Whether a rectangle held since the press fires again after `cycles_held`
// update cycles (the press itself fires at 0).
bool FiresWhileHeld(const MouseRect& rect, int cycles_held);
