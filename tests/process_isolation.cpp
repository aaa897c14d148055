// Every test process keeps to what is its own, so that two tests of one run,
// or two runs on one machine (a plain and a sanitized build, two checkouts),
// never see each other and no test waits for another:
//
// - Display link blocks of its own. Before main runs (so before any module
//   is loaded, or any varn-panel or varn-link started by a test) the process
//   names a link-block namespace of its own, made from its pid and a random
//   part, in VARN_LINK_NAMESPACE; the module, the host and every child the
//   test starts inherit it. When the tests end, that namespace's blocks are
//   removed. (The Windows build keeps the simulator's names, whose blocks
//   live in the session, under wine the prefix's: nothing is set there.)
// - A temporary folder of its own: before the first test a new private
//   folder becomes TEST_TMPDIR, which testing::TempDir() returns, and it is
//   removed with all it holds when the tests end.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "process_isolation.h"

namespace {
class OwnResources : public testing::Environment {
 public:
  void SetUp() override {
    folder_ = platform::MakePrivateDir("varn-test");
    if (folder_.empty()) {
      ADD_FAILURE() << "cannot make a temporary folder of this test's own";
      return;
    }
    SetEnvironment("TEST_TMPDIR", platform::PathText(folder_));
  }
  void TearDown() override {
    const std::string left = RemoveOwnLinkBlocks();
    if (!left.empty()) ADD_FAILURE() << left;
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::filesystem::path folder_;
};

[[maybe_unused]] const bool kIsolated = [] {
  UseOwnLinkNamespace("t");
  testing::AddGlobalTestEnvironment(new OwnResources);
  return true;
}();
}  // namespace
