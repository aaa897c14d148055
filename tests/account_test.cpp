// The readable account tells what each element showed, update by update,
// however the module holds it: a window's text in its own buffer or in
// another, rewritten in place, longer than a few characters, none at all;
// an element whose kind changes is told as what it is at each update.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/io/account.h"
#include "host/io/script.h"
#include "test_bed.h"

namespace {
// One phase of Baro (a background, the pressure window, an icon, a needle)
// in which, after each update, `change` alters what the host holds before
// the account looks at it and `undo` puts back what the module owns.
struct Watched {
  TestBed bed{false};
  std::ostringstream text;
  Account account{text};
  Placement& baro = bed.Place("Baro");

  std::string Phase(int updates, const std::function<void(int update)>& change, const std::function<void()>& undo) {
    bed.Update(2);
    account.BeginPhase(bed.host, "watched");
    int update = 0;
    CycleSubscription watching = bed.host.SubscribeCycleEnd([&](Host& h) {
      change(update++);
      account.Observe(h);
      undo();
    });
    bed.Update(updates);
    watching.Reset();
    account.EndPhase(bed.host);
    return text.str();
  }
};

std::string Line(const std::string& account, const std::string& start) {
  const size_t at = account.find("\n" + start);
  if (at == std::string::npos) return "";
  return account.substr(at + 1, account.find('\n', at + 1) - at - 1);
}

TEST(Account, TellsEachSightOfAWindowHoweverItsTextIsHeld) {
  Watched w;
  auto& window = *reinterpret_cast<StringElement*>(FindView(w.baro, "window")->element);
  char* const own = window.text;
  // A buffer of the test's own, rewritten in place from update to update.
  static char mine[64];
  struct Sight {
    const char* text;  // null: no text at all
    uint32_t colour;
    bool hidden;
  };
  const Sight sights[] = {
      {"A", colours::kGreen, false},
      {"A", colours::kGreen, false},
      {"A", colours::kAmber, false},  // the same text in another colour
      {"A", colours::kAmber, true},   // hidden: it flashed
      {"A", colours::kAmber, false},
      {"B", colours::kAmber, false},  // the same buffer, another text
      {"B", colours::kAmber, false},
      {"D", colours::kAmber, false},  // and again, after the same text twice
      {"a text of more than sixteen", colours::kGreen, false},
      {"a text of more than sixteen", colours::kGreen, false},
      {"a text of more than seventeen", colours::kGreen, false},  // the same first sixteen
      {nullptr, colours::kGreen, false},
      {"   ", colours::kGreen, false},  // blank: not a text
      {"C", colours::kGreen, false},
      {"C", colours::kGreen, false},
  };
  const std::string account = w.Phase(
      static_cast<int>(std::size(sights)),
      [&](int update) {
        const Sight& s = sights[update];
        if (s.text != nullptr) std::snprintf(mine, sizeof mine, "%s", s.text);
        window.text = s.text != nullptr ? mine : nullptr;
        window.colour = s.colour;
        window.header.flags = s.hidden ? window.header.flags | DRAW_HIDDEN : window.header.flags & ~DRAW_HIDDEN;
      },
      [&] { window.text = own; });
  EXPECT_EQ(Line(account, "  Baro: "),
            "  Baro: \"A\" (green, then amber), \"B\", \"D\", \"a text of more than sixteen\","
            " \"a text of more than seventeen\", \"C\" (flashing)")
      << account;
}

TEST(Account, TellsAnElementAsTheKindItIsAtEachUpdate) {
  Watched w;
  // The background, seen as such at a first update, turned needle for the
  // next three.
  ElementView& background = *FindView(w.baro, "background");
  const double values[] = {0, 10, 20, 30};
  const std::string account = w.Phase(
      4,
      [&](int update) {
        if (update == 0) return;
        background.element->kind = ElementKind::Needle;
        background.value = values[update];
      },
      [&] {
        background.element->kind = ElementKind::StaticImage;
        background.value = 0;
      });
  EXPECT_NE(Line(account, "  Baro moved: ").find("needle 0 10 to 30"), std::string::npos) << account;
}

// Every display colour by its name and any other as #RRGGBB; a readout that
// went through more texts than are told, by its first and its last; an
// event the host's table lacks, by its number.
TEST(Account, TellsEachColourByNameAndManyTextsByTheirFirstAndLast) {
  Watched colours_seen;
  auto& window = *reinterpret_cast<StringElement*>(FindView(colours_seen.baro, "window")->element);
  const uint32_t shown[] = {colours::kRed, colours::kYellow, colours::kWhite, colours::kBlue, 0x123456, colours::kCyan};
  const uint32_t own_colour = window.colour;
  char* const own = window.text;
  static char text[16];
  const std::string coloured = colours_seen.Phase(
      static_cast<int>(std::size(shown)),
      [&](int update) {
        std::snprintf(text, sizeof text, "A");
        window.text = text;
        window.colour = shown[update];
        if (update == 0) colours_seen.bed.host.events.push_back({colours_seen.bed.host.cycle(), 0xABCDE, 1});
      },
      [&] {
        window.text = own;
        window.colour = own_colour;
      });
  EXPECT_EQ(Line(coloured, "  Baro: "), "  Baro: \"A\" (red, then yellow, then white, then blue, then #563412, then cyan)")
      << coloured;
  EXPECT_NE(Line(coloured, "  events: ").find(" 703710 x1"), std::string::npos) << coloured;

  Watched many;
  auto& many_window = *reinterpret_cast<StringElement*>(FindView(many.baro, "window")->element);
  char* const many_own = many_window.text;
  const std::string texts = many.Phase(
      9,
      [&](int update) {
        std::snprintf(text, sizeof text, "T%d", update + 1);
        many_window.text = text;
      },
      [&] { many_window.text = many_own; });
  EXPECT_EQ(Line(texts, "  Baro: "), "  Baro: \"T1\" .. \"T9\"") << texts;
}

// An element listed as one kind and found as another is looked at as what
// it is: a readout turned icon shows its pictures; what a needle turned
// static image holds is not told.
TEST(Account, ReadoutsAndNeedlesThatTurnAnotherKindAreToldAsThatKind) {
  Watched w;
  ElementView& window = *FindView(w.baro, "window");
  ElementView& needle = *FindView(w.baro, "knob cap");
  const std::string account = w.Phase(
      4,
      [&](int update) {
        if (update == 0) return;
        window.element->kind = ElementKind::Icon;
        window.picture = update;
        if (update == 3) {
          needle.element->kind = ElementKind::StaticImage;
          needle.value = 500;
        }
      },
      [&] {
        window.element->kind = ElementKind::StringElement;
        window.picture = 0;
        needle.element->kind = ElementKind::Needle;
      });
  EXPECT_NE(Line(account, "  Baro pictures: ").find("showed pictures 1, 2, 3"), std::string::npos) << account;
  EXPECT_EQ(Line(account, "  Baro moved: ").find("500"), std::string::npos) << account;
}

// The attitude ball's sweep: its shift and its turn, told when either moved;
// a value that is no number widens nothing; a readout hidden at its first
// sight did not flash.
TEST(Account, TheBallsShiftAndTurnAreToldAndValuesThatAreNoNumbersAreNot) {
  Watched w;
  Placement& attitude = w.bed.Place("Standby Attitude");
  ElementView& ball = *FindView(attitude, "ball");
  auto& window = *reinterpret_cast<StringElement*>(FindView(w.baro, "window")->element);
  // From where it stood when the phase began (0, 0); the sights with a value
  // that is no number would widen the sweep to 50 and 1000.
  const double shifts[] = {3, 3, std::nan(""), 50, 3}, turns[] = {-20, 5, 1000, std::nan(""), 40};
  const std::string account = w.Phase(
      static_cast<int>(std::size(turns)),
      [&](int update) {
        ball.value_y = shifts[update];
        ball.value_r = turns[update];
        if (update == 0) window.header.flags |= DRAW_HIDDEN;
      },
      [&] { window.header.flags &= ~DRAW_HIDDEN; });
  const std::string moved = Line(account, "  Standby Attitude moved: ");
  EXPECT_NE(moved.find("shift 0 to 3, turn -20 to 40"), std::string::npos) << account;
  EXPECT_EQ(Line(account, "  Baro: ").find("flashing"), std::string::npos) << account;
}

// A gauge killed in a phase takes its account along: a gauge placed after it
// is told what it showed itself, never what the killed one showed, also when
// the phase ends right after the kill.
TEST(Account, AGaugeKilledInAPhaseTakesItsAccountAlong) {
  TestBed bed(false);
  bed.Place("Baro");
  std::ostringstream text, dumps;
  Account account(text);
  RunScript(bed.host,
            ParseScript("phase \"one\"\nupdate 2\nplace Clock 0 0\nupdate 2\nkill Baro\nphase \"two\"\nplace Baro 0 0\n"
                        "update 2\nkill Clock\nupdate\nphase \"three\"\nupdate\n",
                        "s"),
            dumps, &account);
  EXPECT_EQ(text.str(),
            "== one (0 s) ==\n  aircraft: 0 ft indicated, 0 kt, on the ground\n  Clock: \"07:45\"\n"
            "== two (0 s) ==\n  aircraft: 0 ft indicated, 0 kt, on the ground\n  Baro: \" 1013\"\n"
            "== three (0 s) ==\n  aircraft: 0 ft indicated, 0 kt, on the ground\n");
}
}  // namespace
