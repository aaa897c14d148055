// The host's one look at its elements: what a reader that looked last at
// look N has not seen is exactly what changed after it, whoever changed it.
#include <cstdio>
#include <cstring>
#include <functional>

#include "host/host.h"
#include "host/sim/tokens.h"
#include "test_bed.h"

namespace {
size_t IndexOf(const Placement& p, const ElementView& view) { return static_cast<size_t>(&view - p.views.data()); }

TEST(ElementMarks, AReaderSeesWhatChangedAfterItsLastLookAndNothingElse) {
  TestBed bed;
  Placement& clock = bed.Place("Clock");
  Placement& xpndr = bed.Place("XPNDR");
  const size_t clock_window = IndexOf(clock, bed.View("Clock", "window"));
  const size_t code_window = IndexOf(xpndr, bed.View("XPNDR", "code window"));
  const size_t background = IndexOf(xpndr, bed.View("XPNDR", "background"));
  bed.Set(tokens::kClockHour, 10);
  bed.Set(tokens::kClockMinute, 15);
  bed.Update(2);

  const uint64_t first = bed.host.Look();
  EXPECT_EQ(bed.host.Look(), first) << "nothing ran: the same look, no comparing again";
  EXPECT_FALSE(AnyChangedSince(clock, first));

  // An update cycle that changes the clock's time changes its window alone.
  bed.Set(tokens::kClockMinute, 16);
  bed.Update();
  const uint64_t after_cycle = bed.host.Look();
  EXPECT_GT(after_cycle, first);
  EXPECT_TRUE(ChangedSince(clock, clock_window, first));
  EXPECT_FALSE(ChangedSince(xpndr, background, first));
  EXPECT_FALSE(ChangedSince(clock, clock_window, after_cycle));

  // A write outside the host's calls is seen once it is told.
  std::memcpy(bed.Element<StringElement>("XPNDR", "code window").text, "7777", 4);
  EXPECT_EQ(bed.host.Look(), after_cycle) << "untold";
  bed.host.Touch();
  const uint64_t told = bed.host.Look();
  EXPECT_TRUE(ChangedSince(xpndr, code_window, after_cycle));
  EXPECT_FALSE(ChangedSince(clock, clock_window, after_cycle)) << "the same text again is no change";

  // A click is one of the host's calls: what its callback writes is seen
  // without another update.
  const MouseRect* rect = nullptr;
  for (const MouseRect* r = xpndr.header.mouse; r != nullptr && r->type != MOUSE_END; ++r) {
    if (TakesClick(*r) && r->w > 0 && HitTest(xpndr.header.mouse, r->x, r->y) == r) {
      rect = r;
      break;
    }
  }
  ASSERT_NE(rect, nullptr);
  bed.View("XPNDR", "mode selector").picture += 1;  // stands for what a callback writes
  ASSERT_NE(bed.host.Click(xpndr, rect->x, rect->y), nullptr);
  EXPECT_GT(bed.host.Look(), told);
  EXPECT_TRUE(ChangedSince(xpndr, IndexOf(xpndr, bed.View("XPNDR", "mode selector")), told));

  // A gauge placed since counts as changed whole, and so does a reader that
  // never looked.
  const uint64_t before_place = bed.host.Look();
  Placement& baro = bed.Place("Baro");
  EXPECT_TRUE(AnyChangedSince(baro, before_place)) << "not looked at yet";
  bed.host.Look();
  for (size_t i = 0; i < baro.views.size(); ++i) EXPECT_TRUE(ChangedSince(baro, i, before_place)) << i;
  EXPECT_TRUE(AnyChangedSince(clock, 0));
}

// A text is the same only when its bytes are, wherever it is held: empty in
// its own buffer, the same in another buffer, none at all; a longer text in
// another buffer that begins with the same bytes is a change, and so is an
// element moved.
TEST(ElementMarks, ATextIsTheSameOnlyWhenItsBytesAreWhereverItIsHeld) {
  TestBed bed(false);
  Placement& clock = bed.Place("Clock");
  ElementView& view = bed.View("Clock", "window");
  const size_t window = IndexOf(clock, view);
  auto& text = bed.Element<StringElement>("Clock", "window");
  char* const own = text.text;
  static char other[32];
  bed.Update();
  struct Step {
    const char* what;
    std::function<void()> change;
    bool changed;
  } steps[] = {
      {"its own buffer emptied", [&] { own[0] = '\0'; }, true},
      {"empty again", [] {}, false},
      {"another buffer, also empty", [&] { other[0] = '\0'; text.text = other; }, false},
      {"AB there", [&] { std::snprintf(other, sizeof other, "AB"); }, true},
      {"ABC in a third buffer", [&] { std::snprintf(own, 4, "ABC"); text.text = own; }, true},
      {"AB in the other again", [&] { text.text = other; }, true},
      {"no text", [&] { text.text = nullptr; }, true},
      {"still none", [] {}, false},
      {"a text again", [&] { text.text = other; }, true},
      {"moved right", [&] { text.header.x += 1; }, true},
      {"moved down", [&] { text.header.y += 1; }, true},
  };
  uint64_t seen = bed.host.Look();
  for (const Step& s : steps) {
    s.change();
    bed.host.Touch();
    const uint64_t look = bed.host.Look();
    EXPECT_EQ(ChangedSince(clock, window, seen), s.changed) << s.what;
    seen = look;
  }
  text.text = own;
}
}  // namespace
