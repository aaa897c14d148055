// The forms a designer's panel file may take, edited and added to: a module
// named with its folder and extension in any case, no spaces after the
// commas, CR LF ends, a last line without an end, a section title with a
// comment; each edit changes its fields only.
#include <gtest/gtest.h>

#include <string>

#include "host/errors.h"
#include "host/io/panel_edit.h"

namespace {
TEST(PanelEditForms, EachFormIsEditedInItsOwnStyle) {
  GaugeEdit moved{2, 5, 6, {}, {}, {}};
  struct Case {
    const char* text;
    const char* edited;
  } cases[] = {
      {"[Window00]\ngauge00=Gauges\\VARN.gau!FD, 1, 2", "[Window00]\ngauge00=Gauges\\VARN.gau!FD, 5, 6"},
      {"[Window00]\r\ngauge00=varn.GAU!FD,1,2\r\n", "[Window00]\r\ngauge00=varn.GAU!FD,5,6\r\n"},
      {"[Window00]\ngauge00 = Gauges/varn!FD, 1, 2  // top\n", "[Window00]\ngauge00 = Gauges/varn!FD, 5, 6  // top\n"},
      {"[Window00]\ngauge00=VARN!FD, 1, 2, 30, 40,\n", "[Window00]\ngauge00=VARN!FD, 5, 6, 30, 40,\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(EditPanelText(c.text, "p.cfg", {moved}), c.edited) << c.text;
  // Fields the line lacks are written as the simulator reads them (0); a
  // size or a parameter text given adds what comes before it.
  struct Edit {
    const char* line;
    GaugeEdit edit;
    const char* edited;
  } edits[] = {
      {"gauge00=VARN!FD", {2, 5, {}, {}, {}, {}}, "gauge00=VARN!FD,5,0"},
      {"gauge00=VARN!FD,,2\t", {2, {}, 7, {}, {}, {}}, "gauge00=VARN!FD,,7\t"},
      {"gauge00=VARN!FD, 1, 2", {2, {}, {}, 30, 40, {}}, "gauge00=VARN!FD, 1, 2, 30, 40"},
      {"gauge00=VARN!FD, 1, 2, 30", {2, {}, {}, {}, 40, {}}, "gauge00=VARN!FD, 1, 2, 30, 40"},
      {"gauge00=VARN!Warnings, 1, 2", {2, {}, {}, {}, {}, "20000"}, "gauge00=VARN!Warnings, 1, 2, 0, 0, 20000"},
      {"gauge00=VARN!Warnings, 1, 2, 31, 65, 20000 ; stall", {2, {}, {}, {}, {}, ""},
       "gauge00=VARN!Warnings, 1, 2, 31, 65 ; stall"},
      {"gauge00=VARN!E/WD, 1, 2, 31, 65, 0-8, 14", {2, 3, {}, {}, {}, {}}, "gauge00=VARN!E/WD, 3, 2, 31, 65, 0-8, 14"},
  };
  for (const Edit& e : edits) {
    EXPECT_EQ(EditPanelText(std::string("[Window00]\n") + e.line, "p.cfg", {e.edit}), std::string("[Window00]\n") + e.edited)
        << e.line;
  }
  for (const char* not_varn : {"[Window00]\ngauge00=VARN! , 1, 2\n", "[Window00]\ngauge00=VARNISH!FD, 1, 2\n",
                               "[Window00]\ngauge00=VARN.gau.bak!FD, 1, 2\n", "[Window00]\ngauge00 ; =VARN!FD, 1, 2\n"})
    EXPECT_THROW(EditPanelText(not_varn, "p.cfg", {moved}), UserError) << not_varn;
}

TEST(PanelEditForms, AnAddedGaugeTakesTheFilesLineEndAndTheNextNumber) {
  const GaugeAddition baro{"Window01", "Baro", 3, 4, 92, 107, {}};
  struct Case {
    const char* text;
    const char* added;
  } cases[] = {
      // The last line gains the end the new one has.
      {"[Window01]\ngauge00=VARN!FD, 1, 2", "[Window01]\ngauge00=VARN!FD, 1, 2\ngauge01=VARN!Baro, 3, 4, 92, 107\n"},
      {"[Window01]\r\ngauge03=VARN!FD, 1, 2\r\ngauge10=OTHER!X, 0, 0\r\n\r\n[Window02]\r\n",
       "[Window01]\r\ngauge03=VARN!FD, 1, 2\r\ngauge10=OTHER!X, 0, 0\r\ngauge11=VARN!Baro, 3, 4, 92, 107\r\n\r\n"
       "[Window02]\r\n"},
      // A title in other case and with a comment; an empty section.
      {"[window01] ; the pedestal\n[Window02]\n", "[window01] ; the pedestal\ngauge00=VARN!Baro, 3, 4, 92, 107\n[Window02]\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(EditPanelText(c.text, "p.cfg", {}, {baro}), c.added) << c.text;
  // Keys that only begin with "gauge" take no number; a section title
  // without its bracket opens no section; an empty parameter text is none.
  GaugeAddition plain = baro;
  plain.parameters = "";
  EXPECT_EQ(EditPanelText("[Window01]\ngauge=x\ngaugeX=y\ngauge4=VARN!FD, 1, 2\n[Window01\ngauge09=VARN!FD, 1, 2\n", "p.cfg",
                          {}, {plain}),
            "[Window01]\ngauge=x\ngaugeX=y\ngauge4=VARN!FD, 1, 2\ngauge05=VARN!Baro, 3, 4, 92, 107\n[Window01\n"
            "gauge09=VARN!FD, 1, 2\n");
}

// The lines that differ, as a designer reads them before a save: lines
// added, changed, and gone at the end.
TEST(PanelEditForms, TheDiffShowsEachLineThatDiffers) {
  struct Case {
    const char* before;
    const char* after;
    const char* diff;
  } cases[] = {
      {"a\nb\nc\n", "a\n", "-2: b\n-3: c\n"},
      {"a\n", "a\nb\nc\n", "+2: b\n+3: c\n"},
      {"a\nb\nc\n", "a\nx\nc\n", "-2: b\n+2: x\n"},
      {"a\nb\n", "a\nx\nb\n", "+2: x\n"},
      {"a\r\nb", "a\nb\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PanelLineDiff(c.before, c.after), c.diff) << c.before << " / " << c.after;
}
}  // namespace
