// What the link blocks' platform layer refuses: a block another user holds,
// also once a kept reader had it open, and every use while the namespace
// named for the blocks is no valid one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fcu/link_layout.h"
#include "host/platform.h"
#include "panel_run.h"

#if !defined(_WIN32)
#include <unistd.h>

namespace {
std::string BlockName(const char* what) {
  return std::string("VarnPlatformRefusals") + what + std::to_string(platform::ProcessId());
}

TEST(PlatformRefusals, ABlockGivenToAnotherUserIsRefusedByAKeptReaderToo) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a block to another user needs root";
  const std::string name = BlockName("Owner");
  std::string why;
  ASSERT_TRUE(platform::WriteSharedBlock(name, 60, 0, "one", 4, why)) << why;
  platform::SharedBlockReader reader(name, 60);
  ASSERT_EQ(reader.Read().state, platform::SharedBlockState::kReady) << reader.Read().why;
  const std::string file = "/dev/shm" + platform::SharedBlockSystemName(name);
  ASSERT_EQ(chown(file.c_str(), 4242, 4242), 0) << std::strerror(errno);
  for (int read = 0; read < 2; ++read) {
    const platform::SharedBlockRead& kept = reader.Read();
    EXPECT_EQ(kept.state, platform::SharedBlockState::kOtherUser) << read << ": " << kept.why;
    EXPECT_EQ(kept.why, "the shared block " + name + " belongs to another user");
    EXPECT_TRUE(kept.bytes.empty());
  }
  EXPECT_EQ(platform::ReadSharedBlock(name, 60).state, platform::SharedBlockState::kOtherUser);
  EXPECT_FALSE(platform::WriteSharedBlock(name, 60, 0, "two", 4, why)) << "nothing is written into it";
  EXPECT_EQ(why, "the shared block " + name + " belongs to another user");
  ASSERT_TRUE(platform::RemoveSharedBlock(name, why)) << why;
}

TEST(PlatformRefusals, AnInvalidNamespaceNamesNoBlock) {
  const char* const now = std::getenv(kLinkNamespaceVariable);
  const std::optional<std::string> saved = now != nullptr ? std::optional<std::string>(now) : std::nullopt;
  setenv(kLinkNamespaceVariable, "no/such namespace", 1);
  const std::string problem = platform::SharedBlockNamespaceProblem();
  EXPECT_EQ(problem.rfind(std::string(kLinkNamespaceVariable) + ": expected 1 to ", 0), 0u) << problem;
  const std::string name = BlockName("Namespace");
  std::string why;
  const platform::SharedBlockRead read = platform::ReadSharedBlock(name, 20);
  EXPECT_EQ(read.state, platform::SharedBlockState::kUnreadable);
  EXPECT_EQ(read.why, "no shared block " + name + ": " + problem);
  platform::SharedBlockReader reader(name, 20);
  EXPECT_EQ(reader.Read().why, "no shared block " + name + ": " + problem);
  EXPECT_FALSE(platform::WriteSharedBlock(name, 20, 0, "x", 1, why));
  EXPECT_EQ(why, "no shared block " + name + ": " + problem);
  EXPECT_FALSE(platform::RemoveSharedBlock(name, why));
  EXPECT_EQ(why, "cannot remove the shared block " + name + ": " + problem);
  // A long one is shown cut, its odd bytes escaped.
  setenv(kLinkNamespaceVariable, (std::string(100, 'n') + "\x1b").c_str(), 1);
  EXPECT_NE(platform::SharedBlockNamespaceProblem().find("found \"" + std::string(64, 'n') + "...\""),
            std::string::npos)
      << platform::SharedBlockNamespaceProblem();
  setenv(kLinkNamespaceVariable, "a\"b\\c\x1b", 1);
  EXPECT_NE(platform::SharedBlockNamespaceProblem().find("found \"a\\x22b\\x5Cc\\x1B\""), std::string::npos)
      << platform::SharedBlockNamespaceProblem();
  if (saved) setenv(kLinkNamespaceVariable, saved->c_str(), 1);
  else unsetenv(kLinkNamespaceVariable);
}
// Where the temporary folder cannot hold a private folder (missing, a file,
// a file system that makes none), none is made, and the soak, which runs
// every episode on a private copy of the module, says so before it starts.
TEST(PlatformRefusals, NoPrivateFolderWhereTheTemporaryFolderCannotHoldOne) {
  const char* const now = std::getenv("TMPDIR");
  const std::optional<std::string> saved = now != nullptr ? std::optional<std::string>(now) : std::nullopt;
  const std::string file = testing::TempDir() + "not_a_folder_" + std::to_string(platform::ProcessId());
  std::ofstream(file) << "x";
  for (const std::string& tmp : {std::string("/nonexistent-varn-tmp"), file, std::string("/proc")}) {
    SCOPED_TRACE(tmp);
    setenv("TMPDIR", tmp.c_str(), 1);
    EXPECT_EQ(platform::MakePrivateDir("varn-refusal"), std::filesystem::path());
    const PanelRun soak = RunPanel("soak --cycles 1");
    EXPECT_EQ(soak.status, 2);
    EXPECT_NE(soak.err.find("VARN.gau: cannot make a private copy\n"), std::string::npos) << soak.err;
  }
  if (saved) setenv("TMPDIR", saved->c_str(), 1);
  else unsetenv("TMPDIR");
  std::remove(file.c_str());
}

// A private copy cut short (here by a file-size limit below the module's
// size, as a full disk would) is refused with the reason, and the private
// folder goes with it.
TEST(PlatformRefusals, APrivateCopyThatCannotBeWrittenLeavesNothing) {
  const std::filesystem::path tmp = platform::MakePrivateDir("varn-refusal");
  ASSERT_FALSE(tmp.empty());
  const uintmax_t module = std::filesystem::file_size(std::filesystem::path(VARN_PANEL_PATH).parent_path() / "VARN.gau");
  // bash counts the limit in KiB; a write past it fails (EFBIG) once SIGXFSZ is ignored.
  const std::string command = "bash -c \"ulimit -f " + std::to_string(module / 1024 - 1) + "; trap '' XFSZ; TMPDIR=" +
                              tmp.string() + " " VARN_PANEL_PATH " soak --cycles 1\" 2>&1";
  const platform::CommandResult r = platform::RunCommand(command);
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("VARN.gau: cannot make a private copy: "), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << "the private folder is removed";
  std::filesystem::remove_all(tmp);
}

// A command a signal ended has no exit status.
TEST(PlatformRefusals, ACommandEndedByASignalHasNoStatus) {
  const platform::CommandResult r = platform::RunCommand("echo started; kill -9 $$");
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.out, "started\n");
}
}  // namespace
#endif
