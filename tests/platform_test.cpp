// The host's platform layer, the same on Linux and on Windows: named shared
// memory as the link blocks use it, private folders for module copies, and
// the program's own folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "host/platform.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {
namespace fs = std::filesystem;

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
  ASSERT_TRUE(platform::WriteSharedBlock(name, 60, 10, "MapMode=2", 10, why)) << why;
  platform::SharedBlockRead read = platform::ReadSharedBlock(name, 60);
  ASSERT_EQ(read.state, platform::SharedBlockState::kReady) << read.why;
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
  EXPECT_EQ(platform::ReadSharedBlock(TestBlockName("Missing"), 20).state, platform::SharedBlockState::kAbsent);
}

TEST(PrivateDir, EachCallGivesANewEmptyFolder) {
  const fs::path a = platform::MakePrivateDir("varn-platform-test");
  const fs::path b = platform::MakePrivateDir("varn-platform-test");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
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
