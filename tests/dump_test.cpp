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

TEST(Dump, WrittenAgainIsTheLineWrittenAfresh) {
  TestBed bed(false);
  for (const char* gauge : {"Baro", "Clock", "XPNDR", "Standby Attitude", "Throttle", "Radio"}) bed.Place(gauge);
  bed.Update(3);
  Dumper dumper;
  Line(dumper, bed.host);

  static char mine[64];
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Change {
    const char* what;
    std::function<void(Host&)> change;
  };
  auto v = [&](const char* gauge, const char* name) -> ElementView& { return bed.View(gauge, name); };
  StringElement& baro_window = bed.Element<StringElement>("Baro", "window");
  char* baro_text = baro_window.text;
  // Found before a change of kind, which the name goes by.
  ElementView& clock_background = v("Clock", "background");
  const Change changes[] = {
      {"nothing", [](Host&) {}},
      {"a text rewritten where it is, as long", [&](Host&) { std::memcpy(baro_text, "XY", 2); }},
      {"the same text, shorter", [&](Host&) { baro_text[1] = '\0'; }},
      {"a text elsewhere, long, with a quote, a backslash and bytes that are not UTF-8",
       [&](Host&) {
         std::snprintf(mine, sizeof mine, "%s", "a \"long\" text \\ of \xff\xfe bytes");
         baro_window.text = mine;
       }},
      {"the same buffer, now valid UTF-8", [&](Host&) { std::memcpy(std::strchr(mine, '\xff'), "\xc3\xa9", 2); }},
      {"no text", [&](Host&) { baro_window.text = nullptr; }},
      {"the text back, in another colour",
       [&](Host&) {
         baro_window.text = baro_text;
         baro_window.colour = 0x123456;
       }},
      {"another colour alone", [&](Host&) { baro_window.colour = 0x654321; }},
      {"hidden and lit", [&](Host&) { v("Clock", "window").element->flags ^= DRAW_HIDDEN | DRAW_LIT; }},
      {"values that are not numbers, zero below zero, huge and tiny",
       [&](Host&) {
         v("Baro", "knob cap").value = nan;
         v("Clock", "chrono hand").value = -0.0;
         v("Standby Attitude", "ball").value = 1e300;
         v("Standby Attitude", "ball").value_y = -inf;
         v("Standby Attitude", "ball").value_r = 4.9e-324;
         v("Throttle", "lever 1").value_y = 0.1;
       }},
      {"another picture", [&](Host&) { v("XPNDR", "mode selector").picture += 1; }},
      {"another bitmap and another kind",
       [&](Host&) {
         v("XPNDR", "IDENT lamp").element->bitmap += 1;
         clock_background.element->kind = ElementKind::Slider;
       }},
      {"the kind back", [&](Host&) { clock_background.element->kind = ElementKind::StaticImage; }},
      {"variables: one new below and above the table, one changed, a BCD word, NaN",
       [&](Host& h) {
         h.sim().vars.Pin(700, 1.5);
         h.sim().vars.Pin(5000, -2.25);
         h.sim().vars.Pin(tokens::kIndicatedAltitude, 12345.678);
         h.sim().vars.Pin(tokens::kComActive, static_cast<double>(0x1234));
         h.sim().vars.Pin(tokens::kIndicatedAirspeed, nan);
       }},
      {"a variable handed back and one pinned again",
       [&](Host& h) {
         h.sim().vars.Unpin(5000);
         h.sim().vars.Pin(700, 2.5);
       }},
      {"a placement moved", [&](Host& h) { h.Find("Baro")->x += 5; }},
      {"moved down", [&](Host& h) { h.Find("Baro")->y += 5; }},
      {"resized", [&](Host& h) {
         h.Find("Baro")->w += 1;
         h.Find("Baro")->h += 2;
       }},
      {"taller alone", [&](Host& h) { h.Find("Baro")->h += 1; }},
      {"into another window", [&](Host& h) { h.Find("Baro")->window = "Second"; }},
      {"another parameter text", [&](Host& h) { h.Find("Baro")->parameters = "1"; }},
      {"a placement killed", [&](Host& h) { h.Kill(*h.Find("Clock")); }},
      {"one placed, with parameters that are not UTF-8",
       [&](Host& h) { h.Place("Clock", 5, 6, std::string("caf\xe9 \xff"), "Second"); }},
      {"an update", [&](Host& h) { h.RunCycle(); }},
  };
  for (const Change& c : changes) {
    c.change(bed.host);
    bed.host.Touch();  // as whatever writes an element outside the host's own calls does
    Dumper afresh;
    const std::string line = Line(dumper, bed.host);
    EXPECT_EQ(Kept(line), Kept(Line(afresh, bed.host))) << c.what;
    EXPECT_EQ(Kept(line), Kept(Line(dumper, bed.host))) << c.what << ", written twice";
  }
}

// A log longer than the dumper's piece is written whole, in one line; a
// reader that asked for at most the newest few gets those; colours are
// written as the display shows them, #RRGGBB of a 0x00BBGGRR word.
TEST(Dump, ALongLogIsOneWholeLineAndOnlyTheNewestAreKeptWhenAsked) {
  TestBed bed(false);
  bed.Place("Baro");
  Dumper dumper;
  Line(dumper, bed.host);
  for (int i = 0; i < 3000; ++i) bed.host.sounds.push_back({bed.host.cycle(), "SND_A_LONG_CUE_NAME_" + std::to_string(i)});
  const std::string line = Line(dumper, bed.host);
  EXPECT_GT(line.size(), size_t{64 * 1024});
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  const Json long_log = Json::parse(line);
  ASSERT_EQ(long_log["sounds"].size(), 3000u);
  EXPECT_EQ(long_log["sounds"][2999]["cue"], "SND_A_LONG_CUE_NAME_2999");

  for (uint32_t i = 0; i < 5; ++i) {
    bed.host.events.push_back({bed.host.cycle(), 1000 + i, i});
    bed.host.sounds.push_back({bed.host.cycle(), "SND_" + std::to_string(i)});
  }
  dumper.KeepAtMost(bed.host, 2);
  const Json newest = Json::parse(Line(dumper, bed.host));
  ASSERT_EQ(newest["events"].size(), 2u);
  EXPECT_EQ(newest["events"][0]["id"], 1003);
  EXPECT_EQ(newest["events"][1]["id"], 1004);
  ASSERT_EQ(newest["sounds"].size(), 2u);
  EXPECT_EQ(newest["sounds"][0]["cue"], "SND_3");

  // An element of a kind the host does not know is written as such.
  ElementHeader& background = *bed.View("Baro", "background").element;
  background.kind = static_cast<ElementKind>(77);
  bed.host.Touch();
  const std::string unknown = Line(dumper, bed.host);
  background.kind = ElementKind::StaticImage;
  EXPECT_NE(unknown.find("\"kind\":\"Unknown\""), std::string::npos) << unknown.substr(0, 300);

  EXPECT_EQ(ColourText(0x3287FF), "#FF8732");
  EXPECT_EQ(ColourText(0x00D17812), "#1278D1");
}
}  // namespace
