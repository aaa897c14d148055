// Writing a designer's edits back: only the edited lines change, the rest of
// the file stays byte for byte, and the file is replaced atomically only
// while it is the one that was read.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/errors.h"
#include "host/io/panel.h"
#include "host/io/panel_edit.h"
#include "host/io/text.h"
#include "host/platform.h"
#include "test_bed.h"

namespace fs = std::filesystem;

namespace {
// Binary mode keeps CR LF as it is on Windows too; in text mode a changed line end could slip
// through the byte comparisons below. A file that cannot be opened reads as "".
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Searches the windows in order and gives the first gauge of that name, or null. The pointer goes
// into the panel passed in, so that panel must outlive it.
const PanelGauge* GaugeAt(const PanelConfig& panel, const std::string& name) {
  for (const PanelWindow& w : panel.windows) {
    for (const PanelGauge& g : w.gauges) {
      if (g.name == name) return &g;
    }
  }
  return nullptr;
}

TEST(PanelEdit, NoEditGivesTheSameBytesForEveryPanelOfTheTests) {
  for (const auto& entry : fs::recursive_directory_iterator(VARN_FIXTURES)) {
    if (entry.path().extension() != ".cfg") continue;
    const std::string text = Read(entry.path());
    EXPECT_EQ(EditPanelText(text, entry.path().string(), {}), text) << entry.path();
  }
  const std::string def = kDefaultPanel;
  EXPECT_EQ(EditPanelText(def, "default panel", {}), def);
}

TEST(PanelEdit, AMoveChangesThatLineOnlyAndKeepsItsCommentAndLineEnd) {
  const std::string file = VARN_FIXTURES "/designer/panel.cfg";
  const std::string text = Read(file);
  const PanelConfig panel = ParsePanel(text, file);
  const PanelGauge* clock = GaugeAt(panel, "Clock");
  ASSERT_NE(clock, nullptr);
  GaugeEdit move;
  // The line number the reader recorded is what the editor finds the line by, so the test also
  // fails if the two count lines differently.
  move.line = clock->line;
  move.x = 880;
  move.y = 690;
  const std::string edited = EditPanelText(text, file, {move});
  EXPECT_EQ(PanelLineDiff(text, edited),
            "-26: gauge10=VARN!Clock, 900, 700, 69, 69    ; runs past the bottom edge\n"
            "+26: gauge10=VARN!Clock, 880, 690, 69, 69    ; runs past the bottom edge\n");
  // 900 to 880 and 700 to 690 keep three digits each, so another size would mean that bytes
  // changed elsewhere.
  EXPECT_EQ(edited.size(), text.size());
  // PanelLineDiff does not show a difference in line ends alone, so the CR LF needs a check of its
  // own.
  EXPECT_NE(edited.find("gauge10=VARN!Clock, 880, 690, 69, 69    ; runs past the bottom edge\r\n"), std::string::npos)
      << "the CRLF stays";
  const PanelConfig again = ParsePanel(edited, file);
  EXPECT_EQ(GaugeAt(again, "Clock")->x, 880);
  // A resize and a parameter, on a line with a parameter.
  const PanelGauge* ewd = GaugeAt(panel, "E/WD");
  // This edit and the next start from the text as read, not from the moved one. The fields left
  // unset keep what the line holds: 650 and 390 here, the size 215 by 192 in the next.
  GaugeEdit size;
  size.line = ewd->line;
  size.w = 230;
  size.h = 205;
  const std::string resized = EditPanelText(text, file, {size});
  EXPECT_NE(resized.find("gauge06=VARN!E/WD, 650, 390, 230, 205, 0-10-15-20-30-40\r\n"), std::string::npos);
  GaugeEdit parameter;
  parameter.line = ewd->line;
  parameter.parameters = "0-5-10-15-25-35";
  EXPECT_NE(EditPanelText(text, file, {parameter}).find("gauge06=VARN!E/WD, 650, 390, 215, 192, 0-5-10-15-25-35\r\n"),
            std::string::npos);
}

TEST(PanelEdit, AnAddedGaugeGoesAtTheEndOfItsSectionWithTheNextNumber) {
  const std::string text = "[Window Titles]\nWindow00=Main\n\n[Window00]\nsize_mm=400,300\ngauge00=VARN!FD, 1, 1\n"
                           "gauge07=OTHER!X, 0, 0\n\n[Views]\nx=1\n";
  GaugeAddition add;
  add.section = "window00";
  add.name = "Warnings";
  add.x = 10;
  add.y = 20;
  add.w = 31;
  add.h = 65;
  add.parameters = "20000";
  // The new number is one past the highest in the section, whichever module holds it: gauge07 of
  // OTHER gives 08, though 01 is free. The line goes before the blank line that parts the section
  // from [Views], and the section is found although its case differs.
  const std::string edited = EditPanelText(text, "a.cfg", {}, {add});
  EXPECT_EQ(edited, "[Window Titles]\nWindow00=Main\n\n[Window00]\nsize_mm=400,300\ngauge00=VARN!FD, 1, 1\n"
                    "gauge07=OTHER!X, 0, 0\ngauge08=VARN!Warnings, 10, 20, 31, 65, 20000\n\n[Views]\nx=1\n");
  EXPECT_EQ(PanelLineDiff(text, edited), "+8: gauge08=VARN!Warnings, 10, 20, 31, 65, 20000\n");
  add.section = "Window09";
  EXPECT_THROW(EditPanelText(text, "a.cfg", {}, {add}), UserError);
}

TEST(PanelEdit, WhatALineCannotHoldIsRefused) {
  const std::string text = "[Window Titles]\nWindow00=Main\n[Window00]\ngauge00=VARN!Warnings, 1, 2, 31, 65\ngauge01=OTHER!X, 0, 0\n";
  struct Case {
    int line;
    std::optional<std::string> parameters;
  } cases[] = {{5, std::nullopt}, {2, std::nullopt}, {99, std::nullopt}, {4, "1; x"}, {4, "2//3"}, {4, "2\n[Window01]"},
               {4, "25\xC3\xA9"}};
  for (const Case& c : cases) {
    GaugeEdit e;
    e.line = c.line;
    e.x = 5;
    e.parameters = c.parameters;
    EXPECT_THROW(EditPanelText(text, "r.cfg", {e}), UserError) << c.line;
  }
}

// A folder of the test's own: the process id keeps test runs at the same time apart, and what an
// earlier run left is removed first. The destructor clears it even when an ASSERT leaves the test
// early.
struct Folder {
  fs::path path;
  Folder() {
    path = fs::path(testing::TempDir()) /
           ("varn_edit_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(platform::ProcessId()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
};

TEST(PanelEdit, SavingReplacesTheFileAtomicallyAndKeepsTheOldOneBeside) {
  Folder folder;
  const fs::path file = folder.path / "panel.cfg";
  const std::string old = "[Window Titles]\r\nWindow00=Main\r\n[Window00]\r\ngauge00=VARN!FD, 1, 1\r\n";
  // The unnamed stream is closed at the end of this statement, so the bytes are on disk before the
  // next line reads them.
  std::ofstream(file, std::ios::binary) << old;
  const std::string text = ReadTextFile(file.string(), "panel file");
  GaugeEdit e;
  e.line = 4;
  e.x = 7;
  const std::string edited = EditPanelText(text, file.string(), {e});
  SavePanelFile(file, text, edited);
  EXPECT_EQ(Read(file), edited);
  EXPECT_EQ(Read(folder.path / "panel.cfg.bak"), old);
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path)) ++files;
  EXPECT_EQ(files, 2u) << "no temporary file left";
  // Changed on disk since it was read: not saved.
  std::ofstream(file, std::ios::binary) << "changed by someone else\n";
  // The second argument is what the caller believes the file holds. It still names the text saved
  // above, which no longer matches the disk, so the other person's text must survive.
  EXPECT_THROW(SavePanelFile(file, edited, old), UserError);
  EXPECT_EQ(Read(file), "changed by someone else\n");
#ifndef _WIN32
  // A link is not written through.
  const fs::path elsewhere = folder.path / "elsewhere.cfg";
  std::ofstream(elsewhere, std::ios::binary) << old;
  const fs::path link = folder.path / "link.cfg";
  fs::create_symlink(elsewhere, link);
  // The link's target holds exactly the text passed as read, so a mismatch of content cannot be
  // the reason for the refusal.
  EXPECT_THROW(SavePanelFile(link, old, edited), UserError);
  EXPECT_EQ(Read(elsewhere), old);
#endif
  EXPECT_THROW(SavePanelFile(folder.path, old, edited), UserError) << "a folder";
}

// A panel named without a folder (varn-panel serve --panel panel.cfg) is
// saved in the current folder, its backup beside it.
TEST(PanelEdit, APanelNamedWithoutAFolderIsSavedWhereItIs) {
  Folder folder;
  const std::string old = "[Window Titles]\nWindow00=Main\n[Window00]\ngauge00=VARN!FD, 1, 1\n";
  std::ofstream(folder.path / "panel.cfg", std::ios::binary) << old;
  const fs::path was = fs::current_path();
  // The current folder belongs to the whole process. The refusal is caught and kept as text so
  // that the old folder is set again before the checks, and before the destructor removes this
  // one.
  fs::current_path(folder.path);
  GaugeEdit e;
  e.line = 4;
  e.x = 9;
  const std::string edited = EditPanelText(old, "panel.cfg", {e});
  std::string refusal;
  try {
    SavePanelFile("panel.cfg", old, edited);
  } catch (const UserError& error) {
    refusal = error.what();
  }
  fs::current_path(was);
  EXPECT_EQ(refusal, "");
  EXPECT_EQ(Read(folder.path / "panel.cfg"), edited);
  EXPECT_EQ(Read(folder.path / "panel.cfg.bak"), old);
}
}  // namespace
