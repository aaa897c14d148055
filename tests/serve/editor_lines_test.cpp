// The layout editor's control lines that cannot be carried out: each a 400
// saying what was expected, the panel as placed and the file unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/platform.h"
#include "plain_page.h"
#include "serving.h"

namespace fs = std::filesystem;

namespace {
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LayoutEditorLines, LinesThatCannotBeCarriedOutSayWhatWasExpected) {
  const fs::path dir = platform::MakePrivateDir("varn-editor-lines");
  ASSERT_FALSE(dir.empty());
  const fs::path panel = dir / "panel.cfg";
  fs::copy_file(VARN_FIXTURES "/designer/panel.cfg", panel);
  const std::string original = Read(panel);
  {
    ServeOptions options;
    options.panel_file = panel.string();
    options.edit = true;
    Serving s(options);
    ASSERT_EQ(s.Control("pause").status, 200);
    const std::string every =
        "edit: expected edit move N X Y | edit size N W H | edit param N TEXT | edit add WINDOW X Y NAME | edit diff | "
        "edit save, found \"";
    struct Case {
      const char* line;
      std::string reply;
    } cases[] = {
        {"edit size 5 9000 100", "edit: expected a size of at most 8192 a side, found \"edit size 5 9000 100\""},
        {"edit size 5 100 9000", "edit: expected a size of at most 8192 a side, found \"edit size 5 100 9000\""},
        {"edit add 0 1 y Baro", "edit: expected edit add WINDOW X Y NAME, found \"edit add 0 1 y Baro\""},
        {"edit size 5 0 10", "edit: expected edit size N W H (a placement and whole numbers), found \"edit size 5 0 10\""},
        {"edit move 5 1.5 2", "edit: expected edit move N X Y (a placement and whole numbers), found \"edit move 5 1.5 2\""},
        {"edit move 5 1 y", "edit: expected edit move N X Y (a placement and whole numbers), found \"edit move 5 1 y\""},
        {"edit param x 1", "edit: expected edit param N TEXT, found \"edit param x 1\""},
        {"edit param", every + "edit param\""},
        {"edit move x 1 2", "edit: expected edit move N X Y (a placement and whole numbers), found \"edit move x 1 2\""},
        {"edit param 99 20000", "edit: expected edit param N TEXT, found \"edit param 99 20000\""},
        {"edit param 3 1; x",
         "edit: parameter: expected a parameter text of printable ASCII without ';', found \"1; x\""},
        {"edit add 99 1 1 Baro", "edit: expected edit add WINDOW X Y NAME, found \"edit add 99 1 1 Baro\""},
        {"edit add 0 x 1 Baro", "edit: expected edit add WINDOW X Y NAME, found \"edit add 0 x 1 Baro\""},
        {"edit add 0 1 1 NoSuchGauge", "edit: the module has no gauge named \"NoSuchGauge\""},
        {"edit add 0 1 1", every + "edit add 0 1 1\""},
        {"edit", every + "edit\""},
        {"edit undo", every + "edit undo\""},
        {"edit save now", every + "edit save now\""},
    };
    for (const Case& c : cases) {
      const Answer a = s.Control(c.line);
      EXPECT_EQ(a.status, 400) << c.line;
      EXPECT_EQ(a.body.rfind(c.reply, 0), 0u) << c.line << "\n" << a.body;
    }
    const Answer diff = s.Control("edit diff");
    EXPECT_EQ(diff.status, 200);
    EXPECT_EQ(diff.body, "no change\n") << "nothing refused was kept";
    // A gauge placed through the API is in no line of the file: the editor
    // does not move it.
    const size_t placed = s.State()["gauges"].size();
    ASSERT_EQ(s.Command("place Baro 10 10").status, 200);
    const std::string n = std::to_string(placed);
    const Answer api_placed = s.Control("edit move " + n + " 1 1");
    EXPECT_EQ(api_placed.status, 400);
    EXPECT_EQ(api_placed.body, "edit: expected edit move N X Y (a placement and whole numbers), found \"edit move " + n +
                                   " 1 1\"\n");
  }
  EXPECT_EQ(Read(panel), original);
  fs::remove_all(dir);
}

// What is undone, or gone, leaves its line as it was: a parameter given and
// taken away again (with nothing after the number, or only a space), and a
// gauge moved (from a page), sized and then killed by a command.
TEST(LayoutEditorLines, WhatIsUndoneOrGoneLeavesItsLineAsItWas) {
  const fs::path dir = platform::MakePrivateDir("varn-editor-undone");
  ASSERT_FALSE(dir.empty());
  const fs::path panel = dir / "panel.cfg";
  fs::copy_file(VARN_FIXTURES "/designer/panel.cfg", panel);
  {
    ServeOptions options;
    options.panel_file = panel.string();
    options.edit = true;
    Serving s(options);
    ASSERT_EQ(s.Control("pause").status, 200);
    for (const char* cleared : {"edit param 3", "edit param 3 "}) {
      ASSERT_EQ(s.Control("edit param 3 20000").status, 200);
      EXPECT_NE(s.Control("edit diff").body.find("+21: gauge05=VARN!Warnings, 120, 10, 31, 65, 20000\n"), std::string::npos);
      ASSERT_EQ(s.Control(cleared).status, 200) << cleared;
      EXPECT_EQ(s.Control("edit diff").body, "no change\n") << cleared;
    }
    // From a page: the answer comes to it alone, and every page starts
    // again from a hello of the panel as it now is.
    PlainPage page(s.port());
    ASSERT_TRUE(page.upgraded());
    page.NextOf("hello");
    page.Line("edit move 5 880 690");
    EXPECT_EQ(page.NextOf("hello")["gauges"][5]["x"], 880);
    page.Line("edit diff");
    EXPECT_EQ(page.NextOf("edit")["reply"],
              "-26: gauge10=VARN!Clock, 900, 700, 69, 69    ; runs past the bottom edge\n"
              "+26: gauge10=VARN!Clock, 880, 690, 69, 69    ; runs past the bottom edge\n");
    page.Line("edit move 5 x 1");
    EXPECT_EQ(page.NextOf("error")["message"],
              "edit: expected edit move N X Y (a placement and whole numbers), found \"edit move 5 x 1\"");
    // Sized: its width and height change, its place stays.
    ASSERT_EQ(s.Control("edit size 5 80 80").status, 200);
    EXPECT_NE(s.Control("edit diff").body.find("+26: gauge10=VARN!Clock, 880, 690, 80, 80    ; runs past the bottom edge\n"),
              std::string::npos);
    ASSERT_EQ(s.Command("kill Clock").status, 200);
    EXPECT_EQ(s.Control("edit diff").body, "no change\n") << "the killed gauge keeps its line";
  }
  fs::remove_all(dir);
}
}  // namespace
