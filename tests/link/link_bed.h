// The fixture of every test that opens the display link blocks. Each test
// process has blocks of its own (tests/process_isolation.cpp names a namespace
// for them), so nothing here waits for another test or another run; each
// test still starts and ends with no block of its namespace, and a test that
// plays an unreachable block leaves no directory behind either.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "host/devices/link_blocks.h"
#include "test_bed.h"

// The block's POSIX shared-memory name in this process's namespace, and
// where Linux keeps it.
inline std::string ShmName(const LinkBlockLayout& block) { return platform::SharedBlockSystemName(block.name); }
inline std::string ShmPath(const LinkBlockLayout& block) { return "/dev/shm" + ShmName(block); }

class LinkTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(ShmName(kNdPassData).empty()) << "no link-block namespace of this test's own";
    Clear();
  }
  void TearDown() override { Clear(); }

  static void Clear() {
    for (const LinkBlockLayout* block : kLinkBlocks) {
      RemoveLinkBlock(*block);
      rmdir(ShmPath(*block).c_str());
    }
  }

  // Makes the block impossible to open: its name is taken by a directory.
  static void Obstruct(const LinkBlockLayout& block) { mkdir(ShmPath(block).c_str(), 0700); }

  // Field texts as the companion reads them.
  static std::vector<std::string> Fields(const LinkBlockLayout& block) {
    return ReadLinkBlock(block).value_or(std::vector<std::string>{"(no block)"});
  }
  static std::string Field(const LinkBlockLayout& block, size_t n) {
    auto texts = ReadLinkBlock(block);
    return texts && n < texts->size() ? (*texts)[n] : "(no block)";
  }

  // The companion writes a field.
  static void Companion(const LinkBlockLayout& block, const char* key, const std::string& value) {
    const LinkFieldLayout* field = FindLinkFieldLayout(block, key);
    ASSERT_NE(field, nullptr) << key;
    EXPECT_EQ(WriteLinkField(block, *field, value), "");
  }
  // A careless companion writes the field's 10 bytes as they come.
  static void CompanionBytes(const LinkBlockLayout& block, const char* key, const std::string& bytes) {
    const LinkFieldLayout* field = FindLinkFieldLayout(block, key);
    ASSERT_NE(field, nullptr) << key;
    EXPECT_EQ(WriteLinkFieldBytes(block, *field, bytes), "");
  }

  // The whole block's bytes, or "" without one.
  static std::string Bytes(const LinkBlockLayout& block) {
    const int fd = shm_open(ShmName(block).c_str(), O_RDONLY, 0);
    if (fd < 0) return "";
    struct stat st;
    std::string bytes;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
      bytes.resize(static_cast<size_t>(st.st_size));
      if (pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) bytes.clear();
    }
    close(fd);
    return bytes;
  }
  // Writes raw bytes at an offset, making the block with `size` bytes first.
  static void WriteBytes(const LinkBlockLayout& block, size_t offset, const std::string& bytes, off_t size) {
    const int fd = shm_open(ShmName(block).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(fstat(fd, &st), 0);
    if (st.st_size < size) {
      ASSERT_EQ(ftruncate(fd, size), 0);
    }
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
              static_cast<ssize_t>(bytes.size()));
    close(fd);
  }

  static off_t Size(const LinkBlockLayout& block) {
    struct stat st;
    return stat(ShmPath(block).c_str(), &st) == 0 ? st.st_size : -1;
  }
  // The permission bits of the block, -1 without one.
  static int Mode(const LinkBlockLayout& block) {
    struct stat st;
    return stat(ShmPath(block).c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  }
};

// VARN_LINK_NAMESPACE set to another value (nullptr: unset) while it lives,
// this process's own namespace again after.
class ScopedLinkNamespace {
 public:
  explicit ScopedLinkNamespace(const char* ns) {
    if (const char* own = std::getenv(kLinkNamespaceVariable)) own_ = own;
    if (ns == nullptr) unsetenv(kLinkNamespaceVariable);
    else setenv(kLinkNamespaceVariable, ns, 1);
  }
  ~ScopedLinkNamespace() { setenv(kLinkNamespaceVariable, own_.c_str(), 1); }
  ScopedLinkNamespace(const ScopedLinkNamespace&) = delete;
  ScopedLinkNamespace& operator=(const ScopedLinkNamespace&) = delete;

 private:
  std::string own_;
};

// Sends a gauge's kill to one placement, as the host does when it destroys
// that copy.
inline void Kill(Placement& p) { p.header.callback(&p.header, SVC_KILL, 0); }
