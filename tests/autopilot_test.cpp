// "Autopilot2" driven as the simulator drives it: the mode keys and lamps,
// the guidance dots, the memo texts, the windows and knobs, and the sound
// table the panel holds for the whole module.
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "host/io/dump.h"
#include "host/platform.h"
#include "test_bed.h"

namespace {
using namespace tokens;

// The panel's elements by name (frame/element_names.h).
constexpr const char* kAltKnob = "altitude knob", *kApLamp = "AP lamp", *kGpsLamp = "GPS lamp",
                      *kAthrLamp = "A/THR lamp", *kHdgLegend = "HDG legend", *kLocLamp = "LOC lamp",
                      *kApprLamp = "APPR lamp", *kLvlLamp = "LVL lamp", *kHdgDot = "HDG dot",
                      *kTrkDot = "TRK dot", *kSpdDot = "SPD dot", *kMachDot = "MACH dot",
                      *kAltDot = "ALT dot", *kSpdLegend = "SPD legend", *kHdgWindow = "HDG window",
                      *kSpdWindow = "SPD window", *kAltWindow = "ALT window", *kVsWindow = "V/S window",
                      *kAltLegend = "ALT legend", *kRefLegend = "reference legend";

// A spot on the panel in the coordinates that the host's Click and Hold take.
struct Point {
  int x, y;
};
// The knobs are told apart by side: the right spot steps up, the left steps down and the centre is
// the push. KnobsSendTheEventsOfTheirReference also splits the speed knob from the heading knob at
// x = 60, so moving these spots across that line changes which reference button it clicks.
constexpr Point kApKey{160, 60}, kAthrKey{185, 85}, kLocKey{80, 80}, kApprKey{340, 80}, kLvlKey{115, 80},
    kVsCentre{344, 50}, kVsDown{330, 60}, kVsUp{330, 35}, kGpsKey{205, 60}, kTrkFpaButton{185, 42},
    kHdgRight{100, 45}, kHdgLeft{70, 45}, kHdgCentre{87, 55}, kSpdMachButton{8, 44}, kSpdRight{45, 45},
    kSpdLeft{20, 45}, kSpdCentre{33, 55}, kAltCentre{260, 50}, kAltLeft{245, 45}, kAltRight{275, 45},
    kLegend100{245, 33}, kLegend1000{275, 33};

// A test bed with one "Autopilot2" already placed, which the helpers address by name. Tests that
// loop over cases build a new bed per case, so selections, memos and logs do not leak from one
// case to the next. Tests about placing or killing copies use the plain TestBed instead.
struct AutopilotBed : TestBed {
  explicit AutopilotBed(bool with_sound = true) : TestBed(with_sound) { Place("Autopilot2"); }
  void Click(Point p) { host.Click("Autopilot2", p.x, p.y); }
  void Hold(Point p, int cycles) { host.Hold("Autopilot2", p.x, p.y, cycles); }
  int Picture(std::string_view name) { return View("Autopilot2", name).picture; }
  double Value(std::string_view name) { return View("Autopilot2", name).value; }
  std::string Window(std::string_view name) { return Text("Autopilot2", name); }
  // Ids only, in the order sent, without cycles or values. Comparing the whole list therefore
  // checks the order and also that nothing else was sent since the bed was made or the log was
  // last cleared.
  std::vector<uint32_t> Events() {
    std::vector<uint32_t> ids;
    for (const EventLogEntry& e : host.events) ids.push_back(e.id);
    return ids;
  }
};

// ---- modes and memo texts ----------------------------------------------------------

TEST(AutopilotModes, ApOffIsArmedOnlyByAnAutopilotEngagedInFlight) {
  AutopilotBed bed;
  bed.PlaceEwd();  // shows the memo slots
  bed.Set(kOnGround, 1);
  bed.Set(kApEngaged, 1);
  bed.Update();
  EXPECT_EQ(bed.Picture(kApLamp), 1);
  bed.Set(kApEngaged, 0);
  bed.Update();
  EXPECT_EQ(bed.Memo(0), "") << "engaged on the ground only: not armed";

  // The same bed goes on, so this part starts from the unarmed state left by the ground part. An
  // update has to see the autopilot engaged in the air before disengaging it can raise the memo.
  bed.Set(kOnGround, 0);
  bed.Set(kApEngaged, 1);
  bed.Update();
  EXPECT_EQ(bed.Memo(0), "");
  bed.Set(kApEngaged, 0);
  bed.Update();
  EXPECT_EQ(bed.Memo(0), "A/P OFF");
  EXPECT_EQ(bed.Picture(kApLamp), 0);
  bed.Set(kApEngaged, 1);
  bed.Update();
  EXPECT_EQ(bed.Memo(0), "") << "cleared while engaged again";
  // Landing and disengaging reach the panel in one update. The memo still appears because the
  // update before, engaged and airborne, had armed it.
  bed.Set(kOnGround, 1);
  bed.Set(kApEngaged, 0);
  bed.Update();
  EXPECT_EQ(bed.Memo(0), "A/P OFF") << "once armed, shown after landing too";
}

// Unlike A/P OFF, the memo needs no flight, but it does need the autothrottle to have been seen
// on: the first update, with it off from the start, leaves the slot empty.
TEST(AutopilotModes, AthrOffIsArmedOnTheGroundToo) {
  AutopilotBed bed;
  bed.PlaceEwd();  // shows the memo slots
  bed.Set(kOnGround, 1);
  bed.Update();
  EXPECT_EQ(bed.Memo(1), "");
  bed.Set(kAutothrottle, 1);
  bed.Update();
  EXPECT_EQ(bed.Picture(kAthrLamp), 1);
  EXPECT_EQ(bed.Memo(1), "");
  bed.Set(kAutothrottle, 0);
  bed.Update();
  EXPECT_EQ(bed.Memo(1), "A/THR OFF");
  EXPECT_EQ(bed.Memo(0), "") << "the autopilot's slot is not touched";
}

// The sound comes with the click in both cases; only the toggle event depends on the on-ground
// value. The lamp is checked after an update because it shows the host's engaged state, not the
// key press.
TEST(AutopilotModes, ApKeyOnTheGroundOnlyClicks) {
  AutopilotBed bed;
  bed.Set(kOnGround, 1);
  bed.Click(kApKey);
  EXPECT_EQ(bed.EventCount(events::kApToggle), 0);
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 1);
  bed.Set(kOnGround, 0);
  bed.Click(kApKey);
  EXPECT_EQ(bed.EventCount(events::kApToggle), 1);
  bed.Update();
  EXPECT_EQ(bed.Picture(kApLamp), 1) << "the host engaged the autopilot";
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 2);
}

// The key sends its toggle first and then looks at the mode that results. The first click turns it
// on, so only the toggle is logged; the second turns it off, so kGpsModeLeft follows the second
// toggle.
TEST(AutopilotModes, GpsKeyReportsWhenTheModeWentOff) {
  AutopilotBed bed;
  bed.Click(kGpsKey);
  EXPECT_EQ(bed.Events(), (std::vector<uint32_t>{events::kGpsModeToggle})) << "848 now reads 1";
  bed.Update();
  EXPECT_EQ(bed.Picture(kGpsLamp), 1);
  bed.Click(kGpsKey);
  EXPECT_EQ(bed.Events(), (std::vector<uint32_t>{events::kGpsModeToggle, events::kGpsModeToggle, events::kGpsModeLeft}));
  // The lamp's value is reduced to 0 or 1, so a mode of 7 reads as 1 and not as 7.
  bed.Set(kGpsMode, 7);
  bed.Update();
  EXPECT_EQ(bed.Value(kGpsLamp), 1) << "any non-zero value lights the lamp";
}

TEST(AutopilotModes, EventRectanglesSendTheirEventWithoutModuleCode) {
  // The host applies an event as soon as it is sent, so the token is read straight after the
  // click; the lamp needs an update first. The vertical speed starts at 0 on a new bed, so one
  // step gives 100 or -100.
  struct Case {
    Point at;
    uint32_t event;
    uint32_t token;
    double after;
    const char* lamp;  // the element showing it, or null
  } cases[] = {
      {kAthrKey, events::kAthrToggle, kAutothrottle, 1, kAthrLamp}, {kLocKey, events::kLocToggle, kApLocaliser, 1, kLocLamp},
      {kApprKey, events::kApprToggle, kApApproach, 1, kApprLamp}, {kLvlKey, events::kLvlToggle, kApLevel, 1, kLvlLamp},
      {kVsUp, events::kVsUp, kApSelectedVs, 100, nullptr},    {kVsDown, events::kVsDown, kApSelectedVs, -100, nullptr},
      {kAltCentre, events::kAltHoldToggle, kApAltitudeHold, 1, nullptr},
  };
  for (const Case& c : cases) {
    AutopilotBed bed;
    bed.Click(c.at);
    EXPECT_EQ(bed.Events(), (std::vector<uint32_t>{c.event}));
    EXPECT_EQ(bed.Get(c.token), c.after) << c.event;
    EXPECT_TRUE(bed.host.sounds.empty()) << "no module code, no sound: " << c.event;
    bed.Update();
    if (c.lamp != nullptr) {
      EXPECT_EQ(bed.Picture(c.lamp), 1) << c.event;
    }
  }
  AutopilotBed bed;
  bed.Set(kApSelectedVs, -1500);
  bed.Click(kVsCentre);
  EXPECT_EQ(bed.Get(kApSelectedVs), 0) << "PUSH TO LEVEL OFF";
  // The press sends one event and the held cycles 3, 6 and 9 send one each, which makes four.
  bed.Hold(kVsDown, 9);
  EXPECT_EQ(bed.EventCount(events::kVsDown), 4) << "repeats while held";
}

// ---- guidance dots ------------------------------------------------------------------

std::string DotPattern(AutopilotBed& bed, int updates) {
  // One character per update, read after that update has run: '#' for lit, '-' for dark. The first
  // character is thus the dot after the first update, not before it.
  std::string pattern;
  for (int i = 0; i < updates; ++i) {
    bed.Update();
    pattern += bed.Picture(kAltDot) == 1 ? '#' : '-';
  }
  return pattern;
}

TEST(AutopilotModes, AltitudeDotFlashesBetween100And800FeetFromTheTarget) {
  // The count starts at 1 and the dot changes each time it reaches a multiple of 9: lit for 1 to
  // 8, dark for 9 to 17, lit for 18 to 26, dark for 27 to 35, lit at 36. The first lit stretch is
  // one shorter because there is no count of 0.
  const std::string flashing = "########---------#########---------#";
  // The distance counts in both directions and both ends of the band are outside it: 100 and 800
  // ft stay steady, 101 flashes. Without altitude hold the dot is dark at a distance that would
  // flash. For -3e9 the difference saturates to -2147483648, whose positive counterpart does not
  // fit in 32 bits, so the distance cannot be had by plain negation.
  struct Case {
    double selected, altitude, hold;
    std::string pattern;
  } cases[] = {
      {5500, 5000, 1, flashing},
      {4500, 5000, 1, flashing},
      {5100, 5000, 1, std::string(36, '#')},
      {5800, 5000, 1, std::string(36, '#')},
      {5101, 5000, 1, flashing},
      {5050, 5000, 1, std::string(36, '#')},
      {9000, 5000, 1, std::string(36, '#')},
      {5500, 5000, 0, std::string(36, '-')},
      // Odd host values: a NaN difference truncates to 0; one past the
      // 32-bit range saturates and its distance is taken without overflow.
      {std::nan(""), 5000, 1, std::string(36, '#')},
      {-3e9, 0, 1, std::string(36, '#')},
      {-std::numeric_limits<double>::infinity(), 0, 1, std::string(36, '#')},
  };
  for (const Case& c : cases) {
    AutopilotBed bed;
    bed.Set(kApSelectedAltitude, c.selected);
    bed.Set(kIndicatedAltitude, c.altitude);
    bed.Set(kApAltitudeHold, c.hold);
    EXPECT_EQ(DotPattern(bed, 36), c.pattern) << c.selected << " at " << c.altitude;
  }
}

// Two ways to stop flashing differ in what they do to the count: leaving the band resets it,
// dropping the hold only pauses it.
TEST(AutopilotModes, LeavingTheFlashBandRestartsTheCount) {
  AutopilotBed bed;
  bed.Set(kApAltitudeHold, 1);
  bed.Set(kIndicatedAltitude, 5000);
  bed.Set(kApSelectedAltitude, 5500);
  EXPECT_EQ(DotPattern(bed, 10), "########--");
  bed.Set(kApSelectedAltitude, 5000);
  EXPECT_EQ(DotPattern(bed, 1), "#");
  // The ten updates before had brought the count to 10, in the dark stretch. Had the one update on
  // target not reset it, the pattern here would begin at 11 with '-'.
  bed.Set(kApSelectedAltitude, 5500);
  EXPECT_EQ(DotPattern(bed, 9), "########-") << "counting from 1 again";
  bed.Set(kApAltitudeHold, 0);
  EXPECT_EQ(DotPattern(bed, 2), "--");
  // The count stood at 9 when the hold went off, and the two dark updates did not move it. It
  // resumes with 10 to 17 dark and 18 lit.
  bed.Set(kApAltitudeHold, 1);
  EXPECT_EQ(DotPattern(bed, 9), "--------#") << "hold off leaves the count where it was: 10 to 18";
}

// A dot needs both its hold and its reference selected. After the two buttons, heading and speed
// hold are still on but belong to the references no longer shown, so all four dots are dark until
// the track and Mach holds come on.
TEST(AutopilotModes, DotsFollowTheirReferenceSelection) {
  AutopilotBed bed;
  bed.Set(kApHeadingHold, 1);
  bed.Set(kApSpeedHold, 1);
  bed.Update();
  EXPECT_EQ(bed.Picture(kHdgDot), 1);
  EXPECT_EQ(bed.Picture(kTrkDot), 0);
  EXPECT_EQ(bed.Picture(kSpdDot), 1);
  EXPECT_EQ(bed.Picture(kMachDot), 0);
  bed.Click(kTrkFpaButton);
  bed.Click(kSpdMachButton);
  bed.Update();
  EXPECT_EQ(bed.Picture(kHdgDot), 0) << "TRK FPA ignores heading hold";
  EXPECT_EQ(bed.Picture(kTrkDot), 0);
  EXPECT_EQ(bed.Picture(kSpdDot), 0) << "MACH ignores speed hold";
  bed.Set(kApTrackHold, 1);
  bed.Set(kApMachHold, 1);
  bed.Update();
  EXPECT_EQ(bed.Picture(kTrkDot), 1);
  EXPECT_EQ(bed.Picture(kMachDot), 1);
}

// ---- windows ---------------------------------------------------------------------------

TEST(AutopilotSelectors, WindowsShowTheirTargetsInTheirFormats) {
  // Fractions are cut off, not rounded: 250.7 shows 250 and 1500.5 shows +1500. Mach shows two
  // decimals without its whole part, so 1.02 reads .02. A minus sign takes one of the altitude
  // window's five places, as in -0500, while the vertical speed carries a sign even at zero.
  struct Case {
    std::string_view window;
    uint32_t token;
    double value;
    bool other_reference;  // MACH, or TRK FPA
    std::string text;
  } cases[] = {
      {kSpdWindow, kApSelectedSpeed, 250.7, false, "250"}, {kSpdWindow, kApSelectedMach, 0.82, true, ".82"},
      {kSpdWindow, kApSelectedMach, 1.02, true, ".02"},   {kSpdWindow, kApSelectedMach, 0.5, true, ".50"},
      {kHdgWindow, kApSelectedHeading, 5, false, "005"},     {kHdgWindow, kCourse, 45.9, true, "045"},
      {kAltWindow, kApSelectedAltitude, 35000, false, "35000"}, {kAltWindow, kApSelectedAltitude, -500, false, "-0500"},
      {kAltWindow, kApSelectedAltitude, 3450.9, false, "03450"}, {kVsWindow, kApSelectedVs, 0, false, "+0000"},
      {kVsWindow, kApSelectedVs, -700, false, "-0700"}, {kVsWindow, kApSelectedVs, 1500.5, false, "+1500"},
  };
  for (const Case& c : cases) {
    AutopilotBed bed;
    // The speed window gets its second reference from the SPD/MACH button, the heading window from
    // TRK FPA. The click comes before the update so that the window is drawn from the token under
    // test.
    if (c.other_reference) bed.Click(c.window == kSpdWindow ? kSpdMachButton : kTrkFpaButton);
    bed.Set(c.token, c.value);
    bed.Update();
    EXPECT_EQ(bed.Window(c.window), c.text) << c.token << " = " << c.value;
    EXPECT_DOUBLE_EQ(bed.Value(c.window), c.value) << "the unrounded value";
  }
}

TEST(AutopilotSelectors, OddHostValuesStayInsideTheWindows) {
  // 123456 is finite but has one digit more than the altitude and vertical speed windows hold, so
  // the widths are tested by an ordinary number as well as by NaN, infinities and huge values.
  const double values[] = {std::nan(""), 1e300, -1e300, std::numeric_limits<double>::infinity(), 123456.0};
  for (double v : values) {
    AutopilotBed bed;
    for (uint32_t token : {kApSelectedSpeed, kApSelectedMach, kApSelectedHeading, kCourse, kApSelectedAltitude, kApSelectedVs}) bed.Set(token, v);
    // The first pass reads the speed and heading windows; the clicks at its end switch both
    // references, so the second pass reads Mach and course.
    for (int pass = 0; pass < 2; ++pass) {
      bed.Update();
      EXPECT_LE(bed.Window(kSpdWindow).size(), 3u);
      EXPECT_LE(bed.Window(kHdgWindow).size(), 3u);
      EXPECT_LE(bed.Window(kAltWindow).size(), 5u);
      EXPECT_LE(bed.Window(kVsWindow).size(), 5u);
      bed.Click(kSpdMachButton);
      bed.Click(kTrkFpaButton);
    }
  }
}

// The selections live in the panel, not in the simulator: the buttons change windows and legends
// at the next update and play a sound, but send no event. Mach is not set here, so .78 is the
// bed's own starting selection.
TEST(AutopilotSelectors, ReferenceButtonsSwitchWindowsAndLegends) {
  AutopilotBed bed;
  bed.Set(kApSelectedHeading, 90);
  bed.Set(kCourse, 180);
  bed.Update();
  EXPECT_EQ(bed.Window(kHdgWindow), "090");
  EXPECT_EQ(bed.Picture(kHdgLegend), 0);
  EXPECT_EQ(bed.Picture(kRefLegend), 0);
  bed.Click(kTrkFpaButton);
  EXPECT_TRUE(bed.host.events.empty()) << "a selection sends nothing";
  bed.Update();
  EXPECT_EQ(bed.Window(kHdgWindow), "180");
  EXPECT_EQ(bed.Picture(kHdgLegend), 1);
  EXPECT_EQ(bed.Picture(kRefLegend), 1);
  bed.Click(kSpdMachButton);
  bed.Update();
  EXPECT_EQ(bed.Picture(kSpdLegend), 1);
  EXPECT_EQ(bed.Window(kSpdWindow), ".78");
  EXPECT_EQ(bed.Picture(kAltLegend), 0);
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 2);
}

// ---- knobs ---------------------------------------------------------------------------------

TEST(AutopilotSelectors, KnobsSendTheEventsOfTheirReference) {
  struct Case {
    Point at;
    bool other_reference;
    uint32_t event;
  } cases[] = {
      {kSpdRight, false, events::kSpeedUp}, {kSpdLeft, false, events::kSpeedDown}, {kSpdRight, true, events::kMachUp},
      {kSpdLeft, true, events::kMachDown},   {kHdgRight, false, events::kHeadingUp}, {kHdgLeft, false, events::kHeadingDown},
      {kHdgRight, true, events::kCourseUp},  {kHdgLeft, true, events::kCourseDown},
  };
  for (const Case& c : cases) {
    AutopilotBed bed;
    // The reference button sends no event, which is why one id is expected below even in the cases
    // that press it; it does add the second sound.
    if (c.other_reference) bed.Click(c.at.x < 60 ? kSpdMachButton : kTrkFpaButton);
    bed.Click(c.at);
    EXPECT_EQ(bed.Events(), (std::vector<uint32_t>{c.event}));
    EXPECT_EQ(bed.SoundCount("SND_BUTTON"), c.other_reference ? 2 : 1);
  }
}

TEST(AutopilotSelectors, HeldSpeedKnobRepeatsTheStepAndTheSound) {
  AutopilotBed bed;
  bed.Hold(kSpdRight, 9);  // the press, then cycles 3, 6 and 9
  EXPECT_EQ(bed.EventCount(events::kSpeedUp), 4);
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 4);
  // Four steps of 1 from the bed's 250 kt. No update is asked for here, as holding runs the cycles
  // that redraw the window. The Mach hold below takes two steps, the press and cycle 3, from .78
  // to .80.
  EXPECT_EQ(bed.Window(kSpdWindow), "254");
  bed.Click(kSpdMachButton);
  bed.Hold(kSpdRight, 3);
  EXPECT_EQ(bed.EventCount(events::kMachUp), 2);
  EXPECT_EQ(bed.Window(kSpdWindow), ".80");
}

// The autothrottle toggle must come before the hold's. It is sent only while the autothrottle is
// off, since a toggle sent while it is on would switch it off.
TEST(AutopilotSelectors, SpeedKnobPushEngagesTheAutothrottleOnlyWhenOff) {
  AutopilotBed bed;
  bed.Click(kSpdCentre);
  EXPECT_EQ(bed.Events(), (std::vector<uint32_t>{events::kAthrToggle, events::kSpeedHoldToggle}));
  EXPECT_EQ(bed.Get(kAutothrottle), 1);
  EXPECT_EQ(bed.Get(kApSpeedHold), 1);
  // Empties the log so that the next list holds only the second push; the bed keeps its state, and
  // the autothrottle stays engaged.
  bed.host.events.clear();
  bed.Click(kSpdMachButton);
  bed.Click(kSpdCentre);
  EXPECT_EQ(bed.Events(), (std::vector<uint32_t>{events::kMachHoldToggle})) << "autothrottle engaged: the hold only";
}

// The GPS mode is toggled only when it is on and the push is switching heading hold on. With the
// hold already on, the push just drops it, and under TRK FPA the track hold is toggled and GPS is
// left alone.
TEST(AutopilotSelectors, HeadingKnobPushLeavesTheGpsModeForHeadingHold) {
  struct Case {
    double heading_hold, gps;
    bool trk_fpa;
    std::vector<uint32_t> events;
  } cases[] = {
      {0, 1, false, {events::kHeadingHoldToggle, events::kGpsModeToggle}},
      {0, 0, false, {events::kHeadingHoldToggle}},
      {1, 1, false, {events::kHeadingHoldToggle}},
      {0, 1, true, {events::kTrackHoldToggle}},
  };
  for (const Case& c : cases) {
    AutopilotBed bed;
    bed.Set(kApHeadingHold, c.heading_hold);
    bed.Set(kGpsMode, c.gps);
    if (c.trk_fpa) bed.Click(kTrkFpaButton);
    bed.Click(kHdgCentre);
    EXPECT_EQ(bed.Events(), c.events) << c.heading_hold << " " << c.gps << " " << c.trk_fpa;
  }
}

TEST(AutopilotSelectors, AltitudeKnobAddsItsStepToTheTargetAsItReads) {
  // The step is 100 or 1000, and the result is cut to a whole number: 3450.9 plus 100 sends 3550.
  // Sums past the 32-bit range stop at its ends, so 2147483000 plus 1000 sends 2147483647. NaN
  // sends 0, not the step on its own.
  struct Case {
    double selected;
    bool large_step;
    Point at;
    int32_t sent;
  } cases[] = {
      {3450, false, kAltRight, 3550},
      {3450, false, kAltLeft, 3350},
      {3450, true, kAltRight, 4450},
      {50, false, kAltLeft, -50},
      {3450.9, false, kAltRight, 3550},
      {2147483000.0, true, kAltRight, 2147483647},
      {-2147483000.0, true, kAltLeft, -2147483647 - 1},
      {std::nan(""), false, kAltRight, 0},
  };
  for (const Case& c : cases) {
    AutopilotBed bed;
    bed.Set(kApSelectedAltitude, c.selected);
    if (c.large_step) bed.Click(kLegend1000);
    bed.Click(c.at);
    // An ASSERT, since back() below must not be called on an empty log.
    ASSERT_EQ(bed.EventCount(events::kAltitudeSet), 1);
    // The event's value is cast back to signed so that a target below zero compares as -50 and not
    // as a huge positive number.
    EXPECT_EQ(static_cast<int32_t>(bed.host.events.back().value), c.sent) << c.selected;
    EXPECT_EQ(bed.Get(kApSelectedAltitude), c.sent) << "the host takes the value signed";
  }
}

// The 100 ft step is selected from the start, so the first click changes nothing and is silent. Of
// the two clicks on 1000 only the first makes a sound. The altitude knob's picture shows the large
// step as 1.
TEST(AutopilotSelectors, StepLegendsClickOnlyOnAChange) {
  AutopilotBed bed;
  bed.Click(kLegend100);
  EXPECT_EQ(bed.SoundCount("SND_CLICK"), 0);
  bed.Click(kLegend1000);
  bed.Click(kLegend1000);
  EXPECT_EQ(bed.SoundCount("SND_CLICK"), 1);
  bed.Update();
  EXPECT_EQ(bed.Picture(kAltKnob), 1);
  bed.Click(kLegend100);
  EXPECT_EQ(bed.SoundCount("SND_CLICK"), 2);
}

// ---- the panel's lighting and the module's sound table -----------------------------------

TEST(AutopilotPanel, EveryElementFollowsThePanelLighting) {
  AutopilotBed bed;
  bed.PanelLighting(true);
  bed.Update();
  for (const ElementView& v : bed.host.Find("Autopilot2")->views) {
    EXPECT_TRUE(v.element->flags & DRAW_LIT) << v.order;
  }
  bed.PanelLighting(false);
  bed.Update();
  for (const ElementView& v : bed.host.Find("Autopilot2")->views) {
    EXPECT_FALSE(v.element->flags & DRAW_LIT) << v.order;
  }
}

// Calls the gauge's own callback, as a host does when it removes a gauge, but leaves the placement
// in the bed. That lets the tests find the second copy by index 1 afterwards, and kill one copy
// twice.
void Kill(Placement& p) { p.header.callback(&p.header, SVC_KILL, 0); }

TEST(AutopilotPanel, SoundTableLastsUntilTheLastPanelIsKilled) {
  // A plain TestBed, because the first click must come with no autopilot placed. The Baro click
  // serves as the probe throughout: the sound count is cumulative, so it rises when the table is
  // loaded and stays put when it is not.
  TestBed bed;
  bed.Place("Baro");
  bed.host.Click("Baro", 30, 50);
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 0) << "no autopilot panel: the module is silent";
  bed.Place("Autopilot2");
  bed.Place("Autopilot2");
  bed.host.Click("Baro", 30, 50);
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 1);
  Kill(*bed.host.Find("Autopilot2", 0));
  bed.host.Click("Baro", 30, 50);
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 2) << "the other copy still holds the table";
  Kill(*bed.host.Find("Autopilot2", 1));
  bed.host.Click("Baro", 30, 50);
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 2) << "released with the last copy";
  // Placing the panel again loads the table again.
  bed.Place("Autopilot2");
  bed.host.Click("Baro", 30, 50);
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 3);
}

// The table is counted per placed copy, not per call: a host that installs
// or kills the same copy twice does not keep the table loaded for good, nor
// release it under another copy.
TEST(AutopilotPanel, SoundTableCountsEachCopyOnce) {
  TestBed bed;
  bed.Place("Baro");
  bed.Place("Autopilot2");
  // Placing the copy has already installed it, so this is a second install of the same one. If it
  // were counted, the single kill below would leave the table loaded and the last click would
  // sound.
  bed.host.Service("Autopilot2", SVC_INSTALL);
  bed.host.Click("Baro", 30, 50);
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 1);
  Kill(*bed.host.Find("Autopilot2"));
  bed.host.Click("Baro", 30, 50);
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 1) << "released with the one copy";

  // The first reference is used after the second Place, so placing a gauge must not move those
  // placed earlier.
  Placement& first = bed.Place("Autopilot2");
  Placement& second = bed.Place("Autopilot2");
  Kill(first);
  Kill(first);
  bed.host.Click("Baro", 30, 50);
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 2) << "the copy still installed holds the table";
  Kill(second);
  bed.host.Click("Baro", 30, 50);
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 2);
}

// Key, legend and lamp work as they do with sound; only the sound log stays empty. The aircraft is
// set airborne because the AP key sends nothing on the ground.
TEST(AutopilotPanel, WorksSilentlyWithoutTheSoundLibrary) {
  AutopilotBed bed(false);
  bed.Set(kOnGround, 0);
  bed.Click(kApKey);
  bed.Click(kLegend1000);
  bed.Update();
  EXPECT_EQ(bed.EventCount(events::kApToggle), 1);
  EXPECT_EQ(bed.Picture(kApLamp), 1);
  EXPECT_EQ(bed.Picture(kAltKnob), 1);
  EXPECT_TRUE(bed.host.sounds.empty());
}
}  // namespace

namespace {
// ---- varn-panel ----------------------------------------------------------------------------

struct PanelRun {
  // Tests check this for 0 before they parse the output, as a failed run need not have printed
  // JSON.
  int status;
  std::string out;
};

// Runs the built program through the shell with its error output thrown away, so that messages do
// not mix with the JSON. make_preferred gives the path the platform's own separators, which
// matters to the Windows command shell.
PanelRun RunPanel(const std::string& args) {
#if defined(_WIN32)
  const char* no_errors = " 2>NUL";
#else
  const char* no_errors = " 2>/dev/null";
#endif
  const std::string program = std::filesystem::path(VARN_PANEL_PATH).make_preferred().string();
  const platform::CommandResult run = platform::RunCommand(program + " " + args + no_errors);
  return PanelRun{run.status, run.out};
}

TEST(VarnPanel, AutopilotPanelMakesTheModuleAudibleUnlessTheLibraryIsMissing) {
  // The fixture macros are joined to their neighbours as string literals at compile time, so they
  // must expand to quoted strings. Both runs share these arguments and differ only in --no-sound.
  const std::string args = "run --panel " VARN_FIXTURES "/autopilot_panel.cfg --script " VARN_FIXTURES
                           "/autopilot_sounds.vps";
  const PanelRun loud = RunPanel(args);
  const PanelRun quiet = RunPanel(args + " --no-sound");
  ASSERT_EQ(loud.status, 0);
  ASSERT_EQ(quiet.status, 0);
  const Json a = Json::parse(loud.out), b = Json::parse(quiet.out);
  EXPECT_EQ(a["sounds"], (Json::parse(R"([{"cycle": 0, "cue": "SND_BUTTON"}, {"cycle": 0, "cue": "SND_CLICK"},
                                           {"cycle": 0, "cue": "SND_BUTTON"}])")));
  EXPECT_TRUE(b["sounds"].empty());
  // Everything else is the same without sound.
  EXPECT_EQ(a["events"], b["events"]);
  EXPECT_EQ(a["events"], (Json::array({Json{{"cycle", 0}, {"id", events::kAltitudeSet}, {"value", 4450}}})));
  EXPECT_EQ(a["gauges"], b["gauges"]);
  // The index is the autopilot's place in the panel configuration, so reordering the gauges there
  // breaks this line. The elements themselves are found by name through DumpOrder.
  const Json& windows = a["gauges"][1]["elements"];
  EXPECT_EQ(windows[DumpOrder("Autopilot2", kSpdWindow)]["text"], ".78");
  EXPECT_EQ(windows[DumpOrder("Autopilot2", kAltWindow)]["text"], "04450");
  EXPECT_TRUE(a["links"].empty()) << "no gauge of this panel opens a link block";
}
}  // namespace
