// Files are written whole or not at all: a new name or a regular file gets a
// temporary file renamed when complete; devices and links are written as
// they are, never replaced; a run that fails or is stopped leaves only
// complete files and says which it wrote.
#include "host/io/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/platform.h"
#include "panel_run.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace {
class WholeFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = platform::MakePrivateDir("varn-whole-file-test");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // The names in the folder, temporary ones included.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Every PNG in the folder is complete: it ends with its IEND chunk.
  void ExpectOnlyWholePictures(const fs::path& folder) const {
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.ends_with(".part")) << "a temporary file was left: " << name;
      if (!name.ends_with(".png")) continue;
      const std::string bytes = ReadAll(entry.path());
      ASSERT_GE(bytes.size(), 12u) << name;
      EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND") << name << " is cut at " << bytes.size() << " bytes";
    }
  }
  fs::path dir_;
};

TEST_F(WholeFiles, ANewNameOrARegularFileAppearsOnlyWhenComplete) {
  const fs::path file = dir_ / "dump.json";
  {
    WholeFile out(file);
    ASSERT_TRUE(out.ok()) << out.error();
    out.out() << "first";
    out.out().flush();
    EXPECT_FALSE(fs::exists(file)) << "nothing under the final name before it is complete";
    ASSERT_TRUE(out.Commit()) << out.error();
  }
  EXPECT_EQ(ReadAll(file), "first");
#if !defined(_WIN32)
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
#endif
  {
    WholeFile out(file);
    out.out() << "second, not finished";
    // Dropped without Commit: a failed or abandoned write.
  }
  EXPECT_EQ(ReadAll(file), "first") << "an abandoned write leaves the file as it was";
  EXPECT_EQ(WriteWholeFile(file, "third"), "");
  EXPECT_EQ(ReadAll(file), "third");
#if !defined(_WIN32)
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's permissions are kept";
#endif
  EXPECT_EQ(Names(), std::vector<std::string>{"dump.json"}) << "no temporary file is left";
  const std::vector<fs::path> written = WrittenFiles();
  EXPECT_NE(std::find(written.begin(), written.end(), file), written.end());
}

TEST_F(WholeFiles, AFolderIsRefusedAndAMissingFolderNamed) {
  fs::create_directory(dir_ / "folder");
  WholeFile folder(dir_ / "folder");
  EXPECT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), "cannot write " + (dir_ / "folder").string() + ": it is a folder");
  EXPECT_FALSE(folder.Commit());
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  const std::string missing = WriteWholeFile(dir_ / "no" / "such.json", "x");
  EXPECT_EQ(missing.rfind("cannot write a file in " + (dir_ / "no").string() + ": ", 0), 0u) << missing;
}

#if !defined(_WIN32)
TEST_F(WholeFiles, DevicesAndLinksAreWrittenAsTheyAreNeverReplaced) {
  EXPECT_EQ(WriteWholeFile("/dev/null", "nothing"), "");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  const std::string full = WriteWholeFile("/dev/full", std::string(1 << 16, 'x'));
  EXPECT_NE(full.find("No space left on device"), std::string::npos) << "a failed write is reported: " << full;

  const fs::path target = dir_ / "target.json", link = dir_ / "link.json";
  std::ofstream(target) << "old";
  fs::create_symlink(target, link);
  EXPECT_EQ(WriteWholeFile(link, "new"), "");
  EXPECT_TRUE(fs::is_symlink(link)) << "the link is still a link";
  EXPECT_EQ(ReadAll(target), "new") << "written through it";

  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  std::thread reader([&] { read = ReadAll(fifo); });
  EXPECT_EQ(WriteWholeFile(fifo, "through the pipe"), "");
  reader.join();
  EXPECT_EQ(read, "through the pipe");
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.json", "pipe", "target.json"}));
}

// A script that takes many pictures of a small panel.
fs::path ManySnapshots(const fs::path& dir, int count) {
  const fs::path script = dir / "many.vps";
  std::ofstream out(script);
  for (int i = 0; i < count; ++i) out << "update 1\nsnapshot \"shot " << i << "\"\n";
  return script;
}

TEST_F(WholeFiles, ARenderThatRunsOutOfRoomLeavesOnlyWholeFilesAndSaysWhatItWrote) {
  // The largest file the run may write, in the shell's 512-byte blocks: too
  // small for one picture (about 8 KB), or for the index of 400 pictures.
  struct Case {
    int blocks;
    const char* failed;   // the file it could not write
    bool wrote_pictures;  // and says it wrote the pictures before it
  } cases[] = {{8, "01-shot-0.png", false}, {40, "index.html", true}};
  const std::string script = ManySnapshots(dir_, 400).string();
  for (const Case& c : cases) {
    const fs::path out = dir_ / ("pictures-" + std::to_string(c.blocks));
    // (A coverage build's counters, written at the exit under the same limit,
    // go into the test's folder, not over the build's.)
    const std::string command = "GCOV_PREFIX=" + (dir_ / "counters").string() + " sh -c \"trap '' XFSZ; ulimit -f " +
                                std::to_string(c.blocks) + "; exec " +
                                std::string(VARN_PANEL_PATH) + " render --panel " VARN_FIXTURES
                                "/baro_panel.cfg --script " + script + " --out " + out.string() + "\"";
    const std::string err_file = (dir_ / "err.txt").string();
    const platform::CommandResult r = platform::RunCommand(command + " 2>" + err_file);
    const std::string err = ReadAll(err_file);
    EXPECT_EQ(r.status, 2) << err;
    // After the panel's warnings (Baro alone has no Autopilot2 for its sounds).
    EXPECT_NE(err.find("varn-panel: cannot write " + (out / c.failed).string() + ": File too large\n"), std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(out / c.failed));
    EXPECT_EQ(err.find("varn-panel: wrote 400 files: " + (out / "01-shot-0.png").string()) != std::string::npos,
              c.wrote_pictures)
        << err;
    EXPECT_EQ(fs::exists(out / "400-shot-399.png"), c.wrote_pictures);
    ExpectOnlyWholePictures(out);
  }
}

TEST_F(WholeFiles, ARenderStoppedBySigtermLeavesOnlyWholePicturesAndSaysWhatItWrote) {
  const fs::path out = dir_ / "pictures";
  const std::string script = ManySnapshots(dir_, 3000).string();
  const std::string panel = VARN_FIXTURES "/baro_panel.cfg";
  const std::string err_file = (dir_ / "err.txt").string();
  const std::string out_dir = out.string();
  std::vector<std::string> args = {VARN_PANEL_PATH, "render", "--panel", panel, "--script", script, "--out", out_dir};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Once the tenth picture is there, the run is in the middle of its work.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(out / "10-shot-9.png") && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  const std::string err = ReadAll(err_file);
  ASSERT_TRUE(WIFSIGNALED(status)) << "ended by the signal, as before: " << err;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_NE(err.find("stopped by a signal; the files written before it are complete:\n  " + out_dir + "/01-shot-0.png\n"),
            std::string::npos)
      << err;
  ExpectOnlyWholePictures(out);
}
#endif
}  // namespace
