// The layout editor's control lines that cannot be carried out: each a 400
// saying what was expected, the panel as placed and the file unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/platform.h"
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
        {"edit size 5 0 10", "edit: expected edit size N W H (a placement and whole numbers), found \"edit size 5 0 10\""},
        {"edit move 5 1.5 2", "edit: expected edit move N X Y (a placement and whole numbers), found \"edit move 5 1.5 2\""},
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
  }
  EXPECT_EQ(Read(panel), original);
  fs::remove_all(dir);
}
}  // namespace
