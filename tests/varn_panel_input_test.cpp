// A script piped into varn-panel is bounded as a script file is: more than
// the limit is refused with one message before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/platform.h"
#include "panel_run.h"

namespace fs = std::filesystem;

namespace {
TEST(VarnPanelInput, AScriptOnStandardInputPastTheLimitIsRefused) {
  const fs::path dir = platform::MakePrivateDir("varn-panel-input");
  ASSERT_FALSE(dir.empty());
  const fs::path empty = dir / "empty.vps", big = dir / "big.vps";
  std::ofstream{empty};
  {
    // 9 MB of comment lines: nothing but their size is wrong.
    std::ofstream out(big, std::ios::binary);
    const std::string line = "# nothing to do\n";
    for (size_t n = 0; n < 9000000; n += line.size()) out << line;
  }
  const PanelRun nothing = RunPanel("run --no-sound --script - <" + empty.string());
  EXPECT_EQ(nothing.status, 0) << "an empty script runs: " << nothing.err;
  const PanelRun over = RunPanel("run --no-sound --script - <" + big.string());
  EXPECT_EQ(over.status, 2) << over.err;
  EXPECT_EQ(over.err, "standard input: expected a script of at most 8 MiB\n");
  EXPECT_EQ(over.out, "") << "nothing ran";
  fs::remove_all(dir);
}

#ifndef _WIN32
// Standard input that cannot be read is a mistake, never an empty script
// that runs.
TEST(VarnPanelInput, StandardInputThatCannotBeReadIsRefused) {
  const fs::path dir = platform::MakePrivateDir("varn-panel-input");
  ASSERT_FALSE(dir.empty());
  const PanelRun folder = RunPanel("run --no-sound --script - <" + dir.string());
  EXPECT_EQ(folder.status, 2) << folder.err;
  EXPECT_EQ(folder.err, "standard input: cannot read the script: Is a directory\n");
  EXPECT_EQ(folder.out, "") << "nothing ran";
  fs::remove_all(dir);
}
#endif
}  // namespace
