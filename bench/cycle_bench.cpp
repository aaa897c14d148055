// One update cycle of the default panel, beside an empty host cycle (the
// aircraft model alone) for the ratio.
#include <benchmark/benchmark.h>

#include "host/host.h"
#include "host/io/panel.h"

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

void BM_EmptyHostCycle(benchmark::State& state) {
  Host host(Options());
  for (auto _ : state) host.RunCycle();
}
BENCHMARK(BM_EmptyHostCycle);
}  // namespace

BENCHMARK_MAIN();
