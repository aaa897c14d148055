// A long run stays within a fixed amount of memory: ten million update cycles
// of the Baro with standard held, which sends an event every cycle, dumped
// every 50,000 cycles. What the dumps took is dropped; what grows with the
// run (a log kept whole, a dump holding everything since the start) would
// pass the bound long before the end.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {
constexpr long kCycles = 10000000;
constexpr long kDumpEvery = 50000;
// The bound on the peak resident set of the whole run. The run starts at
// about 7 MB; a dump of 50,000 events builds about 20 MB of text and objects
// before it is written.
constexpr long kBoundKb = 64 * 1024;

struct ChildRun {
  int status = -1;
  long peak_kb = 0;
};

// Runs varn-panel with its output thrown away; the peak resident set from
// the kernel's account of the child.
ChildRun RunQuietly(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ChildRun run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      run.peak_kb = usage.ru_maxrss;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}
}  // namespace

TEST(LongRun, TenMillionCyclesOfAHeldEventStayUnderTheMemoryBound) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "ten million cycles take too long under the sanitizers; the plain build checks the bound";
#endif
  const std::string script = testing::TempDir() + "long_run_" + std::to_string(getpid()) + ".vps";
  {
    std::ofstream out(script);
    out << "# PULL STD: the Baro sends the standard setting every update.\nclick Baro 30 50\n";
    for (long done = 0; done < kCycles; done += kDumpEvery) out << "update " << kDumpEvery << "\ndump /dev/null\n";
  }
  const ChildRun run =
      RunQuietly({VARN_PANEL_PATH, "run", "--no-sound", "--panel", VARN_FIXTURES "/baro_panel.cfg", "--script", script});
  std::remove(script.c_str());
  EXPECT_EQ(run.status, 0);
  EXPECT_GT(run.peak_kb, 0);
  EXPECT_LT(run.peak_kb, kBoundKb) << "peak resident set " << run.peak_kb / 1024 << " MB";
  RecordProperty("peak_kb", std::to_string(run.peak_kb));
}
