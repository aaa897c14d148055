// A dump writes again what the dump before wrote wherever the host still
// holds what it was written from: it must be the line a dumper that never
// wrote one writes, whatever changed in between.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "host/io/dump.h"
#include "test_bed.h"

namespace {
// The placements and the variables of a line (the events and sounds are
// those since each dumper's last dump, so they differ by design).
std::string Kept(const std::string& line) {
  // The part kept ends before the bracket that closes the placements and resumes at the one in
  // front of "vars", so the joined text still has a closing bracket there. A line that lacks
  // either marker is returned whole and so compared in full.
  const size_t events = line.find("],\"events\":");
  const size_t vars = line.find("],\"vars\":");
  if (events == std::string::npos || vars == std::string::npos) return line;
  return line.substr(0, events) + line.substr(vars);
}

std::string Line(Dumper& dumper, Host& host) {
  std::ostringstream out;
  dumper.Write(host, out);
  return out.str();
}

// The cast is unchecked: the view at this order must hold a StringElement.
StringElement& Window(Placement& p, int order) { return *reinterpret_cast<StringElement*>(p.views[order].element); }

TEST(Dump, WrittenAgainIsTheLineWrittenAfresh) {
  TestBed bed(false);
  for (const char* gauge : {"Baro", "Clock", "XPNDR", "Standby Attitude", "Throttle", "Radio"}) bed.Place(gauge);
  bed.Update(3);
  Dumper dumper;
  // This first line is thrown away. It only gives the dumper something to write again, so that
  // even the "nothing" case compares a repeated dump with a first one.
  Line(dumper, bed.host);

  // The text element points here from one change until a later one puts its own buffer back.
  // Static storage outlives the bed.
  static char mine[64];
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Change {
    const char* what;
    std::function<void(Host&)> change;
  };
  // Indexes follow the order of placing, from 0 for Baro to 5 for Radio. The placement is looked
  // up again at each use, so no reference is held across changes.
  auto p = [&](int i) -> Placement& { return *bed.host.placements()[static_cast<size_t>(i)]; };
  char* baro_text = Window(p(0), 1).text;
  const Change changes[] = {
      {"nothing", [](Host&) {}},
      {"a text rewritten where it is, as long", [&](Host&) { std::memcpy(baro_text, "XY", 2); }},
      {"the same text, shorter", [&](Host&) { baro_text[1] = '\0'; }},
      {"a text elsewhere, long, with a quote, a backslash and bytes that are not UTF-8",
       [&](Host&) {
         // The two invalid bytes are replaced in place by the two bytes of one valid character in
         // a later change, so pointer and length stay the same and only the content tells them
         // apart.
         std::snprintf(mine, sizeof mine, "%s", "a \"long\" text \\ of \xff\xfe bytes");
         Window(p(0), 1).text = mine;
       }},
      {"the same buffer, now valid UTF-8", [&](Host&) { std::memcpy(std::strchr(mine, '\xff'), "\xc3\xa9", 2); }},
      {"no text", [&](Host&) { Window(p(0), 1).text = nullptr; }},
      {"the text back, in another colour",
       [&](Host&) {
         Window(p(0), 1).text = baro_text;
         Window(p(0), 1).colour = 0x123456;
       }},
      {"another colour alone", [&](Host&) { Window(p(0), 1).colour = 0x654321; }},
      {"hidden and lit", [&](Host&) { p(1).views[1].element->flags ^= DRAW_HIDDEN | DRAW_LIT; }},
      {"values that are not numbers, zero below zero, huge and tiny",
       [&](Host&) {
         // Under ==, NaN never matches itself and -0.0 matches 0.0, so comparing values that way
         // would miss a change of sign at zero. The 4.9e-324 below is the smallest positive
         // double.
         p(0).views[3].value = nan;
         p(1).views[2].value = -0.0;
         p(3).views[1].value = 1e300;
         p(3).views[1].value_y = -inf;
         p(3).views[1].value_r = 4.9e-324;
         p(4).views[1].value_y = 0.1;
       }},
      {"another picture", [&](Host&) { p(2).views[2].picture += 1; }},
      {"another bitmap and another kind",
       [&](Host&) {
         // These two are written into the element itself, while the view that points to it stays
         // as it was.
         p(2).views[3].element->bitmap += 1;
         p(1).views[0].element->kind = ElementKind::Slider;
       }},
      {"the kind back", [&](Host&) { p(1).views[0].element->kind = ElementKind::StaticImage; }},
      {"variables: one new below and above the table, one changed, a BCD word, NaN",
       [&](Host& h) {
         h.sim().vars.Pin(700, 1.5);
         h.sim().vars.Pin(5000, -2.25);
         h.sim().vars.Pin(tokens::kIndicatedAltitude, 12345.678);
         h.sim().vars.Pin(tokens::kComActive, static_cast<double>(0x1234));
         h.sim().vars.Pin(tokens::kIndicatedAirspeed, nan);
       }},
      {"a placement killed", [&](Host& h) { h.Kill(p(1)); }},
      {"one placed, with parameters that are not UTF-8",
       [&](Host& h) { h.Place("Clock", 5, 6, std::string("caf\xe9 \xff"), "Second"); }},
      {"an update", [&](Host& h) { h.RunCycle(); }},
  };
  for (const Change& c : changes) {
    // The changes add up: nothing is reset between cases, so their order in the table matters.
    c.change(bed.host);
    Dumper afresh;
    const std::string line = Line(dumper, bed.host);
    EXPECT_EQ(Kept(line), Kept(Line(afresh, bed.host))) << c.what;
    // Nothing has changed since the dump above, so this one covers a plain repetition after each
    // kind of change.
    EXPECT_EQ(Kept(line), Kept(Line(dumper, bed.host))) << c.what << ", written twice";
  }
}
}  // namespace
