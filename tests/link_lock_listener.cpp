// The suites of varn_tests that open the display link blocks run the default
// panel, whose "FCU" and "FD" open them: VarnPanel (varn-panel in a child
// process) and DefaultFlight (in this one). Each of their tests holds the
// machine-wide link-block lock from its start to its end; CMakeLists.txt
// names the same suites for CTest's own lock.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "link_lock.h"

namespace {
class LinkBlockSuites : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& test) override {
    const char* suite = test.test_suite_name();
    if (std::strcmp(suite, "VarnPanel") != 0 && std::strcmp(suite, "DefaultFlight") != 0) return;
    lock_ = std::make_unique<LinkBlockLock>();
    if (!lock_->held()) ADD_FAILURE() << "cannot take the link-block lock " VARN_LINK_TEST_LOCK;
  }
  void OnTestEnd(const testing::TestInfo&) override { lock_.reset(); }

  std::unique_ptr<LinkBlockLock> lock_;
};

// Registered before gtest_main runs the tests; the listener list owns it.
[[maybe_unused]] const bool kRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new LinkBlockSuites);
  return true;
}();
}  // namespace
