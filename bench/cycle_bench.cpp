// One update cycle of the default panel, beside an empty host cycle (the
// aircraft model alone) for the ratio.
#include <benchmark/benchmark.h>

#include "host/host.h"
#include "host/io/account.h"
#include "host/io/dump.h"
#include "host/io/script.h"
#include "host/io/panel.h"

#include <ostream>
#include <sstream>
#include <streambuf>

namespace {
HostOptions Options() {
  HostOptions options;
  options.module = VARN_MODULE_PATH;
  options.private_copy = true;
  return options;
}

void BM_DefaultPanelCycle(benchmark::State& state) {
  Host host(Options());
  host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
  host.sim().vars.Pin(74, 20000);
  for (auto _ : state) host.RunCycle();
}
BENCHMARK(BM_DefaultPanelCycle);

// The host's look at every element after each cycle, which the dump, the
// account and the renderer read: the cycle with it, beside the cycle alone.
void BM_DefaultPanelCycleAndLook(benchmark::State& state) {
  Host host(Options());
  host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
  host.sim().vars.Pin(74, 20000);
  for (auto _ : state) {
    host.RunCycle();
    benchmark::DoNotOptimize(host.Look());
  }
}
BENCHMARK(BM_DefaultPanelCycleAndLook);

void BM_DefaultPanelLookAlone(benchmark::State& state) {
  Host host(Options());
  host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
  host.Run(100);
  for (auto _ : state) {
    host.Touch();
    benchmark::DoNotOptimize(host.Look());
  }
}
BENCHMARK(BM_DefaultPanelLookAlone);

void BM_EmptyHostCycle(benchmark::State& state) {
  Host host(Options());
  for (auto _ : state) host.RunCycle();
}
BENCHMARK(BM_EmptyHostCycle);

// Takes every character and keeps none.
struct Discard : std::streambuf {
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_DefaultPanelDump(benchmark::State& state) {
  Host host(Options());
  host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
  host.sim().vars.Pin(74, 20000);
  host.Run(100);
  Discard discard;
  std::ostream out(&discard);
  Dumper dumper;
  for (auto _ : state) dumper.Write(host, out);
}
BENCHMARK(BM_DefaultPanelDump);

// The default flight replayed with its readable account and no pictures, as
// `varn-panel run` without --out does; `x_real_time` is flight seconds per
// second of replay.
void BM_DefaultFlightReplay(benchmark::State& state) {
  const Script flight = ParseScript(kDefaultFlight, "default flight");
  int64_t cycles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Host host(Options());
      host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
      std::ostringstream dumps, account_text;
      Account account(account_text);
      state.ResumeTiming();
      RunScript(host, flight, dumps, &account);
      state.PauseTiming();
      cycles += host.cycle();
    }
    state.ResumeTiming();
  }
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(cycles) / kCyclesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DefaultFlightReplay)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
