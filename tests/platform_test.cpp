// The host's platform layer, the same on Linux and on Windows: named shared
// memory as the link blocks use it, private folders for module copies, and
// the program's own folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "host/platform.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
namespace fs = std::filesystem;

// The process id keeps two test processes running at once off each other's blocks. Within one
// process the same word gives the same name again, so a test that needs a block of its own needs
// its own word.
std::string TestBlockName(const char* what) {
  return std::string("VarnPlatformTest") + what + std::to_string(platform::ProcessId());
}

TEST(SharedBlock, WhatOneWritesTheNextReadsBack) {
  const std::string name = TestBlockName("Share");
  std::string why;
#if defined(_WIN32)
  // A Windows block lives while a handle holds it, as the module's does.
  HANDLE holder = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 60, name.c_str());
  ASSERT_NE(holder, nullptr);
#endif
  // The length of 10 counts the ending NUL: "MapMode=2" is nine characters, so bytes 10 to 19 are
  // filled, and the later write fills 30 to 39. The string comparisons below rely on that NUL.
  ASSERT_TRUE(platform::WriteSharedBlock(name, 60, 10, "MapMode=2", 10, why)) << why;
  platform::SharedBlockRead read = platform::ReadSharedBlock(name, 60);
  ASSERT_EQ(read.state, platform::SharedBlockState::kReady) << read.why;
  // Fatal on purpose: the checks below read at fixed offsets, which would lie outside a shorter
  // buffer.
  ASSERT_EQ(read.bytes.size(), 60u);
  EXPECT_STREQ(read.bytes.data() + 10, "MapMode=2");
  EXPECT_EQ(read.bytes[0], '\0') << "a new block starts zeroed";
  ASSERT_TRUE(platform::WriteSharedBlock(name, 60, 30, "Range=080", 10, why)) << why;
  read = platform::ReadSharedBlock(name, 60);
  EXPECT_STREQ(read.bytes.data() + 30, "Range=080");
  EXPECT_STREQ(read.bytes.data() + 10, "MapMode=2") << "the other field stays";
  EXPECT_TRUE(platform::RemoveSharedBlock(name, why)) << why;
  EXPECT_TRUE(platform::RemoveSharedBlock(name, why)) << "gone already: nothing to do";
#if defined(_WIN32)
  CloseHandle(holder);
#endif
}

TEST(SharedBlock, AMissingBlockIsAbsentAndNotMade) {
  const platform::SharedBlockRead read = platform::ReadSharedBlock(TestBlockName("Missing"), 20);
  EXPECT_EQ(read.state, platform::SharedBlockState::kAbsent);
  EXPECT_TRUE(read.bytes.empty());
  // The second read shows that the first one did not create the block while looking for it.
  EXPECT_EQ(platform::ReadSharedBlock(TestBlockName("Missing"), 20).state, platform::SharedBlockState::kAbsent);
}

// A reader that keeps the block between reads finds at every read what a
// read of its own would: the block the name refers to then, with the same
// state, bytes, size and reason, however the block was changed, removed or
// made again in between.
TEST(SharedBlock, AKeptReaderFindsWhatAReadOfItsOwnFinds) {
  const std::string name = TestBlockName("Kept");
  std::string why;
  // Built before the block exists, so the first step also covers a reader with nothing to keep
  // yet.
  platform::SharedBlockReader reader(name, 60);
  // Sends the NUL along: "one" writes 4 bytes. A failed ASSERT in these lambdas leaves just the
  // lambda, so the remaining steps still run.
  auto write = [&](size_t offset, const char* text) {
    ASSERT_TRUE(platform::WriteSharedBlock(name, 60, offset, text, std::strlen(text) + 1, why)) << why;
  };
  auto remove = [&] { ASSERT_TRUE(platform::RemoveSharedBlock(name, why)) << why; };
  struct Step {
    const char* what;
    std::function<void()> act;
  };
#if defined(_WIN32)
  // Declared outside the steps because the block must outlive the step that makes it; the handle
  // is closed after the loop.
  HANDLE holder = nullptr;
  const Step steps[] = {
      {"no block", [] {}},
      {"made", [&] {
         holder = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 60, name.c_str());
         write(0, "one");
       }},
      {"written again", [&] { write(10, "two"); }},
  };
#else
  // The block seen as a file, which lets the steps change it without going through the platform
  // layer.
  const std::string file = "/dev/shm" + platform::SharedBlockSystemName(name);
  auto chmod_block = [&](mode_t mode) { ASSERT_EQ(chmod(file.c_str(), mode), 0) << std::strerror(errno); };
  auto truncate_block = [&](off_t size) { ASSERT_EQ(truncate(file.c_str(), size), 0) << std::strerror(errno); };
  // The steps build on each other, so their order matters. Cutting the block to 20 bytes drops the
  // "four" at offset 30, and growing it back to 60 fills bytes 20 to 59 with zeros. The last step
  // undoes the link, so that the final removal meets the real block.
  const Step steps[] = {
      {"no block", [] {}},
      {"made", [&] { write(0, "one"); }},
      {"written again", [&] { write(10, "two"); }},
      {"removed", [&] { remove(); }},
      {"made again", [&] { write(0, "three"); }},
      {"removed and made again between two reads", [&] {
         remove();
         write(30, "four");
       }},
      {"opened to others", [&] { chmod_block(0644); }},
      {"made smaller than its layout", [&] { truncate_block(20); }},
      {"made whole again", [&] { truncate_block(60); }},
      {"replaced by a link to another block", [&] {
         remove();
         write(0, "five");
         const std::string other = file + "Other";
         ASSERT_EQ(rename(file.c_str(), other.c_str()), 0) << std::strerror(errno);
         ASSERT_EQ(symlink(other.c_str(), file.c_str()), 0) << std::strerror(errno);
       }},
      {"the link removed, the block back", [&] {
         // Unlinking takes away the link and leaves its target, which then gets its old name back.
         ASSERT_EQ(unlink(file.c_str()), 0) << std::strerror(errno);
         ASSERT_EQ(rename((file + "Other").c_str(), file.c_str()), 0) << std::strerror(errno);
       }},
  };
#endif
  for (const Step& step : steps) {
    step.act();
    // The kept reader goes first: a fresh read before it could repair the block's mode and hide a
    // reader that does not.
    const platform::SharedBlockRead& kept = reader.Read();
#if !defined(_WIN32)
    struct stat st;
    // Checked before the fresh read below, so the 0600 seen after the step that sets 0644 is the
    // kept reader's work.
    if (kept.state == platform::SharedBlockState::kReady && stat(file.c_str(), &st) == 0) {
      EXPECT_EQ(st.st_mode & 0777, 0600u) << step.what << ": made private again";
    }
#endif
    const platform::SharedBlockRead own = platform::ReadSharedBlock(name, 60);
    EXPECT_EQ(kept.state, own.state) << step.what << ": " << kept.why << " / " << own.why;
    EXPECT_EQ(kept.bytes, own.bytes) << step.what;
    EXPECT_EQ(kept.found, own.found) << step.what;
    EXPECT_EQ(kept.why, own.why) << step.what;
  }
  // The last step leaves a block behind on either platform's list.
  remove();
#if defined(_WIN32)
  if (holder != nullptr) CloseHandle(holder);
#endif
}

TEST(PrivateDir, EachCallGivesANewEmptyFolder) {
  const fs::path a = platform::MakePrivateDir("varn-platform-test");
  const fs::path b = platform::MakePrivateDir("varn-platform-test");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  // The same prefix was given twice, so the difference has to come from the call itself.
  EXPECT_NE(a, b);
  EXPECT_TRUE(fs::is_directory(a));
  EXPECT_TRUE(fs::is_empty(a));
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(ProgramDir, IsTheFolderOfTheRunningProgram) {
  const fs::path dir = platform::ProgramDir();
  EXPECT_TRUE(fs::exists(dir / "varn_tests") || fs::exists(dir / "varn_tests.exe")) << dir;
}
}  // namespace
