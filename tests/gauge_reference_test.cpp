// The gauge reference in docs/gauges.md is what the module itself says.
#include <fstream>
#include <sstream>

#include "host/io/gauge_reference.h"
#include "test_bed.h"

namespace {
TEST(GaugeReference, DocsPageIsWhatTheModuleSays) {
  TestBed bed(false);
  std::ifstream in(VARN_DOCS "/gauges.md", std::ios::binary);
  ASSERT_TRUE(in) << VARN_DOCS "/gauges.md";
  std::stringstream page;
  page << in.rdbuf();
  // The pages are compared inside EXPECT_TRUE, so a mismatch prints the hint below and not both
  // texts in full. The file is read in binary, which makes line ends count as well.
  EXPECT_TRUE(page.str() == GaugeReferenceMarkdown(bed.host.linkage()))
      << "docs/gauges.md is out of date: build, then run build/varn-panel gauges > docs/gauges.md";
}

TEST(GaugeReference, MouseAreasTellTheirEventByName) {
  TestBed bed(false);
  const Json gauges = GaugeReference(bed.host.linkage());
  size_t named = 0, callbacks = 0;
  for (const Json& g : gauges) {
    for (const Json& a : g["mouse_areas"]) {
      // Adds 1 when the event has a name in the table and 0 when only its number is known. Areas
      // without an event are left out first, as they have no object to look into.
      if (!a["event"].is_null()) named += a["event"]["name"].is_string();
      callbacks += a["callback"].get<bool>();
    }
  }
  EXPECT_GT(named, 0u) << "some areas send a host event of the table";
  EXPECT_GT(callbacks, 0u);
}
// A designer places a gauge from the reference alone: what each area does,
// the size to give it, and what it needs.
TEST(GaugeReference, PlacesEveryGaugeAndSaysWhatEachMouseAreaDoes) {
  TestBed bed(false);
  const Json gauges = GaugeReference(bed.host.linkage());
  // Returns a copy of the gauge's entry. For an unknown name it records a failure and hands back a
  // null value, so the message names the gauge that was looked for.
  auto gauge = [&](const std::string& name) {
    for (const Json& g : gauges) {
      if (g["name"] == name) return g;
    }
    ADD_FAILURE() << name;
    return Json();
  };
  for (const Json& g : gauges) {
    const std::string name = g["name"];
    for (const Json& a : g["mouse_areas"]) {
      const std::string at = name + " area at " + std::to_string(a["x"].get<int>()) + "," + std::to_string(a["y"].get<int>());
      EXPECT_TRUE(a["legend"].is_string() && a["click"].is_string()) << at << " has no words";
      // Hold text and the repeating mouse action go together: an area that repeats must say what
      // holding does, and one that doesn't must leave it null.
      EXPECT_EQ(a["hold"].is_string(), a["mouse"] == "left, repeats while held") << at;
      // The one area that reaches past its gauge: the range selector's right
      // half, 4 px beyond the 142 px panel, where no click can reach it.
      const bool known = name == "FCU" && a["x"] == 113 && a["y"] == 28;
      // Fails in both directions: when another area reaches out of its gauge, and when the known
      // one comes to lie inside, at which point the exception above has to go.
      EXPECT_EQ(a["inside"].get<bool>(), !known) << at;
    }
  }
  const Json baro = gauge("Baro");
  const std::vector<std::pair<const char*, const char*>> baro_areas = {
      {"hPa legend", "hectopascals"}, {"inHg legend", "inches of mercury"}, {"knob cap, PULL STD", "standard setting"},
      {"knob, left side", "lowers"}, {"knob, right side", "raises"}};
  // The sizes are asserted first because the loop pairs the areas by index, in the order the
  // module declares them.
  ASSERT_EQ(baro["mouse_areas"].size(), baro_areas.size());
  for (size_t i = 0; i < baro_areas.size(); ++i) {
    EXPECT_EQ(baro["mouse_areas"][i]["legend"], baro_areas[i].first);
    // Only a key word of the click text is looked for, so the sentence around it can be reworded
    // freely.
    EXPECT_NE(baro["mouse_areas"][i]["click"].get<std::string>().find(baro_areas[i].second), std::string::npos);
  }
  // The size in the line is 58 x 67 although the header's width is 92, so it does not come from
  // the header.
  EXPECT_EQ(baro["panel_line"], "gaugeNN=VARN!Baro, x, y, 58, 67");
  // By name, also what it looks up itself (the altitude, read for STD).
  std::vector<std::string> reads;
  // The names keep the order of the reference, and the comparison below checks that order too.
  for (const Json& v : baro["reads"]) reads.push_back(v["name"]);
  EXPECT_EQ(reads, (std::vector<std::string>{"IndicatedAltitude", "BaroHpa", "BaroInHg"}));
  EXPECT_FALSE(baro["sends"].empty());
  EXPECT_EQ(gauge("Landing Light")["panel_line"], "gaugeNN=VARN!Landing Light, x, y, 68, 29")
      << "its native size, not the header's 23 x 10";
  EXPECT_EQ(gauge("Warnings")["panel_line"], "gaugeNN=VARN!Warnings, x, y, 31, 65, 25000");
  EXPECT_EQ(gauge("E/WD")["parameter_example"], "0-8-14-22-32");
  // What a gauge needs of the others.
  auto needs = [](const Json& g, const char* other) {
    // Yields the required flag of the first matching entry. A gauge that is listed as optional and
    // one that is not listed both give false.
    for (const Json& n : g["needs"]) {
      if (n["gauge"] == other) return n["required"].get<bool>();
    }
    return false;
  };
  EXPECT_TRUE(needs(baro, "Autopilot2"));
  EXPECT_FALSE(needs(gauge("Autopilot2"), "Autopilot2"));
  EXPECT_TRUE(needs(gauge("Warnings"), "E/WD"));
  EXPECT_TRUE(needs(gauge("SD"), "Page Keys"));
  // The link block the companion display reads, field by field.
  const Json fcu = gauge("FCU")["link_block"];
  // Stops here if the block is missing, since the lines below index into it.
  ASSERT_TRUE(fcu.is_object());
  EXPECT_EQ(fcu["name"], "NDPassData");
  EXPECT_EQ(fcu["bytes"], 60);
  std::vector<std::pair<std::string, int>> fields;
  for (const Json& f : fcu["fields"]) {
    fields.emplace_back(f["key"], f["offset"]);
    EXPECT_FALSE(f["means"].get<std::string>().empty()) << f["key"];
  }
  // Keys and offsets are compared together and in order, so a field that moves, is renamed or is
  // added fails here.
  EXPECT_EQ(fields, (std::vector<std::pair<std::string, int>>{{"NDMode", 0}, {"MapMode", 10}, {"Item", 20}, {"Range", 30}}));
  EXPECT_EQ(gauge("FD")["link_block"]["fields"][0]["key"], "FDMode");
  EXPECT_TRUE(gauge("Clock")["link_block"].is_null());
}

// A module's gauge that tells nothing of itself: no elements, no
// declaration, areas without words, an event the table lacks. The
// reference says "?" and "none" rather than guess.
int32_t Ignored(MousePoint*, uint32_t) { return 0; }

TEST(GaugeReference, AGaugeThatTellsNothingIsShownWithQuestionMarksAndNone) {
  // The parent and the two end rows are not reported, so the six child rows become areas 0 to 5.
  // They are measured against a 40 x 40 gauge: the child at 30, 15 is 20 wide and ends at 50, past
  // the right edge.
  MouseRect areas[] = {
      {MOUSE_PARENT, 0, 0, 40, 40, CURSOR_HAND, 0, MOUSE_LEFT_CLICK, 0, nullptr, 0},
      {MOUSE_CHILD, 1, 2, 10, 10, CURSOR_NONE, 0, 0x1234, 0xFFFF, nullptr, 0},
      {MOUSE_CHILD, 30, 15, 20, 20, 7, 0, MOUSE_LEFT_REPEAT, 0, Ignored, 0},
      {MOUSE_CHILD, -1, 0, 5, 5, CURSOR_HAND, 0, MOUSE_LEFT_CLICK, 0, Ignored, 0},
      {MOUSE_CHILD, 0, -1, 5, 5, CURSOR_HAND, 0, MOUSE_LEFT_CLICK, 0, Ignored, 0},
      {MOUSE_CHILD, 0, 30, 5, 20, CURSOR_HAND, 0, MOUSE_LEFT_CLICK, 0, Ignored, 0},
      {MOUSE_CHILD, 35, 35, 5, 5, CURSOR_HAND, 0, MOUSE_LEFT_CLICK, 0, Ignored, 0},
      {MOUSE_END_PARENT, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0},
      {MOUSE_END, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0},
  };
  // Zeroed headers: whatever is not set below stays null or 0, and "unnamed" keeps a null name.
  GaugeHeader odd{}, bare{}, unnamed{};
  odd.version = bare.version = unnamed.version = GAUGE_HEADER_VERSION;
  // The bar in the name is deliberate input for the page, where it would split a table cell unless
  // written as \|; the link target drops it and becomes "oddone".
  odd.name = "Odd|One";
  odd.width_mm = 40;
  odd.mouse = areas;
  bare.name = "Bare";
  bare.width_mm = 12;
  // The list holds two gauges and then the null that ends it.
  LinkageRecord<2> module{{MODULE_IDENTIFIER, nullptr, nullptr, {}}, {&odd, &bare, nullptr}};
  const Json reference = GaugeReference(module.header);
  ASSERT_EQ(reference.size(), 2u);
  const Json& g = reference[0];
  EXPECT_TRUE(g["background"].is_null());
  EXPECT_EQ(g["native_size"], (Json{{"w", 40}, {"h", 40}}));
  EXPECT_EQ(g["panel_line"], "gaugeNN=VARN!Odd|One, x, y, 40, 40");
  EXPECT_TRUE(g["variables"].empty() && g["reads"].empty() && g["sends"].empty());
  EXPECT_TRUE(g["link_block"].is_null());
  ASSERT_EQ(g["mouse_areas"].size(), 6u);
  // Past the left, the top, the bottom; the last wholly inside, to its corner.
  std::vector<bool> inside;
  // Area 2 starts at x -1 and area 3 at y -1. Area 4 ends at 30 + 20 = 50, below the edge. Area 5
  // ends at 35 + 5 = 40 both ways, and touching the edge still counts as inside.
  for (size_t i = 2; i < 6; ++i) inside.push_back(g["mouse_areas"][i]["inside"].get<bool>());
  EXPECT_EQ(inside, (std::vector<bool>{false, false, false, true}));
  const Json& unknown = g["mouse_areas"][0];
  EXPECT_EQ(unknown["cursor"], "none");
  EXPECT_EQ(unknown["mouse"], "0x00001234");
  // An event number the table lacks keeps its id and gets a null name, whereas event 0, in the
  // next area, makes the whole event null.
  EXPECT_EQ(unknown["event"], (Json{{"id", 0xFFFF}, {"name", nullptr}}));
  EXPECT_FALSE(unknown["callback"].get<bool>());
  EXPECT_TRUE(unknown["legend"].is_null() && unknown["click"].is_null() && unknown["hold"].is_null());
  EXPECT_TRUE(unknown["inside"].get<bool>());
  const Json& own = g["mouse_areas"][1];
  // A cursor without a name is given as its plain number.
  EXPECT_EQ(own["cursor"], "7");
  EXPECT_TRUE(own["event"].is_null());
  EXPECT_TRUE(own["callback"].get<bool>());
  EXPECT_FALSE(own["inside"].get<bool>());

  // The same module as a page: nulls of the reference turn into "?", "none" or a dash. Most of the
  // texts end in a line break, so nothing may follow them on their line.
  const std::string page = GaugeReferenceMarkdown(module.header);
  for (const char* line : {
           "| [Odd\\|One](#oddone) | 40 × 40 | 40 × 40 | `gaugeNN=VARN!Odd\\|One, x, y, 40, 40` |\n",
           "- Native size: 40 × 40 px; without a size in the line: 40 × 40\n",
           "- Parameter: none (a parameter text is ignored)\n",
           "- Host variables in its elements' slots: none\n",
           "- Reads (slots and look-ups): none\n",
           "- Sends (events, which change the host's variables): none\n",
           "| 1, 2 | 10 × 10 | ? | ? | — | none | event 65535 |\n",
           "| 30, 15 | 20 × 20 | ? (reaches past the background; that part cannot be clicked) | ? | — | 7 | — |\n",
           "## Bare\n\n    gaugeNN=VARN!Bare, x, y, 12, 12\n",
           "- Mouse areas: none\n",
       })
    EXPECT_NE(page.find(line), std::string::npos) << line;

  // A gauge of no name is no name to offer.
  LinkageRecord<2> with_unnamed{{MODULE_IDENTIFIER, nullptr, nullptr, {}}, {&unnamed, &odd, nullptr}};
  // The nameless gauge comes first in the list, so the search has to pass over its null name to
  // reach the other. "Odd|Onf" is one letter off.
  const PanelReading reading = PanelReadingFor(with_unnamed.header);
  EXPECT_EQ(reading.nearest_names("Odd|Onf"), std::vector<std::string>{"Odd|One"});
  EXPECT_EQ(reading.gauge_size("Odd|One", std::nullopt), std::make_pair(40, 40));
  // A width of 20 alone gives a height of 20, keeping the gauge's 40 x 40 proportions. An unknown
  // name, below, gives no size at all.
  EXPECT_EQ(reading.gauge_size("Odd|One", 20), std::make_pair(20, 20));
  EXPECT_FALSE(reading.gauge_size("Nothing", std::nullopt));
}
}  // namespace
