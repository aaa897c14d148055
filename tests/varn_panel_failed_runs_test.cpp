// A run that fails part way says which files it did write, whether the
// failure was the user's (status 2) or the system's (status 1), and leaves
// no file half-written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/platform.h"
#include "panel_run.h"

namespace fs = std::filesystem;

namespace {
TEST(VarnPanelFailedRuns, SayWhichFilesTheyWrote) {
  const fs::path dir = platform::MakePrivateDir("varn-failed-runs");
  ASSERT_FALSE(dir.empty());
  const std::string first = (dir / "first.json").string(), second = (dir / "second.json").string();
  struct Case {
    std::string failing;  // the dump that fails
    int status;
    std::string message;
  } cases[] = {
      {(dir / "no" / "such.json").string(), 2, ":3: cannot write the dump file "},
#if !defined(_WIN32)
      {"/dev/full", 1, ":3: cannot write the dump file \"/dev/full\""},
#endif
  };
  for (const Case& c : cases) {
    fs::remove(first);
    fs::remove(second);
    const fs::path script = dir / "run.vps";
    std::ofstream(script) << "update 1\ndump " << first << "\ndump " << c.failing << "\ndump " << second << "\n";
    const PanelRun r = RunPanel("run --no-sound --panel " VARN_FIXTURES "/baro_panel.cfg --script " + script.string());
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(script.string() + c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("varn-panel: wrote 1 file: " + first + "\n"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second)) << "nothing runs after the failure";
  }
  fs::remove_all(dir);
}
}  // namespace
