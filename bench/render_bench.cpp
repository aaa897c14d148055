// Drawing the default panel through the default flight: a full redraw of
// every window after each drawn cycle against the incremental redraw, which
// draws only the elements that changed. The argument is how often the panel
// is drawn, in update cycles: once a second (18) or every five seconds (90).
// And what the browser cockpit sends a page after every cycle at 1x: the
// regions of the windows that changed, at the scale the argument gives
// (the drawing not counted).
#include <benchmark/benchmark.h>

#include <sstream>

#include "host/host.h"
#include "host/io/panel.h"
#include "host/render/render.h"
#include "host/io/script.h"
#include "host/serve/frames.h"

namespace {
HostOptions Options() {
  HostOptions options;
  options.module = VARN_MODULE_PATH;
  options.private_copy = true;
  return options;
}

void FlyAndDraw(benchmark::State& state, bool full) {
  const int every = static_cast<int>(state.range(0));
  const Script flight = ParseScript(kDefaultFlight, "default flight");
  BitmapStore bitmaps(VARN_ART_DIR);
  int64_t drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Host host(Options());
    host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
    Renderer renderer(bitmaps);
    renderer.Attach(host);
    const CycleSubscription drawing = host.SubscribeCycleEnd([&](Host& h) {
      if (h.cycle() % every != 0) return;
      if (full) renderer.Invalidate();
      renderer.DrawWindows(h);
      ++drawn;
    });
    std::ostringstream dumps;
    state.ResumeTiming();
    RunScript(host, flight, dumps, nullptr);
  }
  state.counters["pictures"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
}

void BM_FrameChangesOverTheDefaultFlight(benchmark::State& state) {
  const Script flight = ParseScript(kDefaultFlight, "default flight");
  BitmapStore bitmaps(VARN_ART_DIR);
  int64_t frames = 0, pixels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Host host(Options());
    host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
    RenderOptions options;
    options.scale = static_cast<int>(state.range(0));
    Renderer renderer(bitmaps, options);
    renderer.Attach(host);
    WindowFrames sent;
    const std::vector<std::string> titles = renderer.WindowTitles(host);
    const CycleSubscription framing = host.SubscribeCycleEnd([&](Host& h) {
      renderer.DrawWindows(h);
      state.ResumeTiming();
      std::vector<FramePatch> patches = sent.Changes(renderer, titles);
      DeflateLargeFrame(patches);
      for (const FramePatch& p : patches) pixels += int64_t{p.w} * p.h;
      state.PauseTiming();
      ++frames;
    });
    std::ostringstream dumps;
    RunScript(host, flight, dumps, nullptr);
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}

void BM_FullRedrawOverTheDefaultFlight(benchmark::State& state) { FlyAndDraw(state, true); }
void BM_IncrementalRedrawOverTheDefaultFlight(benchmark::State& state) { FlyAndDraw(state, false); }

BENCHMARK(BM_FullRedrawOverTheDefaultFlight)->Arg(18)->Arg(90)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncrementalRedrawOverTheDefaultFlight)->Arg(18)->Arg(90)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameChangesOverTheDefaultFlight)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
