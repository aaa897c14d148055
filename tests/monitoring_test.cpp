// The monitoring evaluation: the take-off detection, each rule's condition
// edge with its light, the flight-phase steps and the checklists, read from
// what the E/WD and the master lights show.
#include <algorithm>
#include <functional>

#include "ewd_bed.h"

namespace {
using namespace tokens;

using namespace ewd;

// The positions at which the flap conditions change. The tests use them exactly and slightly
// above, because the comparisons are strict: a roll at step 2 or step 4 exactly still gives
// CONFIG, while 8000, between the two, does not.
constexpr double kFlapStep1 = 3271.800048828125;
constexpr double kFlapStep2 = 6548.60009765625;
constexpr double kFlapStep4 = 13102.2001953125;

// One simulator variable and the value it is given before an evaluation.
struct Pin {
  uint32_t token;
  double value;
};

// The list is compared whole, so a case also fails on a message too many. The lights are compared
// as 0 or 1, apart from the text, since the same text can come with or without a light: an engine
// off lights the warning in flight but not on the ground.
struct RuleCase {
  const char* name;
  bool in_flight;
  std::vector<Pin> pins;
  std::vector<std::string> listed;   // the left lines, top down
  int warn;
  int caution;
};

// Each case on a fresh module, past the power-up screen, looked at on the
// first update after its condition was set.
void Check(const RuleCase& c) {
  // A new bed for each case keeps messages, lights and the flight phase of one case out of the
  // next.
  EwdBed bed;
  if (c.in_flight) bed.InFlight();
  bed.PowerUp();
  // If something is listed already, the pins could not be held responsible for what follows. The
  // ASSERT leaves this function alone, so the remaining cases still run.
  ASSERT_EQ(bed.ListedMessages(), std::vector<std::string>{}) << c.name << ": a quiet start";
  for (const Pin& p : c.pins) bed.Set(p.token, p.value);
  // All pins are set before this single update, so a case sees their combined effect and not the
  // order in which they were set.
  bed.Update();
  EXPECT_EQ(bed.ListedMessages(), c.listed) << c.name;
  EXPECT_EQ(bed.Warn(), c.warn) << c.name;
  EXPECT_EQ(bed.Caution(), c.caution) << c.name;
}

// Most limits are tried from both sides: 250 kt leaves the locked gear as a memo, 250.5 kt turns
// it into a warning. Cases that need more than 250 kt for the gear also set 12000 ft, which keeps
// HIGH AIRSPEED, a message for below 10000 ft, out of the list.
TEST(MonitoringRules, EachConditionHasItsEdge) {
  // The fuel cases empty both wing tanks so that the centre quantity alone decides. One unit
  // weighs about 3.04 kg: 986.52 gives 2999 kg, 986.85 gives 3000 kg and 328.62 gives 999 kg.
  // Engine indices count from 0, so EngineToken(kN1, 3) brings up ENGINE 4 OFF. The last case sets
  // the airspeed after the spoilers and still expects HIGH AIRSPEED above SPOILERS ARMED.
  const RuleCase cases[] = {
      // The stall (a warning) shows the list in place of the take-off checklist.
      {"CONFIG: flaps at step 2 in a roll", false,
       {{kGroundSpeed, 31}, {EngineToken(kThrottleLever, 1), 0.95}, {kFlapPosition, kFlapStep2}, {kStall, 1}}, {"STALL", "CONFIG"}, 1, 1},
      {"CONFIG: flaps for take-off, trim 0.02", false,
       {{kGroundSpeed, 31}, {EngineToken(kThrottleLever, 1), 0.95}, {kFlapPosition, 8000}, {kPitchTrim, 0.02}, {kStall, 1}}, {"STALL"}, 1, 0},
      {"CONFIG: trim -0.04", false,
       {{kGroundSpeed, 31}, {EngineToken(kThrottleLever, 1), 0.95}, {kFlapPosition, 8000}, {kPitchTrim, -0.04}, {kStall, 1}}, {"STALL", "CONFIG"}, 1, 1},
      {"CONFIG: flaps at step 4", false,
       {{kGroundSpeed, 31}, {kThrottleLever, 0.95}, {kFlapPosition, kFlapStep4}, {kStall, 1}}, {"STALL", "CONFIG"}, 1, 1},
      {"CONFIG: flap limit 230 kt exceeded", true, {{kFlapPosition, kFlapStep1 + 0.01}, {kIndicatedAirspeed, 231}}, {"CONFIG"}, 0, 1},
      {"CONFIG: flap limit 230 kt met", true, {{kFlapPosition, kFlapStep1 + 0.01}, {kIndicatedAirspeed, 230}}, {}, 0, 0},
      {"CONFIG: full flaps above 177 kt", true, {{kFlapPosition, 16384}, {kIndicatedAirspeed, 178}}, {"CONFIG"}, 0, 1},
      {"HIGH AIRSPEED below 10000 ft", true, {{kIndicatedAirspeed, 251}, {kIndicatedAltitude, 9999}}, {"HIGH AIRSPEED"}, 0, 0},
      {"HIGH AIRSPEED at 10000 ft", true, {{kIndicatedAirspeed, 251}, {kIndicatedAltitude, 10000}}, {}, 0, 0},
      {"fuel 2999 kg", false, {{kFuelCentre, 986.52}, {kFuelLeft, 0}, {kFuelRight, 0}}, {"UNSUFFICENT FUEL"}, 0, 1},
      {"fuel 3000 kg", false, {{kFuelCentre, 986.85}, {kFuelLeft, 0}, {kFuelRight, 0}}, {}, 0, 0},
      {"fuel 999 kg", false, {{kFuelCentre, 328.62}, {kFuelLeft, 0}, {kFuelRight, 0}}, {"LOW FUEL"}, 1, 0},
      {"engine off on the ground", false, {{kN1, 9.9}}, {"ENGINE 1 OFF"}, 0, 0},
      {"engine off in flight", true, {{EngineToken(kN1, 3), 9.9}}, {"ENGINE 4 OFF"}, 1, 0},
      {"engine at 10 %", true, {{EngineToken(kN1, 3), 10.0}}, {}, 0, 0},
      {"50 m/s on the ground", false, {{kGroundSpeed, 50}}, {"HIGH GROUND SPEED"}, 0, 0},
      {"15.43 m/s on the ground", false, {{kGroundSpeed, 15.43}}, {}, 0, 0},
      {"100.32 m/s on the ground", false, {{kGroundSpeed, 100.32}}, {}, 0, 0},
      {"100.33 m/s on the ground", false, {{kGroundSpeed, 100.33}}, {"MAX TIRES SPEED"}, 1, 0},
      {"100.33 m/s in flight", true, {{kGroundSpeed, 100.33}}, {}, 0, 0},
      {"stall margin below the threshold", true, {{kStallMargin, 24999.99}}, {"STALL WARNING"}, 0, 1},
      {"stall margin at the threshold", true, {{kStallMargin, 25000}}, {}, 0, 0},
      {"stall", true, {{kStall, 1}}, {"STALL"}, 1, 0},
      {"overspeed", true, {{kOverspeed, 1}}, {"OVERSPEED"}, 1, 0},
      {"gear locked", false, {{kGearCentre, 16383}, {kGearLeft, 16383}, {kGearRight, 16383}}, {"GEAR DOWN LOCKED"}, 0, 0},
      {"gear not quite locked", false, {{kGearCentre, 16383}, {kGearLeft, 16383}, {kGearRight, 16382}}, {}, 0, 0},
      {"gear down above 250 kt", true, {{kGearCentre, 16383}, {kGearLeft, 16383}, {kGearRight, 16383}, {kIndicatedAirspeed, 250.5}, {kIndicatedAltitude, 12000}},
       {"GEAR DOWN"}, 1, 0},
      {"one leg out above 250 kt", true, {{kGearLeft, 1}, {kIndicatedAirspeed, 251}, {kIndicatedAltitude, 12000}}, {"GEAR DOWN"}, 1, 0},
      {"gear down at 250 kt", true, {{kGearCentre, 16383}, {kGearLeft, 16383}, {kGearRight, 16383}, {kIndicatedAirspeed, 250}},
       {"GEAR DOWN LOCKED"}, 0, 0},
      {"spoilers armed", false, {{kSpoilersArmed, 1}}, {"SPOILERS ARMED"}, 0, 0},
      {"priorities order the list", true, {{kOverspeed, 1}, {kStallMargin, 100}, {kSpoilersArmed, 1}, {kIndicatedAirspeed, 260}, {kIndicatedAltitude, 5000}},
       {"OVERSPEED", "STALL WARNING", "HIGH AIRSPEED", "SPOILERS ARMED"}, 1, 1},
  };
  for (const RuleCase& c : cases) Check(c);
}

// Sixty knots are about 30.87 m/s, so 30.86 is no roll and 31.0 is. One lever above 0.9 is enough,
// whichever it is: 0.5 with 0.95 counts, 0.9 with 0.9 does not.
TEST(MonitoringRules, TakeoffRollNeedsSixtyKnotsOnTheGroundAndALeverUp) {
  struct Case {
    double ground_speed, lever1, lever2, on_ground;
    bool roll;
  } cases[] = {
      {31.0, 0.5, 0.95, 1, true}, {30.86, 0.5, 0.95, 1, false}, {31.0, 0.9, 0.9, 1, false},
      {31.0, 0.91, 0.0, 1, true}, {31.0, 0.95, 0.95, 0, false},
  };
  for (const Case& c : cases) {
    EwdBed bed;
    // The ground state is set by hand because it is part of the case.
    bed.Set(kOnGround, c.on_ground);
    // A margin well above 25000 keeps STALL WARNING away.
    bed.Set(kStallMargin, 65535);
    // Five feet is still within the ten feet up to which the take-off checklist stays, so the
    // airborne case is not decided by that height limit.
    bed.Set(kHeightAboveGround, c.on_ground != 0 ? 0.0 : 5.0);
    bed.PowerUp();
    bed.Set(kGroundSpeed, c.ground_speed);
    bed.Set(kThrottleLever, c.lever1);
    bed.Set(EngineToken(kThrottleLever, 1), c.lever2);
    bed.Update();
    // The roll shows in two places, the thrust mode and the heading of the checklist, and both
    // must agree with the case, also when there is no roll.
    EXPECT_EQ(bed.Text("E/WD", kThrustMode) == "TOGA", c.roll) << c.ground_speed << " " << c.lever1;
    EXPECT_EQ(bed.Text("E/WD", MessageLine(0)) == "TO CHECKLIST", c.roll) << c.ground_speed;
  }
}

// Both limits are strict on the quiet side: a brake value of 32766 and a spoiler value of 10 show
// nothing, 32767 and 10.5 do. The two memos have their own places, 4 and 3, and an ended condition
// must leave its place empty.
TEST(MonitoringRules, MemosFollowTheirConditions) {
  EwdBed bed;
  bed.PowerUp();
  bed.Set(kParkingBrake, 32766);
  bed.Set(kSpoilerRight, 10);
  bed.Update();
  EXPECT_EQ(bed.Memo(4), "");
  EXPECT_EQ(bed.Memo(3), "");
  bed.Set(kParkingBrake, 32767);
  bed.Set(kSpoilerRight, 10.5);
  bed.Update();
  EXPECT_EQ(bed.Memo(4), "PRK BRK");
  EXPECT_EQ(bed.Memo(3), "SPEED BRK");
  bed.Set(kParkingBrake, 0);
  bed.Set(kSpoilerRight, 0);
  bed.Update();
  EXPECT_EQ(bed.Memo(4), "");
  EXPECT_EQ(bed.Memo(3), "");
}

// Conditions that start, last and end: the text is posted once, stays while
// the condition lasts and goes in the evaluation in which it ends.
TEST(MonitoringRules, TextsStayWhileTheirConditionsLastAndGoWhenTheyEnd) {
  // The off pins change one value and leave the others standing, so the end is brought about by
  // that value alone: full flaps at 200 kt are quiet again at 170 kt because the limit is 177 kt,
  // and 260 kt is allowed once the altitude is 10500 ft.
  struct Case {
    const char* text;
    std::vector<Pin> on, off;
  } cases[] = {
      {"CONFIG", {{kFlapPosition, 16384}, {kIndicatedAirspeed, 200}}, {{kIndicatedAirspeed, 170}}},
      {"HIGH AIRSPEED", {{kIndicatedAirspeed, 260}, {kIndicatedAltitude, 5000}}, {{kIndicatedAltitude, 10500}}},
      {"OVERSPEED", {{kOverspeed, 1}}, {{kOverspeed, 0}}},
      {"ENGINE 2 OFF", {{EngineToken(kN1, 1), 0}}, {{EngineToken(kN1, 1), 30}}},
  };
  for (const Case& c : cases) {
    EwdBed bed;
    bed.InFlight();
    bed.PowerUp();
    for (const Pin& p : c.on) bed.Set(p.token, p.value);
    // Ten evaluations with the condition unchanged. Comparing with a list of exactly one text
    // catches a message that is posted a second time as well as one that drops out.
    for (int i = 0; i < 5; ++i) {
      bed.Update();
      bed.host.Service("E/WD", SVC_INIT);  // extra evaluations
      EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{c.text}) << c.text << " update " << i;
    }
    for (const Pin& p : c.off) bed.Set(p.token, p.value);
    bed.Update();
    EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{}) << c.text << " after its end";
  }
}

// The two fuel messages exclude each other, and the way back takes two evaluations: the first
// withdraws LOW FUEL, the next posts UNSUFFICENT FUEL.
TEST(MonitoringRules, LowFuelReplacesUnsufficientFuelAndGivesWayAgain) {
  EwdBed bed;
  bed.Set(kFuelLeft, 0);
  bed.Set(kFuelRight, 0);
  // Set ahead of the power-up, so the message is already there when the screen appears.
  bed.Set(kFuelCentre, 986.52);  // 2999 kg
  bed.PowerUp();
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{"UNSUFFICENT FUEL"});
  EXPECT_EQ(bed.MessageColour(0), kAmber);
  bed.Set(kFuelCentre, 328.62);  // 999 kg
  bed.Update();
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{"LOW FUEL"});
  // The lights change over with the text: the lower limit puts out the caution and lights the
  // warning.
  EXPECT_EQ(bed.Caution(), 0);
  EXPECT_EQ(bed.Warn(), 1);
  bed.Update(3);
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{"LOW FUEL"}) << "not posted again below LOW FUEL";
  // At about 3.04 kg a unit, 500 lies above the LOW FUEL range and below 3000 kg, so only the
  // milder condition is left.
  bed.Set(kFuelCentre, 500);  // 1520 kg
  bed.Update();
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{}) << "LOW FUEL withdrawn first";
  // The caution is back one evaluation before its text, so light and list may not be assumed to
  // change together here.
  EXPECT_EQ(bed.Caution(), 1);
  bed.Update();
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{"UNSUFFICENT FUEL"});
}

// The margin stays low throughout the stall, so the caution condition lasts although its text
// gives way to STALL. The light therefore must not be derived from what is listed.
TEST(MonitoringRules, StallReplacesStallWarningAndTheCautionStays) {
  EwdBed bed;
  bed.InFlight();
  bed.PowerUp();
  bed.Set(kStallMargin, 24999);
  bed.Update();
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{"STALL WARNING"});
  EXPECT_EQ(bed.Caution(), 1);
  bed.Set(kStall, 1);
  bed.Update();
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{"STALL"});
  EXPECT_EQ(bed.Caution(), 1);
  EXPECT_EQ(bed.Warn(), 1);
  bed.Set(kStall, 0);
  bed.Update();
  // As with the fuel, the list is empty for one evaluation between the stronger text going and the
  // weaker one returning.
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{});
  bed.Update();
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{"STALL WARNING"});
  // Above the 25000 limit the condition itself ends, and now text and caution go together.
  bed.Set(kStallMargin, 30000);
  bed.Update();
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{});
  EXPECT_EQ(bed.Caution(), 0);
}

TEST(MonitoringRules, GearDownWithdrawsGearDownLockedInEveryEvaluation) {
  EwdBed bed;
  bed.InFlight();
  // High enough that 260 kt later brings no HIGH AIRSPEED into the list.
  bed.Set(kIndicatedAltitude, 12000);
  for (uint32_t leg : {kGearCentre, kGearLeft, kGearRight}) bed.Set(leg, 16383);
  bed.PowerUp();
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{"GEAR DOWN LOCKED"});
  bed.Set(kIndicatedAirspeed, 260);
  // Each pass evaluates twice, by an update and by a service call. The legs stay locked all the
  // while, so the memo's own condition holds and it would show up again if an evaluation failed to
  // withdraw it.
  for (int i = 0; i < 3; ++i) {
    bed.Update();
    bed.host.Service("E/WD", SVC_UPDATE);
    EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{"GEAR DOWN"});
  }
  bed.Set(kIndicatedAirspeed, 240);
  bed.Update();
  // Here the memo is back in the same update in which the warning goes, without the empty
  // evaluation seen with fuel and stall.
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{"GEAR DOWN LOCKED"});
}

TEST(MonitoringRules, SignsPostTheirMemosOnTheNextEvaluation) {
  EwdBed bed;
  // The switches belong to a gauge of their own, which has to be on the panel before it can be
  // clicked.
  bed.Place("Signs");
  bed.PowerUp();
  bed.host.Click("Signs", 20, 12);
  // A click changes the switch but not the list; the message waits for the next evaluation.
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{});
  bed.Update();
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{"SEAT BELT"});
  EXPECT_EQ(bed.MessageColour(0), kGreen);
  bed.host.Click("Signs", 70, 12);
  bed.Update();
  EXPECT_EQ(bed.ListedMessages(), (std::vector<std::string>{"SEAT BELT", "NO SMOKING"}));
  // The same spot works as a toggle: the second click withdraws SEAT BELT and leaves the other
  // sign's memo alone.
  bed.host.Click("Signs", 20, 12);
  bed.Update();
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{"NO SMOKING"});
}

// Whatever service codes the host sends and however often, the result of an
// evaluation stays that of the aircraft's state.
TEST(MonitoringEvaluation, GivesTheSameResultHoweverOftenItRuns) {
  // Runs the same steps with a chosen number of additional service rounds between setting the
  // values and the update. Each step yields one line, so two runs can be compared as lists of
  // strings.
  auto run = [](int extra) {
    EwdBed bed;
    bed.InFlight();
    bed.PowerUp();
    std::vector<std::string> seen;
    // Values persist from step to step: the spoilers and the parking brake set in the first still
    // show in the fourth.
    const std::vector<std::vector<Pin>> steps = {
        {{kIndicatedAirspeed, 150}, {kIndicatedAltitude, 3000}, {kSpoilersArmed, 1}, {kParkingBrake, 32767}},
        {{kOverspeed, 1}, {kStallMargin, 20000}, {kN1, 0}},
        {{kIndicatedAirspeed, 260}, {kGearCentre, 16383}, {kGearLeft, 16383}, {kGearRight, 16383}},
        {{kOverspeed, 0}, {kIndicatedAirspeed, 150}, {kN1, 50}, {kFlapHandle, 3276.8}},
        {{kGearCentre, 0}, {kGearLeft, 0}, {kGearRight, 0}},
    };
    for (const std::vector<Pin>& step : steps) {
      for (const Pin& p : step) bed.Set(p.token, p.value);
      for (int i = 0; i < extra; ++i) {
        // The codes include 99 and SVC_KILL, after which the bed goes on as before. The casts give
        // the braced list a single element type, without which the loop would not compile.
        for (int32_t code : {int32_t{SVC_UPDATE}, int32_t{SVC_INIT}, int32_t{99}, int32_t{SVC_KILL}}) bed.host.Service("E/WD", code);
      }
      bed.Update();
      // Message lines, then the five memos, then the warning and caution digits, then the number
      // of flap events so far. The event count is what exposes an action repeated by additional
      // evaluations, since the screen would look the same.
      std::string line;
      for (const std::string& text : bed.MessageLines()) line += text + "|";
      for (int n = 0; n < 5; ++n) line += bed.Memo(n) + "|";
      line += std::to_string(bed.Warn()) + std::to_string(bed.Caution());
      line += "|" + std::to_string(bed.EventCount(events::kFlaps2));
      seen.push_back(line);
    }
    return seen;
  };
  const std::vector<std::string> once = run(0);
  EXPECT_EQ(run(1), once);
  EXPECT_EQ(run(3), once);
  // The comparison between runs would also pass if all were equally wrong, so two lines are pinned
  // down. In this one four messages and one empty line are followed by four empty memos and PRK
  // BRK; "11" is warning and caution, and the 0 says that no flap event has been sent yet.
  EXPECT_EQ(once[1], "ENGINE 1 OFF|OVERSPEED|STALL WARNING|SPOILERS ARMED||||||PRK BRK|11|0");
  EXPECT_EQ(once[3], "STALL WARNING|SPOILERS ARMED|GEAR DOWN LOCKED|||||||PRK BRK|01|1")
      << "one 1+F selection at 150 kt, whatever the number of evaluations";
}

// ---- flight phases and checklists ----

struct PhaseBed : EwdBed {
  // The signs gauge is placed because both signs are needed to complete the take-off checklist.
  PhaseBed() {
    Place("Signs");
    PowerUp();
  }
  // 40 m/s is well above sixty knots, and both levers are fully up.
  void TakeoffRoll() {
    Set(kGroundSpeed, 40);
    Set(kThrottleLever, 1);
    Set(EngineToken(kThrottleLever, 1), 1);
    Update();
  }
  // Height, descent and gear are set after InFlight so that they hold whatever state it brings. A
  // centre leg value of 1 is enough to open the landing checklist, yet far from the 16383 of a
  // locked leg, so the gear item starts open.
  void Approach() {
    InFlight();
    Set(kHeightAboveGround, 999);
    Set(kVerticalSpeed, -500);
    Set(kGearCentre, 1);
    Update();
  }
};

TEST(Checklists, TakeoffItemsTurnGreenAsTheyAreDone) {
  PhaseBed bed;
  // Any item already done would start green; 0 is the value that completes the autobrake item, so
  // it is moved away from that first.
  bed.Set(kAutobrake, 1);
  bed.TakeoffRoll();
  EXPECT_EQ(bed.MessageLines(), (std::vector<std::string>{"TO CHECKLIST", "AUTOBRK......RTO", "FLAPS........TO",
                                                   "LDG LIGHTS...ON", "SIGNS........ON"}));
  EXPECT_EQ(bed.MessageColour(0), kWhite);
  for (int n = 1; n < 5; ++n) EXPECT_EQ(bed.MessageColour(n), kCyan) << n;
  bed.Set(kAutobrake, 0);
  bed.Set(kFlapPosition, 8000);
  bed.Set(kLightsLanding, 1);
  bed.host.Click("Signs", 20, 12);
  bed.Update();
  EXPECT_EQ(bed.MessageColour(1), kGreen);
  EXPECT_EQ(bed.MessageColour(2), kGreen);
  // The ticked-off form of this item ends in a blank, and so does that of the signs. Flaps and
  // autobrake keep their text and change colour only.
  EXPECT_EQ(bed.Text("E/WD", MessageLine(3)), "LDG LIGHTS...ON ");
  EXPECT_EQ(bed.MessageColour(3), kGreen);
  EXPECT_EQ(bed.MessageColour(4), kCyan) << "one sign is not enough";
  bed.host.Click("Signs", 70, 12);
  bed.Update();
  EXPECT_EQ(bed.Text("E/WD", MessageLine(4)), "SIGNS........ON ");
  EXPECT_EQ(bed.MessageColour(4), kGreen);
}

// The range excludes both ends: steps 2 and 4 leave the item cyan, while 8000 turned it green in
// the test above.
TEST(Checklists, FlapsItemNeedsTheTakeoffRange) {
  for (double flap : {kFlapStep2, kFlapStep4}) {
    PhaseBed bed;
    bed.Set(kFlapPosition, flap);
    bed.TakeoffRoll();
    EXPECT_EQ(bed.MessageColour(2), kCyan) << flap;
  }
}

TEST(Checklists, TakeoffChecklistEndsAboveTenFeet) {
  PhaseBed bed;
  bed.TakeoffRoll();
  EXPECT_EQ(bed.Text("E/WD", MessageLine(0)), "TO CHECKLIST");
  // Exactly ten feet keeps the checklist, eleven ends it.
  bed.Set(kHeightAboveGround, 10);
  bed.Update();
  EXPECT_EQ(bed.Text("E/WD", MessageLine(0)), "TO CHECKLIST");
  bed.InFlight();
  bed.Set(kHeightAboveGround, 11);
  bed.Update();
  EXPECT_EQ(bed.Text("E/WD", MessageLine(0)), "");
}

// Follows the checklist from its opening through the completed items to its end after touchdown.
TEST(Checklists, LandingChecklistComesBelow1000FeetDescendingAndEnds) {
  PhaseBed bed;
  bed.Approach();
  EXPECT_EQ(bed.MessageLines(), (std::vector<std::string>{"LDG CHECKLIST", "GEAR.......DOWN", "FLAPS......LDG",
                                                   "SPOILERS...ARMED", "LDG LIGHTS.ON"}));
  for (uint32_t leg : {kGearCentre, kGearLeft, kGearRight}) bed.Set(leg, 16383);
  // Step 4 itself completes the flaps item, although opening the checklist by flaps alone takes a
  // position above it.
  bed.Set(kFlapPosition, kFlapStep4);
  bed.Set(kSpoilersArmed, 1);
  bed.Set(kLightsLanding, 1);
  bed.Update();
  EXPECT_EQ(bed.MessageLines(), (std::vector<std::string>{"LDG CHECKLIST", "GEAR.......DOWN ", "FLAPS......LDG",
                                                   "SPOILERS...ARMED ", "LDG LIGHTS.ON "}));
  for (int n = 1; n < 5; ++n) EXPECT_EQ(bed.MessageColour(n), kGreen) << n;
  // On the ground below 60 knots it ends.
  bed.Set(kOnGround, 1);
  bed.Set(kVerticalSpeed, 0);
  // Just under sixty knots, which are about 30.87 m/s, but still fast enough for HIGH GROUND
  // SPEED. With the checklist gone, the ordinary list takes its lines again.
  bed.Set(kGroundSpeed, 30.85);
  bed.Update();
  EXPECT_EQ(bed.ListedMessages(), (std::vector<std::string>{"HIGH GROUND SPEED", "SPOILERS ARMED", "GEAR DOWN LOCKED"}));
}

// Each refused case differs in one value from one that is shown: 1000 ft instead of 999, no
// descent, or flaps at step 4 instead of slightly above with the gear up.
TEST(Checklists, LandingChecklistNeedsGearOrLandingFlapsAndADescent) {
  struct Case {
    double height, vertical_speed, gear, flap;
    bool shown;
  } cases[] = {
      {999, -1, 1, 0, true},         {1000, -1, 1, 0, false},       {999, 0, 1, 0, false},
      {999, -1, 0, kFlapStep4, false}, {999, -1, 0, kFlapStep4 + 0.1, true},
  };
  for (const Case& c : cases) {
    PhaseBed bed;
    bed.InFlight();
    bed.Set(kHeightAboveGround, c.height);
    bed.Set(kVerticalSpeed, c.vertical_speed);
    bed.Set(kGearCentre, c.gear);
    bed.Set(kFlapPosition, c.flap);
    bed.Update();
    EXPECT_EQ(bed.Text("E/WD", MessageLine(0)) == "LDG CHECKLIST", c.shown) << c.height << " " << c.flap;
  }
}

TEST(Checklists, GoAroundEndsTheLandingChecklist) {
  PhaseBed bed;
  bed.Approach();
  // Height and climb alone do not end the checklist, even with one lever up. Both levers are
  // required here, whereas a single one suffices for the take-off roll.
  bed.Set(kHeightAboveGround, 1500);
  bed.Set(kVerticalSpeed, 1000);
  bed.Set(kThrottleLever, 0.95);
  bed.Update();
  EXPECT_EQ(bed.Text("E/WD", MessageLine(0)), "LDG CHECKLIST") << "one lever is not a go-around";
  bed.Set(EngineToken(kThrottleLever, 1), 0.95);
  bed.Update();
  EXPECT_EQ(bed.Text("E/WD", MessageLine(0)), "");
}

// The warning takes the place of the checklist without ending its phase: one update after the
// overspeed is over, the heading is back in white, with no new approach flown.
TEST(Checklists, AMasterWarningShowsTheListUntilItEnds) {
  PhaseBed bed;
  bed.Approach();
  bed.Set(kOverspeed, 1);
  bed.Update();
  EXPECT_EQ(bed.ListedMessages(), std::vector<std::string>{"OVERSPEED"});
  EXPECT_EQ(bed.MessageColour(0), kRed);
  bed.Set(kOverspeed, 0);
  bed.Update();
  EXPECT_EQ(bed.Text("E/WD", MessageLine(0)), "LDG CHECKLIST");
  EXPECT_EQ(bed.MessageColour(0), kWhite);
}
}  // namespace
