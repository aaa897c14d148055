// The pedestal's levers driven as the simulator drives them: "Throttle",
// "Flaps" and "Spoilers".
#include <set>
#include <string>
#include <vector>

#include "pedestal_bed.h"

namespace {
using namespace tokens;

// ---- Throttle ---------------------------------------------------------------

TEST(Throttle, ReverseTravelIsScaledByTheParameterAndForwardIsNot) {
  // The factor is the number at the start of the parameter, so " 1.5x" gives 1.5 and a lever at
  // -1.0 shows -1.5. With no parameter, or with text that gives no usable number, "nan" included,
  // the factor is 1. Zero and forward positions are shown unscaled.
  struct Case {
    std::optional<std::string> parameter;
    double lever;
    double shown;
  } cases[] = {
      {std::nullopt, -0.25, -0.25}, {"2", -0.25, -0.5},  {"2", 0.5, 0.5},     {"2", 0.0, 0.0},
      {" 1.5x", -1.0, -1.5},        {"", -0.25, -0.25},  {"none", -0.25, -0.25}, {"nan", -0.25, -0.25},
  };
  for (const Case& c : cases) {
    TestBed bed;
    bed.Place("Throttle", c.parameter);
    // The plain token is the first engine's lever; EngineToken gives those of the other three.
    for (uint32_t t : {kThrottleLever, EngineToken(kThrottleLever, 1), EngineToken(kThrottleLever, 2), EngineToken(kThrottleLever, 3)}) bed.Set(t, c.lever);
    bed.Update();
    for (const char* lever : {"lever 1", "lever 2", "lever 3", "lever 4"})
      EXPECT_DOUBLE_EQ(bed.View("Throttle", lever).value_y, c.shown) << c.parameter.value_or("(none)") << " " << c.lever;
  }
}

TEST(Throttle, ReinstallReadsTheParameterAgain) {
  TestBed bed;
  bed.Place("Throttle", "2");
  // Placed again without a parameter, the gauge goes back to factor 1: the lever shows -0.25,
  // where the earlier factor of 2 would give -0.5.
  bed.Place("Throttle");
  bed.Set(kThrottleLever, -0.25);
  bed.Update();
  EXPECT_DOUBLE_EQ(bed.View("Throttle", "lever 1").value_y, -0.25) << "the last install's factor serves every copy";
}

TEST(Throttle, TrimScalesAndWheelsFollowThePitchTrim) {
  TestBed bed;
  bed.Place("Throttle");
  // The scales move by -50 times the trim and the wheels by -80 times: 0.262 gives -13.1 and
  // -20.96.
  bed.Set(kPitchTrim, 0.262);
  bed.Update();
  EXPECT_NEAR(bed.View("Throttle", "left trim scale").value_y, -13.1, 1e-9);
  EXPECT_NEAR(bed.View("Throttle", "right trim scale").value_y, -13.1, 1e-9);
  EXPECT_NEAR(bed.View("Throttle", "left trim wheel").value_y, -20.96, 1e-9);
  EXPECT_NEAR(bed.View("Throttle", "right trim wheel").value_y, -20.96, 1e-9);
}

TEST(Throttle, OnlyTheBackgroundAndTrimScalesFollowThePanelLighting) {
  TestBed bed;
  bed.Place("Page Keys");
  bed.Place("Throttle");
  bed.host.Click("Page Keys", 30, 30);
  bed.Update();
  const std::set<std::string> lit = {"background", "left trim scale", "right trim scale"};
  // Walks every element of the gauge, so one added later must have a name and, if it follows the
  // lighting, an entry in the set above.
  for (const ElementView& view : bed.host.Find("Throttle")->views) {
    const ElementName* name = ElementNameOf("Throttle", *view.element);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ((view.element->flags & DRAW_LIT) != 0, lit.count(name->name) > 0) << name->name;
  }
  EXPECT_FALSE(bed.host.Click("Throttle", 60, 90)) << "display only";
}

TEST(Throttle, LeversFollowTheFlight) {
  TestBed bed;
  bed.Place("Throttle");
  // The levers are not set by hand here: the speed target drives them, forward for 160 and into
  // reverse when the target drops to 0.
  SetAircraftTarget(bed.host.sim().aircraft, "ias", 160);
  bed.Update(18 * 20);
  EXPECT_DOUBLE_EQ(bed.Get(kThrottleLever), 1.0) << "take-off thrust on the ground";
  EXPECT_NEAR(bed.Get(kN1), 0.0, 1e-9) << "the levers move whether or not the engines run";
  SetAircraftTarget(bed.host.sim().aircraft, "ias", 0);
  bed.Update(18 * 4);
  // Reads the fourth engine's lever, so the reverse is seen to reach past the first one.
  EXPECT_LT(bed.Get(EngineToken(kThrottleLever, 3)), 0.0) << "reverse on the landing roll";
  EXPECT_EQ(bed.Get(kReverser), 1.0) << "reverser deployed";
}

// ---- Flaps -------------------------------------------------------------------

struct FlapsBed : TestBed {
  FlapsBed() { Place("Flaps"); }
  // A click in the upper part sends the decrease event, one in the lower part the increase event.
  void Above() { host.Click("Flaps", 40, 20); }
  void Below() { host.Click("Flaps", 40, 80); }
};

TEST(Flaps, ClicksStepTheFlapsUntilTheEnds) {
  // The end stops are exactly 0 and 16384: at either one the click towards it sends nothing, while
  // 16383.9 still takes a step both ways.
  struct Case {
    double handle;
    int up_events, down_events;
  } cases[] = {{0, 0, 1}, {16384, 1, 0}, {8192, 1, 1}, {16383.9, 1, 1}};
  // A fresh lever for each click: where the host carries the events out,
  // the first click moves the handle.
  for (const Case& c : cases) {
    FlapsBed up;
    up.Set(kFlapHandle, c.handle);
    up.Above();
    EXPECT_EQ(up.EventCount(events::kFlapsDecr), c.up_events) << c.handle;
    EXPECT_EQ(up.EventCount(events::kFlapsIncr), 0) << c.handle;
    FlapsBed down;
    down.Set(kFlapHandle, c.handle);
    down.Below();
    EXPECT_EQ(down.EventCount(events::kFlapsIncr), c.down_events) << c.handle;
    EXPECT_EQ(down.EventCount(events::kFlapsDecr), 0) << c.handle;
  }
}

// Without an E/WD the detent cells keep their load value 0: the lever shows
// the host's handle as it is.
TEST(Flaps, WithoutTheSteppedSchemeTheLeverShowsTheHandleAsItIs) {
  // The third value, 6553.6, is not a whole number; it too must come through without rounding.
  for (double handle : {0.0, 8192.0, 2 * 16384.0 / 5, 16384.0}) {
    FlapsBed bed;
    bed.Set(kFlapHandle, handle);
    bed.Update();
    EXPECT_DOUBLE_EQ(bed.View("Flaps", "lever").value_y, handle);
  }
}

TEST(Flaps, ClicksPlayTheLeverSoundOnlyWhenTheyMoveIt) {
  FlapsBed bed;
  PlaceSoundOwner(bed);
  bed.Set(kFlapHandle, 0);
  // The handle is at the upper stop, so this click sends no event and makes no sound; the click
  // below moves it and is heard.
  bed.Above();
  EXPECT_EQ(bed.SoundCount("SND_SET_FLAP"), 0);
  bed.Below();
  EXPECT_EQ(bed.SoundCount("SND_SET_FLAP"), 1);
}

// ---- Spoilers ------------------------------------------------------------------

struct SpoilersBed : TestBed {
  SpoilersBed() { Place("Spoilers"); }
  void Above() { host.Click("Spoilers", 40, 20); }
  void Below() { host.Click("Spoilers", 40, 80); }
  // The handle values the set events carried.
  std::vector<uint32_t> Steps() {
    std::vector<uint32_t> values;
    // Keeps the order of sending and skips the arm events, so the list can stay empty although
    // clicks did send something.
    for (const EventLogEntry& e : host.events) {
      if (e.id == events::kSpoilersSet) values.push_back(e.value);
    }
    return values;
  }
};

TEST(Spoilers, LeverStepsThroughTheTableBothWays) {
  SpoilersBed bed;
  // Five clicks but four steps: the handle is at 16383 after the fourth, and the fifth sends
  // nothing.
  for (int i = 0; i < 5; ++i) bed.Below();
  EXPECT_EQ(bed.Steps(), (std::vector<uint32_t>{8283, 10983, 13683, 16383})) << "nothing past 16383";
  EXPECT_EQ(bed.Get(kSpoilerHandle), 16383);
  // Without this the list would still begin with the four steps down.
  bed.host.events.clear();
  for (int i = 0; i < 4; ++i) bed.Above();
  EXPECT_EQ(bed.Steps(), (std::vector<uint32_t>{13683, 10983, 8283, 0}));
  bed.Above();
  EXPECT_EQ(bed.EventCount(events::kSpoilersArmOn), 1) << "from RET the next click above arms";
  bed.Update(18 * 2);
  EXPECT_EQ(bed.Get(kSpoilerLeft), 0.0) << "the surfaces followed the handle back";
}

TEST(Spoilers, HandleOffTheStepGridStaysWithinItsTravel) {
  // Between stops a click moves the handle by 2700, held within 0 and 16383: 5000 goes up to 2300,
  // 1000 to 0, and 15000 goes down to 16383, not 17700. From 8283 a click above goes straight to
  // 0, not to 5583.
  struct Case {
    double handle;
    bool above;
    uint32_t sent;
  } cases[] = {{1000, true, 0}, {5000, true, 2300}, {8283, true, 0}, {15000, false, 16383}, {16382.5, false, 16383}};
  for (const Case& c : cases) {
    SpoilersBed bed;
    bed.Set(kSpoilerHandle, c.handle);
    c.above ? bed.Above() : bed.Below();
    EXPECT_EQ(bed.Steps(), std::vector<uint32_t>{c.sent}) << c.handle;
  }
}

TEST(Spoilers, ArmedLeverStandsInTheArmedSlotAndTheNextClickBelowDisarms) {
  SpoilersBed bed;
  bed.Update();
  EXPECT_DOUBLE_EQ(bed.View("Spoilers", "lever").value_y, 0.0);
  // The handle is already at 0, so this click sends the arm event instead of a step.
  bed.Above();
  EXPECT_EQ(bed.Get(kSpoilersArmed), 1.0);
  bed.Update();
  EXPECT_DOUBLE_EQ(bed.View("Spoilers", "lever").value_y, -3900.15600624025) << "10 pixels above RET";
  bed.Above();
  EXPECT_EQ(bed.EventCount(events::kSpoilersArmOn), 2) << "armed: a click above arms again";
  // Disarming uses up this click: the handle stays at 0, and the step to 8283 would need another
  // one.
  bed.Below();
  EXPECT_EQ(bed.EventCount(events::kSpoilersArmOff), 1);
  EXPECT_TRUE(bed.Steps().empty()) << "disarming is not a step";
  EXPECT_EQ(bed.Get(kSpoilersArmed), 0.0);
}

TEST(Spoilers, GroundSpoilersDeployAfterTouchdownAboveSixtyKnots) {
  // Sixty knots are about 30.867 m/s, so 30.87 deploys and 30.86 does not. The ground and armed
  // values must be exactly 1: 2 and 0.5 do not count.
  struct Case {
    double on_ground, armed, ground_speed;
    int per_call;
  } cases[] = {{1, 1, 30.87, 1}, {1, 1, 30.86, 0}, {0, 1, 70, 0}, {1, 0, 70, 0}, {1, 0.5, 70, 0}, {2, 1, 70, 0}};
  for (const Case& c : cases) {
    SpoilersBed bed;
    bed.Set(kOnGround, c.on_ground);
    bed.Set(kSpoilersArmed, c.armed);
    bed.Set(kGroundSpeed, c.ground_speed);
    bed.Update(3);
    // Called directly, this is the fourth call after the three updates. The rule sends its event
    // on each call while it holds, hence 4 * per_call.
    bed.host.Service("Spoilers", 99);
    EXPECT_EQ(bed.EventCount(events::kSpoilersOn), 4 * c.per_call) << c.on_ground << " " << c.armed << " " << c.ground_speed;
  }
  SpoilersBed bed;
  bed.Set(kOnGround, 1);
  bed.Set(kSpoilersArmed, 1);
  bed.Set(kGroundSpeed, 40);
  bed.Update();
  EXPECT_EQ(bed.Get(kSpoilerHandle), 16383) << "the host extends them";
}

TEST(Spoilers, StepsPlayTheLeverSoundAndTheEndStopIsSilent) {
  SpoilersBed bed;
  PlaceSoundOwner(bed);
  bed.Set(kSpoilerHandle, 16383);
  // The handle is already at the lower stop, so nothing moves and nothing is heard; each of the
  // two clicks above is a step with its own sound.
  bed.Below();
  EXPECT_EQ(bed.SoundCount("SND_SET_FLAP"), 0);
  bed.Above();
  bed.Above();
  EXPECT_EQ(bed.SoundCount("SND_SET_FLAP"), 2);
}
}  // namespace
