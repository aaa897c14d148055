// "Engine Starters" driven as the simulator drives it, with the host's
// engines: masters, starters, the automatic start sequence.
#include <algorithm>
#include <vector>

#include "pedestal_bed.h"

namespace {
constexpr int kSelector = 5;
constexpr uint32_t kN1[4] = {624, 643, 662, 681};
constexpr uint32_t kN2[4] = {625, 644, 663, 682};

struct StartBed : TestBed {
  StartBed() { Place("Engine Starters"); }
  void SelectorLeft() { host.Click("Engine Starters", 85, 30); }
  void SelectorRight() { host.Click("Engine Starters", 110, 30); }
  void Master(int engine) {
    const int x[4] = {10, 40, 150, 180};
    host.Click("Engine Starters", x[engine], 20);
  }
  std::vector<uint32_t> Events() {
    std::vector<uint32_t> ids;
    for (const EventLogEntry& e : host.events) ids.push_back(e.id);
    return ids;
  }
  int Selector() { return View("Engine Starters", kSelector).picture; }
};

TEST(EngineStarters, SequenceOverRunningEnginesTakesFourCallsAndEndsAtNorm) {
  StartBed bed;
  for (uint32_t t : kN1) bed.Set(t, 60);
  bed.SelectorRight();
  bed.Update();
  EXPECT_EQ(bed.Selector(), 2);
  bed.Update(3);
  EXPECT_EQ(bed.Events(), (std::vector<uint32_t>{65927, 65927, 65939}));
  EXPECT_EQ(bed.Selector(), 1) << "back at NORM by itself";
  bed.Update(5);
  EXPECT_EQ(bed.host.events.size(), 3u) << "the sequence has ended";
}

TEST(EngineStarters, RunningMeansN1AtLeast60OrN2Above21) {
  struct Case {
    double n1, n2;
    bool running;
  } cases[] = {{60, 0, true}, {59.99, 21, false}, {0, 21.01, true}, {59, 20, false}};
  for (const Case& c : cases) {
    StartBed bed;
    bed.Set(624, c.n1);
    bed.Set(625, c.n2);
    bed.SelectorRight();
    bed.Update();
    ASSERT_EQ(bed.host.events.size(), 1u);
    EXPECT_EQ(bed.host.events[0].id, c.running ? 65927u : 66300u) << c.n1 << " " << c.n2;
  }
}

TEST(EngineStarters, TheSequenceRunsOnEveryCallAndIgnoresTheSelector) {
  StartBed bed;
  bed.SelectorRight();
  bed.host.Service("Engine Starters", 99);  // any service code runs a step
  bed.host.Service("Engine Starters", 99);
  EXPECT_EQ(bed.EventCount(66300), 2) << "engine 1's starter on each call while it is not running";
  bed.SelectorLeft();
  bed.SelectorLeft();
  bed.Update();
  EXPECT_EQ(bed.Selector(), 0) << "at CRANK";
  EXPECT_EQ(bed.EventCount(66300), 3) << "turning away does not stop the sequence";
  for (uint32_t t : kN2) bed.Set(t, 30);
  bed.Update(4);
  EXPECT_EQ(bed.Selector(), 1) << "the end of the sequence puts the selector at NORM";
}

TEST(EngineStarters, SelectorStopsAtItsEnds) {
  StartBed bed;
  bed.SelectorLeft();
  bed.SelectorLeft();
  bed.Update();
  EXPECT_EQ(bed.Selector(), 0);
  bed.SelectorRight();
  bed.SelectorRight();
  bed.SelectorRight();
  bed.Update();
  EXPECT_EQ(bed.Selector(), 2);
  EXPECT_EQ(bed.EventCount(66300), 1) << "one sequence, started once";
}

TEST(EngineStarters, MasterClickSendsOnOrOffFromTheSwitchState) {
  struct Case {
    int engine;
    double state;
    uint32_t event;
  } cases[] = {{0, 0, 65983}, {0, 0.5, 65987}, {1, 0, 65988}, {1, 1, 65992},
               {2, 0, 65993}, {2, 1, 65997}, {3, 0, 65998}, {3, 1, 66002}};
  for (const Case& c : cases) {
    StartBed bed;
    const uint32_t token = 560 + 10 * c.engine;
    bed.Set(token, c.state);
    bed.Master(c.engine);
    ASSERT_EQ(bed.host.events.size(), 1u);
    EXPECT_EQ(bed.host.events[0].id, c.event) << "engine " << c.engine + 1 << " at " << c.state;
    EXPECT_EQ(bed.Get(token), c.event == 65983 || c.event == 65988 || c.event == 65993 || c.event == 65998 ? 1 : 0);
    bed.Update();
    EXPECT_EQ(bed.View("Engine Starters", 1 + c.engine).picture, bed.Get(token) > 0 ? 1 : 0);
  }
}

TEST(EngineStarters, AnEngineDoesNotStartWhileItsMasterIsOff) {
  StartBed bed;
  bed.SelectorRight();
  bed.Update(18 * 10);
  EXPECT_EQ(bed.EventCount(66300), 180);
  EXPECT_EQ(bed.Get(625), 0.0);
  EXPECT_EQ(bed.EventCount(66301), 0) << "still on engine 1";
}

// With the host's engines the sequence starts all four in turn; each spools
// up over a few seconds.
TEST(EngineStarters, StartsTheFourEnginesOneAfterTheOther) {
  StartBed bed;
  bed.SelectorRight();
  for (int e = 0; e < 4; ++e) bed.Master(e);
  bed.Update(18 * 3);
  EXPECT_GT(bed.Get(625), 21.0) << "engine 1 past 21 % within 3 s";
  EXPECT_LT(bed.Get(625), 59.0) << "and still spooling up";
  bed.Update(18 * 12);
  const std::vector<uint32_t> ids = bed.Events();
  const std::vector<uint32_t> order = {65983, 65988, 65993, 65998, 66300, 65927, 66301, 65927, 66302, 65939, 66303};
  std::vector<uint32_t> seen;
  for (uint32_t id : ids) {
    if (seen.empty() || seen.back() != id) seen.push_back(id);
  }
  EXPECT_EQ(seen, order);
  EXPECT_EQ(bed.Selector(), 1);
  for (int e = 0; e < 4; ++e) {
    EXPECT_NEAR(bed.Get(kN2[e]), 60.0, 0.5) << "engine " << e + 1 << " at idle";
    EXPECT_NEAR(bed.Get(kN1[e]), 20.0, 0.5);
    EXPECT_GT(bed.Get(567 + 10 * e), 1000.0) << "EGT (Rankine) well up from ambient (519)";
    EXPECT_GT(bed.Get(638 + 19 * e), 500.0) << "fuel flow";
  }
  bed.Master(0);
  bed.Update(18 * 15);
  EXPECT_EQ(bed.Get(625), 0.0) << "master off spools the engine down";
  EXPECT_EQ(bed.Get(638), 0.0);
}

TEST(EngineStarters, ChimesAtTheEndAndClicksOnlyWhenTheSelectorMoves) {
  StartBed bed;
  REQUIRE_SOUND(bed);
  for (uint32_t t : kN1) bed.Set(t, 60);
  bed.SelectorLeft();
  bed.SelectorLeft();  // at CRANK already: no sound
  EXPECT_EQ(bed.SoundCount("SND_CLICK"), 1);
  bed.SelectorRight();
  bed.SelectorRight();
  bed.SelectorRight();  // at IGN/START already
  EXPECT_EQ(bed.SoundCount("SND_CLICK"), 3);
  bed.Update(4);
  EXPECT_EQ(bed.SoundCount("SND_CHIME"), 1);
}

// The background is redrawn on the first ten gauge-callback calls after each
// initialisation.
TEST(EngineStarters, BackgroundIsRedrawnOnTheFirstTenCallsAfterInit) {
  StartBed bed;
  ElementHeader* background = bed.View("Engine Starters", 0).element;
  auto drawn_then_update = [&] {
    background->flags |= DRAW_DRAWN;  // as the host marks a drawn element
    bed.Update();
    return (background->flags & DRAW_DRAWN) == 0;
  };
  // Install and init made the first call after init.
  for (int call = 2; call <= 10; ++call) EXPECT_TRUE(drawn_then_update()) << "call " << call;
  EXPECT_FALSE(drawn_then_update()) << "call 11";
  bed.host.Service("Engine Starters", SVC_INIT);
  EXPECT_TRUE(drawn_then_update()) << "restarted by a new initialisation";
}
}  // namespace
