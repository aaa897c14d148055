// "Engine Starters" driven as the simulator drives it, with the host's
// engines: masters, starters, the automatic start sequence.
#include <algorithm>
#include <vector>

#include "pedestal_bed.h"

namespace {
// Clicks the selector and master switches of the "Engine Starters" gauge by position, runs update
// cycles, and compares the events sent and the pictures shown. A click to the right starts a
// sequence, and each later call of the gauge takes one step: it sends the current engine's starter
// event, or moves on once that engine counts as running. The host's event log keeps growing for
// the life of a bed, so the table tests build a new bed for each case.
constexpr const char* kSelector = "mode selector";
// The tokens:: prefix is needed inside the initialiser, where a bare kN1 would already name this
// array. In the tests tokens::kN1 alone is engine 1's token, while the array covers all four.
constexpr uint32_t kN1[4] = {tokens::EngineToken(tokens::kN1, 0), tokens::EngineToken(tokens::kN1, 1),
                             tokens::EngineToken(tokens::kN1, 2), tokens::EngineToken(tokens::kN1, 3)};
constexpr uint32_t kN2[4] = {tokens::EngineToken(tokens::kN2, 0), tokens::EngineToken(tokens::kN2, 1),
                             tokens::EngineToken(tokens::kN2, 2), tokens::EngineToken(tokens::kN2, 3)};

struct StartBed : TestBed {
  StartBed() { Place("Engine Starters"); }
  void SelectorLeft() { host.Click("Engine Starters", 85, 30); }
  void SelectorRight() { host.Click("Engine Starters", 110, 30); }
  // Engines count from 0 here, and the index is not checked, so only 0 to 3 may be passed. Engines
  // 1 and 2 have their switches left of the selector, 3 and 4 right of it.
  void Master(int engine) {
    const int x[4] = {10, 40, 150, 180};
    host.Click("Engine Starters", x[engine], 20);
  }
  // Ids in the order sent, repeats included; a starter event comes again on each call until its
  // engine runs.
  std::vector<uint32_t> Events() {
    std::vector<uint32_t> ids;
    for (const EventLogEntry& e : host.events) ids.push_back(e.id);
    return ids;
  }
  // Picture 0 is CRANK, 1 NORM and 2 IGN/START.
  int Selector() { return View("Engine Starters", kSelector).picture; }
};

TEST(EngineStarters, SequenceOverRunningEnginesTakesFourCallsAndEndsAtNorm) {
  StartBed bed;
  for (uint32_t t : kN1) bed.Set(t, 60);
  bed.SelectorRight();
  bed.Update();
  EXPECT_EQ(bed.Selector(), 2);
  // With all four engines at N1 60, the first three calls send next, next and last; the fourth
  // finds engine 4 running too, sends nothing and returns the selector to NORM.
  bed.Update(3);
  EXPECT_EQ(bed.Events(), (std::vector<uint32_t>{events::kStartSequenceNext, events::kStartSequenceNext, events::kStartSequenceLast}));
  EXPECT_EQ(bed.Selector(), 1) << "back at NORM by itself";
  bed.Update(5);
  EXPECT_EQ(bed.host.events.size(), 3u) << "the sequence has ended";
}

TEST(EngineStarters, RunningMeansN1AtLeast60OrN2Above21) {
  // The cases sit on both sides of each limit: N1 of 60 itself counts, while N2 must exceed 21, so
  // 59.99 with 21 is not running and 21.01 alone is.
  struct Case {
    double n1, n2;
    bool running;
  } cases[] = {{60, 0, true}, {59.99, 21, false}, {0, 21.01, true}, {59, 20, false}};
  for (const Case& c : cases) {
    StartBed bed;
    bed.Set(tokens::kN1, c.n1);
    bed.Set(tokens::kN2, c.n2);
    bed.SelectorRight();
    bed.Update();
    ASSERT_EQ(bed.host.events.size(), 1u);
    // The first step tells the outcome: a running engine 1 is passed over with the "next" event,
    // any other gets its starter.
    EXPECT_EQ(bed.host.events[0].id, c.running ? events::kStartSequenceNext : events::kEngine1Starter) << c.n1 << " " << c.n2;
  }
}

TEST(EngineStarters, TheSequenceRunsOnEveryCallAndIgnoresTheSelector) {
  StartBed bed;
  bed.SelectorRight();
  bed.host.Service("Engine Starters", 99);  // any service code runs a step
  bed.host.Service("Engine Starters", 99);
  EXPECT_EQ(bed.EventCount(events::kEngine1Starter), 2) << "engine 1's starter on each call while it is not running";
  bed.SelectorLeft();
  bed.SelectorLeft();
  bed.Update();
  EXPECT_EQ(bed.Selector(), 0) << "at CRANK";
  EXPECT_EQ(bed.EventCount(events::kEngine1Starter), 3) << "turning away does not stop the sequence";
  // N2 of 30 makes every engine count as running, so the four calls that follow walk through to
  // the end although the selector stands at CRANK.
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
  // Three clicks to the right go from CRANK to NORM to IGN/START and then stay there; the surplus
  // click must not add a second step to the one update.
  EXPECT_EQ(bed.EventCount(events::kEngine1Starter), 1) << "one sequence, started once";
}

TEST(EngineStarters, MasterClickSendsOnOrOffFromTheSwitchState) {
  // A state of 0.5 is sent "off": whatever lies above 0 counts as on, not just 1.
  struct Case {
    int engine;
    double state;
    uint32_t event;
  } cases[] = {{0, 0, events::kEngine1MasterOn}, {0, 0.5, events::kEngine1MasterOff}, {1, 0, events::kEngine2MasterOn}, {1, 1, events::kEngine2MasterOff},
               {2, 0, events::kEngine3MasterOn}, {2, 1, events::kEngine3MasterOff}, {3, 0, events::kEngine4MasterOn}, {3, 1, events::kEngine4MasterOff}};
  for (const Case& c : cases) {
    StartBed bed;
    const uint32_t token = tokens::EngineToken(tokens::kEngineMaster, c.engine);
    bed.Set(token, c.state);
    bed.Master(c.engine);
    ASSERT_EQ(bed.host.events.size(), 1u);
    EXPECT_EQ(bed.host.events[0].id, c.event) << "engine " << c.engine + 1 << " at " << c.state;
    // The host acts on the event during the click, so the variable has its new value before any
    // update; the picture is checked only after one.
    EXPECT_EQ(bed.Get(token), c.event == events::kEngine1MasterOn || c.event == events::kEngine2MasterOn || c.event == events::kEngine3MasterOn || c.event == events::kEngine4MasterOn ? 1 : 0);
    bed.Update();
    EXPECT_EQ(bed.View("Engine Starters", "master " + std::to_string(c.engine + 1)).picture, bed.Get(token) > 0 ? 1 : 0);
  }
}

TEST(EngineStarters, AnEngineDoesNotStartWhileItsMasterIsOff) {
  StartBed bed;
  bed.SelectorRight();
  // Ten seconds at 18 updates a second make 180 calls, hence 180 starter events, one for each
  // call. N2 stays at 0, so the sequence never leaves engine 1.
  bed.Update(18 * 10);
  EXPECT_EQ(bed.EventCount(events::kEngine1Starter), 180);
  EXPECT_EQ(bed.Get(tokens::kN2), 0.0);
  EXPECT_EQ(bed.EventCount(events::kEngine2Starter), 0) << "still on engine 1";
}

// With the host's engines the sequence starts all four in turn; each spools
// up over a few seconds.
TEST(EngineStarters, StartsTheFourEnginesOneAfterTheOther) {
  StartBed bed;
  // The selector may be turned before the masters are on, because the click itself sends no
  // starter event: the first one comes with the first update, after the four master events.
  bed.SelectorRight();
  for (int e = 0; e < 4; ++e) bed.Master(e);
  bed.Update(18 * 3);
  EXPECT_GT(bed.Get(tokens::kN2), 21.0) << "engine 1 past 21 % within 3 s";
  EXPECT_LT(bed.Get(tokens::kN2), 59.0) << "and still spooling up";
  bed.Update(18 * 12);
  const std::vector<uint32_t> ids = bed.Events();
  const std::vector<uint32_t> order = {events::kEngine1MasterOn, events::kEngine2MasterOn, events::kEngine3MasterOn, events::kEngine4MasterOn, events::kEngine1Starter, events::kStartSequenceNext, events::kEngine2Starter, events::kStartSequenceNext, events::kEngine3Starter, events::kStartSequenceLast, events::kEngine4Starter};
  // Runs of the same id are folded into one, since the number of starter calls depends on how fast
  // an engine spools up. What remains is the order of the steps.
  std::vector<uint32_t> seen;
  for (uint32_t id : ids) {
    if (seen.empty() || seen.back() != id) seen.push_back(id);
  }
  EXPECT_EQ(seen, order);
  EXPECT_EQ(bed.Selector(), 1);
  for (int e = 0; e < 4; ++e) {
    // At idle N1 is only about 20, far below 60, so here it is N2 passing 21 that moves the
    // sequence on.
    EXPECT_NEAR(bed.Get(kN2[e]), 60.0, 0.5) << "engine " << e + 1 << " at idle";
    EXPECT_NEAR(bed.Get(kN1[e]), 20.0, 0.5);
    EXPECT_GT(bed.Get(tokens::EngineToken(tokens::kEgt, e)), 1000.0) << "EGT (Rankine) well up from ambient (519)";
    EXPECT_GT(bed.Get(tokens::EngineToken(tokens::kFuelFlow, e)), 500.0) << "fuel flow";
  }
  bed.Master(0);
  bed.Update(18 * 15);
  EXPECT_EQ(bed.Get(tokens::kN2), 0.0) << "master off spools the engine down";
  EXPECT_EQ(bed.Get(tokens::kFuelFlow), 0.0);
}

TEST(EngineStarters, ChimesAtTheEndAndClicksOnlyWhenTheSelectorMoves) {
  StartBed bed;
  PlaceSoundOwner(bed);
  for (uint32_t t : kN1) bed.Set(t, 60);
  bed.SelectorLeft();
  bed.SelectorLeft();  // at CRANK already: no sound
  // The sound counts add up: one move to CRANK, then two moves up to IGN/START make three, and the
  // clicks against either end add none.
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
  ElementHeader* background = bed.View("Engine Starters", "background").element;
  // True when the gauge cleared the drawn mark during the update, which is how it asks for the
  // element to be drawn again. The mark must be set anew before each call, or a cleared flag left
  // from the last one would pass.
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
