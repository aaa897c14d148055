// varn-panel soak's command line: each mistake one message naming the
// option and what was found (control bytes shown, not sent to the
// terminal), status 2, before any cycle runs.
#include <gtest/gtest.h>

#include <string>

#include "panel_run.h"

namespace {
// Feeds a table of faulty command lines to RunPanel, one process result per case, and compares
// standard error as a whole, so a second message or a changed word fails as surely as a missing
// one. The cases run from options without their value, through numbers that are malformed, too
// small or too large, to unknown options. A last run shows that asking for help is no mistake.
TEST(SoakOptions, MistakesSayWhatWasExpectedWithStatus2) {
  // The lower limit is appended by each case: 0 for --cycles and --seed, 1 for --episode, which is
  // why "--episode 0" is refused.
  const std::string at_least = "varn-panel soak: expected a whole number of at least ";
  struct Case {
    const char* args;
    std::string message;  // the whole of standard error
  } cases[] = {
      {"soak --cycles", "varn-panel soak: expected a value after --cycles"},
      {"soak --panel", "varn-panel soak: expected a value after --panel"},
      {"soak --repro", "varn-panel soak: expected a value after --repro"},
      {"soak --replay", "varn-panel soak: expected a value after --replay"},
      {"soak --cycles -1", at_least + "0 after --cycles, found \"-1\""},
      {"soak --cycles ''", at_least + "0 after --cycles, found \"\""},
      {"soak --cycles 12x", at_least + "0 after --cycles, found \"12x\""},
      {"soak --cycles 99999999999999999999", at_least + "0 after --cycles, found \"99999999999999999999\""},
      {"soak --seed 1.5", at_least + "0 after --seed, found \"1.5\""},
      {"soak --episode 0", at_least + "1 after --episode, found \"0\""},
      {"soak --episode \"$(printf '5\\033[2J')\"", at_least + "1 after --episode, found \"5\\x1B[2J\""},
      {"soak --fast", "varn-panel soak: unknown option \"--fast\"; see `varn-panel soak --help`"},
      {"soak \"$(printf '\\033]0;x\\007')\"",
       "varn-panel soak: unknown option \"\\x1B]0;x\\x07\"; see `varn-panel soak --help`"},
  };
  for (const Case& c : cases) {
    const PanelRun r = RunPanel(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.err, c.message + "\n") << c.args;
    EXPECT_EQ(r.out, "") << c.args;
  }
  // The bad --cycles value alone would end with status 2; --help wins even when it comes after the
  // mistake.
  const PanelRun help = RunPanel("soak --cycles x --help");
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--cycles", "--seed", "--episode", "--check-copies", "--repro", "--replay", "--panel"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option << "\n" << help.out;
}
}  // namespace
