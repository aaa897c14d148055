// The host's platform layer, the same on Linux and on Windows: named shared
// memory as the link blocks use it, private folders for module copies, and
// the program's own folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "host/platform.h"

namespace {
namespace fs = std::filesystem;

std::string TestBlockName(const char* what) {
  return std::string("VarnPlatformTest") + what + std::to_string(platform::ProcessId());
}

TEST(SharedBlock, TwoViewsOfOneNameShareTheirBytes) {
  const std::string name = TestBlockName("Share");
  std::string why;
  platform::SharedView writer, reader;
  ASSERT_TRUE(platform::MapSharedBlock(name, 60, true, true, writer, why)) << why;
  std::memcpy(writer.data + 10, "MapMode=2", 10);
  ASSERT_TRUE(platform::MapSharedBlock(name, 60, false, false, reader, why)) << why;
  EXPECT_STREQ(reinterpret_cast<const char*>(reader.data + 10), "MapMode=2");
  EXPECT_EQ(reader.data[0], 0) << "a new block starts zeroed";
  std::memcpy(writer.data + 30, "Range=080", 10);
  EXPECT_STREQ(reinterpret_cast<const char*>(reader.data + 30), "Range=080") << "seen at once";
  platform::UnmapSharedBlock(reader);
  platform::UnmapSharedBlock(writer);
  EXPECT_EQ(writer.data, nullptr);
  platform::RemoveSharedBlock(name);
}

TEST(SharedBlock, OpeningWithoutCreatingAMissingBlockGivesNoView) {
  std::string why;
  platform::SharedView view;
  EXPECT_FALSE(platform::MapSharedBlock(TestBlockName("Missing"), 20, false, true, view, why));
  EXPECT_EQ(view.data, nullptr);
  EXPECT_NE(why.find(TestBlockName("Missing")), std::string::npos) << why;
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
