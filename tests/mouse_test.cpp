// The mouse router alone, on hand-made rectangle lists: which child takes a
// click, and when a held rectangle fires again.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "host/mouse.h"

namespace {
MouseRect Child(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t flags, uint32_t event_id) {
  return MouseRect{MOUSE_CHILD, x, y, w, h, CURSOR_HAND, 0, flags, event_id, nullptr, 0};
}
MouseRect Entry(uint32_t type, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t flags, uint32_t event_id) {
  return MouseRect{type, x, y, w, h, CURSOR_NONE, 0, flags, event_id, nullptr, 0};
}

// A parent over everything, then: a click key (1) at 10,10 20x10 overlapped
// by a repeating key (2) at 20,10 20x10; a child that takes no left click
// (3) and an end-parent entry (4) under the point 60,5 before a click key
// (5) there; a key after the end (6) that is never reached.
const MouseRect kList[] = {
    Entry(MOUSE_PARENT, 0, 0, 100, 100, MOUSE_LEFT_CLICK, 99),
    Child(10, 10, 20, 10, MOUSE_LEFT_CLICK, 1),
    Child(20, 10, 20, 10, MOUSE_LEFT_REPEAT, 2),
    Child(55, 0, 10, 10, 0, 3),
    Entry(MOUSE_END_PARENT, 55, 0, 10, 10, MOUSE_LEFT_CLICK, 4),
    Child(55, 0, 10, 10, MOUSE_LEFT_CLICK, 5),
    Entry(MOUSE_END, 0, 0, 0, 0, 0, 0),
    Child(0, 0, 100, 100, MOUSE_LEFT_CLICK, 6),
};

TEST(MouseRouter, TheFirstChildInListOrderThatHoldsThePointWins) {
  struct Case {
    int x, y;
    uint32_t event;  // of the rectangle that takes it, 0 for none
    const char* why;
  } cases[] = {
      {10, 10, 1, "left and top edges are inside"},
      {29, 19, 1, "the last pixel inside"},
      {25, 15, 1, "both hold it: the earlier in the list wins"},
      {30, 15, 2, "the right edge of the first is outside it"},
      {39, 19, 2, "the second's own last pixel"},
      {40, 15, 0, "the right edge of the second is outside"},
      {15, 20, 0, "the bottom edge is outside"},
      {9, 15, 0, "left of both"},
      {5, 50, 0, "the parent takes no click"},
      {60, 5, 5, "a child without a left click and the end-parent entry are passed over"},
      {-1, -1, 0, "outside the gauge"},
  };
  for (const Case& c : cases) {
    const MouseRect* hit = HitTest(kList, c.x, c.y);
    EXPECT_EQ(hit != nullptr ? hit->event_id : 0u, c.event) << c.x << "," << c.y << ": " << c.why;
  }
  EXPECT_EQ(HitTest(nullptr, 10, 10), nullptr) << "a gauge without rectangles";
}

TEST(MouseRouter, RectanglesAtTheEndsOfTheIntegerRangeHoldOnlyTheirOwnPoints) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const MouseRect list[] = {Child(kMax - 10, 0, kMax, 10, MOUSE_LEFT_CLICK, 7), Entry(MOUSE_END, 0, 0, 0, 0, 0, 0)};
  EXPECT_NE(HitTest(list, kMax - 1, 5), nullptr);
  EXPECT_EQ(HitTest(list, 0, 5), nullptr) << "the right edge does not wrap round";
}

TEST(MouseRouter, HeldRepeatingRectanglesFireAtThePressAndEveryThirdCycle) {
  const MouseRect click = Child(0, 0, 10, 10, MOUSE_LEFT_CLICK, 1);
  const MouseRect repeat = Child(0, 0, 10, 10, MOUSE_LEFT_REPEAT, 2);
  std::string clicks, repeats;
  for (int held = 0; held <= 10; ++held) {
    clicks += FiresWhileHeld(click, held) ? '#' : '-';
    repeats += FiresWhileHeld(repeat, held) ? '#' : '-';
  }
  EXPECT_EQ(clicks, "#----------") << "a plain click fires once per press";
  EXPECT_EQ(repeats, "#--#--#--#-");
  EXPECT_FALSE(FiresWhileHeld(repeat, -3)) << "no firing before the press";
}
}  // namespace
