// Heap allocations of the update cycle in a steady state: every allocation
// of the process (operator new and the C library's malloc family, the
// module's included) is counted while the default panel runs 1,000 update
// cycles after a warm-up, with the readable account watching a phase and the
// pictures' renderer tracking the needles, as `varn-panel run` does. A cycle
// that allocates fails the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <vector>

#include "host/host.h"
#include "host/io/account.h"
#include "host/io/dump.h"
#include "host/io/panel.h"
#include "host/render/render.h"
#include "test_bed.h"

// The counting shim: links into this test binary only.
namespace alloc_count {
long Allocations();
void Counting(bool on);
}  // namespace alloc_count

namespace {
constexpr int kWarmUp = 1000;
constexpr int kCounted = 1000;

long AllocationsOver(Host& host, int cycles) {
  alloc_count::Counting(true);
  const long before = alloc_count::Allocations();
  host.Run(cycles);
  const long after = alloc_count::Allocations();
  alloc_count::Counting(false);
  return after - before;
}

// The default panel as `varn-panel run` flies it: the account watching a
// phase, the renderer tracking the needles.
struct WatchedPanel {
  TestBed bed{true};
  Host& host = bed.host;
  std::ostringstream account_text;
  Account account{account_text};
  BitmapStore store;
  Renderer renderer{store};
  CycleSubscription observing;

  WatchedPanel() {
    host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
    observing = host.SubscribeCycleEnd([this](Host& h) { account.Observe(h); });
    renderer.Attach(host);
  }
};

TEST(SteadyCycle, AllocatesNothing) {
  WatchedPanel panel;
  panel.account.BeginPhase(panel.host, "steady");
  panel.host.Run(kWarmUp);
  EXPECT_EQ(AllocationsOver(panel.host, kCounted), 0) << "heap allocations over " << kCounted << " update cycles";
  panel.account.EndPhase(panel.host);
  EXPECT_NE(panel.account_text.str().find("== steady"), std::string::npos);
}

// The same in flight: the aircraft climbing and turning, the needles and
// windows moving every cycle.
TEST(SteadyCycle, AllocatesNothingInFlight) {
  WatchedPanel panel;
  Aircraft& aircraft = panel.host.sim().aircraft;
  SetAircraftTarget(aircraft, "altitude", 12000);
  SetAircraftTarget(aircraft, "ias", 250);
  SetAircraftTarget(aircraft, "vs", 1500);
  SetAircraftTarget(aircraft, "heading", 90);
  panel.account.BeginPhase(panel.host, "climb");
  panel.host.Run(kWarmUp);
  EXPECT_EQ(AllocationsOver(panel.host, kCounted), 0) << "heap allocations over " << kCounted << " update cycles";
}

// Takes every character and keeps none.
struct Discard : std::streambuf {
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// A dump after every cycle, as a page that shows the state does: the dump
// keeps its records and its pieces, and its link blocks' readers their room.
TEST(SteadyCycle, ADumpAfterEachAllocatesNothing) {
  WatchedPanel panel;
  Discard discard;
  std::ostream out(&discard);
  Dumper dumper;
  const CycleSubscription dumping = panel.host.SubscribeCycleEnd([&](Host& h) { dumper.Write(h, out); });
  panel.account.BeginPhase(panel.host, "steady");
  panel.host.Run(kWarmUp);
  EXPECT_EQ(AllocationsOver(panel.host, kCounted), 0) << "heap allocations over " << kCounted << " dumps";
}

// The shim counts at all: a vector and a C allocation while counting, each
// kept where the compiler cannot see it go unused.
void* volatile Kept = nullptr;

TEST(SteadyCycle, TheShimCounts) {
  alloc_count::Counting(true);
  const long before = alloc_count::Allocations();
  auto* numbers = new std::vector<int>(100);
  Kept = numbers;
  void* (*volatile allocate)(size_t) = std::malloc;
  void* block = allocate(64);
  Kept = block;
  const long after = alloc_count::Allocations();
  alloc_count::Counting(false);
  std::free(block);
  delete numbers;
  EXPECT_GE(after - before, 3);
}
}  // namespace
