// How writing a whole file fails: a folder nobody may write in, a name too
// long, a name that became a folder or a link while the file was written,
// a folder removed meanwhile. Each is an error naming the file, nothing is
// left half-written or replaced, and what was written is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/io/whole_file.h"
#include "host/platform.h"
#include "panel_run.h"

namespace fs = std::filesystem;

namespace {
// Checks that WholeFile and WriteWholeFile report a write that cannot be finished and leave
// nothing broken on disk. A test works in the private folder made by SetUp, which TearDown deletes
// with its contents. A WholeFile is opened, written through out() and finished by Commit(); two
// tests change the disk just before the commit, so that Commit() has to notice. Names() lists a
// folder to show leftover temporary files, and the last test reads the list of files written.
class WholeFileFailures : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = platform::MakePrivateDir("varn-whole-file-failures");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Directory order is unspecified, so the names are sorted. Entries inside subfolders are not
  // listed.
  std::vector<std::string> Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

#if !defined(_WIN32)
TEST_F(WholeFileFailures, AFolderNoFileCanBeMadeInAndANameTooLongAreRefused) {
  // Even root makes no file in /proc/self.
  const std::string refused = WriteWholeFile("/proc/self/varn.json", "x");
  // rfind with position 0 can match only at the start, so this is a prefix test; the system's
  // reason after the colon is left open.
  EXPECT_EQ(refused.rfind("cannot write a file in /proc/self: ", 0), 0u) << refused;
  EXPECT_FALSE(fs::exists("/proc/self/varn.json"));
  // With its extension the name has 305 characters, more than the 255 bytes common file systems
  // allow.
  const std::string long_name = WriteWholeFile(dir_ / (std::string(300, 'n') + ".json"), "x");
  EXPECT_EQ(long_name.rfind("cannot write a file in " + dir_.string() + ": File name too long", 0), 0u) << long_name;
  const std::string long_path = WriteWholeFile(dir_ / std::string(5000, 'p') / "x.json", "x");
  EXPECT_NE(long_path.find("File name too long"), std::string::npos) << long_path;
  EXPECT_TRUE(Names(dir_).empty());
}
#endif

TEST_F(WholeFileFailures, WhatTookTheNamesPlaceWhileWritingIsLeftAsItIs) {
  const fs::path target = dir_ / "target.json";
  std::ofstream(target) << "target";
  struct Case {
    const char* name;
    void (*replace)(const fs::path& path, const fs::path& target);
    const char* became;
  } cases[] = {
      {"folder.json", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }, "a folder"},
      {"full_folder.json",
       [](const fs::path& p, const fs::path&) {
         fs::create_directory(p);
         std::ofstream(p / "inside") << "kept";
       },
       "a folder"},
#if !defined(_WIN32)
      {"link.json", [](const fs::path& p, const fs::path& t) { fs::create_symlink(t, p); }, "a link"},
#endif
  };
  for (const Case& c : cases) {
    const fs::path path = dir_ / c.name;
    for (bool existed : {false, true}) {
      std::error_code ignored;
      // Clears the folder or link the previous round left, so this round starts with a free name.
      // For a link, remove_all deletes the link and not its target.
      fs::remove_all(path, ignored);
      if (existed) std::ofstream(path) << "old";
      WholeFile file(path);
      ASSERT_TRUE(file.ok()) << file.error();
      file.out() << "new";
      // The name must be free before replace runs, since neither a folder nor a link can be
      // created over the old file. In the round without an old file there is nothing to remove.
      fs::remove(path, ignored);
      c.replace(path, target);
      EXPECT_FALSE(file.Commit()) << c.name;
      EXPECT_EQ(file.error(),
                "cannot write " + path.string() + ": it became " + c.became + " while being written; left as it is");
      // symlink_status looks at the link itself; a check that followed the link would find the
      // regular target file and fail.
      EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path))) << c.name << " is left as it became";
    }
  }
  EXPECT_EQ(ReadAll(target), "target") << "nothing was written through the link";
  EXPECT_EQ(ReadAll(dir_ / "full_folder.json" / "inside"), "kept");
  for (const std::string& name : Names(dir_)) EXPECT_FALSE(name.ends_with(".part")) << name;
}

#if !defined(_WIN32)
// (Windows removes no folder with a file open in it.)
TEST_F(WholeFileFailures, AFolderRemovedWhileWritingIsAnErrorNotASuccess) {
  const fs::path folder = dir_ / "pictures";
  fs::create_directory(folder);
  WholeFile file(folder / "01-shot.png");
  ASSERT_TRUE(file.ok()) << file.error();
  file.out() << "picture";
  // The folder goes after the open has succeeded and the text was handed over, so it is Commit()
  // that must report the failure.
  fs::remove_all(folder);
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(file.error().rfind("cannot write " + (folder / "01-shot.png").string() + ": ", 0), 0u) << file.error();
  EXPECT_FALSE(fs::exists(folder));
}
#endif

TEST_F(WholeFileFailures, ManyFilesAtOnceAreEachWrittenWholeAndTheNoteNamesTheFirstFew) {
  // More files open at once than the stop signal's list holds: each is
  // still written whole.
  std::vector<std::unique_ptr<WholeFile>> files;
  for (int i = 0; i < 40; ++i) {
    files.push_back(std::make_unique<WholeFile>(dir_ / ("file-" + std::to_string(i) + ".txt")));
    ASSERT_TRUE(files.back()->ok()) << files.back()->error();
    files.back()->out() << i;
  }
  EXPECT_FALSE(fs::exists(dir_ / "file-0.txt")) << "nothing under a final name before its commit";
  for (auto& f : files) EXPECT_TRUE(f->Commit()) << f->error();
  for (int i = 0; i < 40; ++i) EXPECT_EQ(ReadAll(dir_ / ("file-" + std::to_string(i) + ".txt")), std::to_string(i));
  EXPECT_EQ(Names(dir_).size(), 40u) << "no temporary file is left";

  // WrittenFiles() takes no folder, so files committed by earlier tests in the same process may be
  // in it. Hence at least 40, and an expected note built from the list itself.
  const std::vector<fs::path> written = WrittenFiles();
  ASSERT_GE(written.size(), 40u);
  const std::string note = WrittenFilesNote();
  EXPECT_EQ(note.rfind("wrote " + std::to_string(written.size()) + " files: " + written[0].string() + ", ", 0), 0u)
      << note;
  EXPECT_TRUE(note.ends_with(written[7].string() + ", ...")) << "the first eight are named: " << note;
  // Written again, a file is named once.
  EXPECT_EQ(WriteWholeFile(dir_ / "file-0.txt", "again"), "");
  EXPECT_EQ(WrittenFiles().size(), written.size());
}
}  // namespace
