// What the layout editor refuses to write into a panel file, and a save that
// cannot keep its backup: each an error naming the file, the panel file
// left byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>

#include "host/errors.h"
#include "host/io/panel_edit.h"
#include "host/platform.h"

namespace fs = std::filesystem;

namespace {
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Refusal(const std::function<void()>& act) {
  try {
    act();
  } catch (const UserError& e) {
    return e.what();
  }
  return "";
}

TEST(PanelEditRefusals, EditsALineCannotTakeAreNamed) {
  const std::string text =
      "[Window Titles]\nWindow00=Main\n[Window00]\ngauge00=VARN!FD, 1, 2\ngauge01=VARN!Baro, 3, 4, 92, 107\n"
      "gauge02=OTHER!X, 0, 0\n";
  auto edit = [&](GaugeEdit e) { return Refusal([&] { EditPanelText(text, "p.cfg", {e}); }); };
  auto add = [&](GaugeAddition a) { return Refusal([&] { EditPanelText(text, "p.cfg", {}, {a}); }); };
  GaugeEdit width_alone{4, {}, {}, 50, {}, {}};
  GaugeEdit height_alone{4, {}, {}, {}, 60, {}};
  GaugeEdit other_module{6, 1, {}, {}, {}, {}};
  EXPECT_EQ(edit(width_alone), "p.cfg:4: expected both a width and a height for a line that gives neither");
  EXPECT_EQ(edit(height_alone), "p.cfg:4: expected both a width and a height for a line that gives neither");
  EXPECT_EQ(edit(other_module), "p.cfg:6: expected a VARN gauge line to edit, found \"gauge02=OTHER!X, 0, 0\"");
  // A line that gives both takes either alone.
  GaugeEdit sized_width{5, {}, {}, 50, {}, {}};
  EXPECT_EQ(edit(sized_width), "");
  for (const char* name : {"", "A,B", "A;B", "A=B", "A\nB"}) {
    EXPECT_EQ(add(GaugeAddition{"Window00", name, 0, 0, 1, 1, {}}), "p.cfg: expected a gauge name, found " + Quoted(name))
        << Quoted(name);
  }
  EXPECT_EQ(add(GaugeAddition{"Window07", "Baro", 0, 0, 1, 1, {}}), "p.cfg: the panel has no section [Window07] to add Baro to");
  EXPECT_EQ(add(GaugeAddition{"Window00", "Baro", 0, 0, 1, 1, std::string("1;2")}),
            "p.cfg: expected a parameter text of printable ASCII without ';', found \"1;2\"");
}

// Each line the editor is handed that is no VARN gauge line, named with its
// line and, where it has one, what it holds.
TEST(PanelEditRefusals, ALineThatIsNoVarnGaugeLineIsNamed) {
  const std::string text =
      "[Window00]\ngauge00 VARN!FD, 1, 2\nsize_mm=VARN!FD, 1, 2\ngauge01=\ngauge02=VARN, 1, 2\ngauge03=!FD, 1, 2\n";
  struct Case {
    int line;
    std::string message;
  } cases[] = {
      {0, "p.cfg: expected the line of a VARN gauge to edit"},
      {7, "p.cfg:7: expected the line of a VARN gauge to edit"},
      {2, "p.cfg:2: expected a VARN gauge line to edit"},
      {3, "p.cfg:3: expected a VARN gauge line to edit, found \"size_mm=VARN!FD, 1, 2\""},
      {4, "p.cfg:4: expected a VARN gauge line to edit, found \"gauge01=\""},
      {5, "p.cfg:5: expected a VARN gauge line to edit, found \"gauge02=VARN, 1, 2\""},
      {6, "p.cfg:6: expected a VARN gauge line to edit, found \"gauge03=!FD, 1, 2\""},
  };
  for (const Case& c : cases) {
    GaugeEdit e;
    e.line = c.line;
    e.x = 1;
    EXPECT_EQ(Refusal([&] { EditPanelText(text, "p.cfg", {e}); }), c.message) << c.line;
  }
}

// A temporary file the save cannot make (a folder with something in it
// holds its name): not saved, and the panel file as it was.
TEST(PanelEditRefusals, ASaveThatCannotWriteItsFilesLeavesThePanelAsItWas) {
  const fs::path dir = platform::MakePrivateDir("varn-panel-edit-unwritable");
  ASSERT_FALSE(dir.empty());
  const fs::path panel = dir / "panel.cfg";
  const std::string old = "[Window Titles]\nWindow00=Main\n[Window00]\ngauge00=VARN!FD, 1, 1\n";
  // The names the save gives its files: the process's own on POSIX.
#ifndef _WIN32
  const std::string stem = ".panel.cfg.varn-" + std::to_string(platform::ProcessId());
#else
  const std::string stem = ".panel.cfg.varn-0";
#endif
  struct Case {
    const char* blocked;
    std::string refusal;
  } cases[] = {
      {".bak", panel.string() + ": not saved: cannot write the backup beside it"},
      {".new", panel.string() + ": not saved: cannot write the new file beside it"},
  };
  for (const Case& c : cases) {
    std::ofstream(panel, std::ios::binary) << old;
    const fs::path blocked = dir / (stem + c.blocked);
    fs::create_directory(blocked);
    std::ofstream(blocked / "kept") << "kept";
    EXPECT_EQ(Refusal([&] { SavePanelFile(panel, old, old + "; more\n"); }), c.refusal);
    EXPECT_EQ(Read(panel), old);
    EXPECT_EQ(Read(blocked / "kept"), "kept");
    fs::remove_all(blocked);
  }
  // A panel file gone since it was read is not made again.
  fs::remove(panel);
  EXPECT_EQ(Refusal([&] { SavePanelFile(panel, old, old); }),
            panel.string() + ": not saved: expected the panel file to be a regular file (not a link or a folder)");
  EXPECT_FALSE(fs::exists(panel));
  fs::remove_all(dir);
}

TEST(PanelEditRefusals, ASaveThatCannotKeepTheBackupLeavesThePanelAsItWas) {
  const fs::path dir = platform::MakePrivateDir("varn-panel-edit-refusals");
  ASSERT_FALSE(dir.empty());
  const fs::path panel = dir / "panel.cfg";
  const std::string old = "[Window Titles]\nWindow00=Main\n[Window00]\ngauge00=VARN!FD, 1, 1\n";
  std::ofstream(panel, std::ios::binary) << old;
  // Where the backup goes, a folder with something in it.
  fs::create_directory(dir / "panel.cfg.bak");
  std::ofstream(dir / "panel.cfg.bak" / "kept") << "kept";
  const std::string refusal = Refusal([&] { SavePanelFile(panel, old, old + "; more\n"); });
  EXPECT_EQ(refusal, panel.string() + ": not saved: cannot keep the backup " + Quoted(panel.string() + ".bak"));
  EXPECT_EQ(Read(panel), old);
  EXPECT_EQ(Read(dir / "panel.cfg.bak" / "kept"), "kept");
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 2u) << "no temporary file is left";
  fs::remove_all(dir);
}
}  // namespace
