// The browser cockpit's soak run: the live cycle as fast as the host can,
// the default flight on a loop, one page joined (a sink that takes every
// message, as a page that keeps up would), frames at 18 a second of wall
// time. It prints the resident memory after a warm-up and as the cycles go,
// and fails when it grew by more than the bound.
//
//   varn_serve_soak [CYCLES [BOUND_MB]]     default 6200000 cycles (6 h at 16x), 16 MB
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "host/host.h"
#include "host/io/panel.h"
#include "host/io/script.h"
#include "host/render/render.h"
#include "host/serve/cockpit.h"

namespace {

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}
}  // namespace

int main(int argc, char** argv) {
  const int64_t cycles = argc > 1 ? std::atoll(argv[1]) : 6200000;
  const long bound_mb = argc > 2 ? std::atol(argv[2]) : 16;
  HostOptions options;
  options.module = VARN_MODULE_PATH;
  options.sound_library = VARN_SOUND_LIBRARY;
  options.sound_root = VARN_SOUND_ROOT;
  Host host(options);
  host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
  host.sim().aircraft.autopilot_flies = true;
  BitmapStore bitmaps(VARN_ART_DIR);
  Renderer renderer(bitmaps);
  renderer.Attach(host);
  Cockpit cockpit(host, renderer, ParseScript(kDefaultFlight, "default flight"));
  uint64_t messages = 0, bytes = 0;
  cockpit.SetSender([&](PageMessage m) {
    if (m.make) m.data = m.make();
    ++messages;
    bytes += m.data->size();
  });
  cockpit.Joined(1);
  cockpit.SetPace(kPaceMax);
  cockpit.StartScript(true);

  const auto start = std::chrono::steady_clock::now();
  // A quarter of the run (at most 200000 cycles) warms up the caches.
  const int64_t warm = std::min<int64_t>(cycles / 4, 200000);
  cockpit.Run(warm);
  const long warm_kb = ResidentKb();
  std::printf("after %lld cycles: %ld kB resident\n", static_cast<long long>(host.cycle()), warm_kb);
  long peak_kb = warm_kb;
  for (int64_t next = warm + 1000000; host.cycle() < cycles; next += 1000000) {
    cockpit.Run(std::min(next, cycles));
    const long kb = ResidentKb();
    peak_kb = std::max(peak_kb, kb);
    std::printf("after %lld cycles: %ld kB resident, %llu events and %llu sounds kept\n",
                static_cast<long long>(host.cycle()), kb, static_cast<unsigned long long>(host.events.size()),
                static_cast<unsigned long long>(host.sounds.size()));
    std::fflush(stdout);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long grown_kb = peak_kb - warm_kb;
  std::printf("%lld cycles in %.0f s (%.0f a second), %llu messages (%.1f MB) to the page; grew %ld kB (bound %ld MB)\n",
              static_cast<long long>(host.cycle()), seconds, static_cast<double>(host.cycle()) / seconds,
              static_cast<unsigned long long>(messages), static_cast<double>(bytes) / 1e6, grown_kb, bound_mb);
  return grown_kb > bound_mb * 1024 ? 1 : 0;
}
