// "Clock" driven as the simulator drives it: the time or rate window, the
// knob's host events and the chronometer counted in update passes.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "instruments_bed.h"

namespace {
// Drives the Clock gauge through its knob, selector and chronometer button, and checks the window,
// the hand, the sounds and the host's own clock and rate. The selector decides whether the window
// shows time or simulation rate, and with it which events the knob sends. Time is counted in
// update passes, 18 to a simulated second at rate 1, so pass counts in the tests are seconds times
// 18 divided by the rate. Window and hand are read after an update, host variables and event
// counts straight after a click.
constexpr const char* kWindow = "window", *kHand = "chrono hand", *kSelector = "window selector";

struct ClockBed : InstrumentsBed {
  // One update runs before the test body, so the chronometer counts below start from the click and
  // not from placement.
  ClockBed() {
    Place("Clock");
    Update();
  }
  void KnobDown() { host.Click("Clock", 5, 60); }
  void KnobUp() { host.Click("Clock", 15, 60); }
  void Chrono() { host.Click("Clock", 8, 8); }
  void Selector() { host.Click("Clock", 58, 60); }
  double Hand() { return View("Clock", kHand).value; }
  std::string Window() { return Text("Clock", kWindow); }
};

TEST(Clock, WindowShowsHoursAndMinutesOrTheSimulationRate) {
  const struct {
    double hour, minute;
    // Fractions are dropped, not rounded: 12.9 h and 30.99 min show 12:30.
    const char* shown;
  } times[] = {{23, 59, "23:59"}, {9, 5, "09:05"}, {0, 0, "00:00"}, {12.9, 30.99, "12:30"}};
  for (const auto& t : times) {
    ClockBed bed;
    bed.Set(tokens::kClockHour, t.hour);
    bed.Set(tokens::kClockMinute, t.minute);
    bed.Update();
    EXPECT_EQ(bed.Window(), t.shown);
  }
  ClockBed bed;
  bed.Selector();
  bed.Update();
  EXPECT_EQ(bed.Window(), " 1.00");
  EXPECT_EQ(bed.View("Clock", kSelector).picture, 1);
  bed.Set(tokens::kSimulationRate, 4);
  bed.Update();
  EXPECT_EQ(bed.Window(), " 4.00");
  bed.Set(tokens::kSimulationRate, 128);
  bed.Update();
  // Two decimals would make 128.00, six characters; the last is lost.
  EXPECT_EQ(bed.Window(), "128.0") << "cut to the window's five characters";
  bed.Selector();
  bed.Update();
  EXPECT_EQ(bed.View("Clock", kSelector).picture, 0);
  bed.ExpectSounds("SND_CLICK", 2);
}

TEST(Clock, KnobSetsTheClockOrTheRateByTheWindowShown) {
  ClockBed bed;
  bed.Set(tokens::kClockHour, 23);
  bed.Set(tokens::kClockMinute, 59);
  bed.KnobUp();
  EXPECT_EQ(bed.EventCount(events::kClockMinuteUp), 1);
  bed.Update();
  EXPECT_EQ(bed.Window(), "00:00") << "the host carries into the hour and round the day";
  bed.KnobDown();
  EXPECT_EQ(bed.EventCount(events::kClockMinuteDown), 1);
  bed.Update();
  EXPECT_EQ(bed.Window(), "23:59");
  bed.Selector();
  // No update stands between the selector click and this one: the knob must obey the new mode at
  // once.
  bed.KnobUp();
  EXPECT_EQ(bed.EventCount(events::kSimRateDouble), 1);
  EXPECT_DOUBLE_EQ(bed.Get(tokens::kSimulationRate), 2.0);
  bed.KnobDown();
  // From 2 the two halvings pass through 1 to 0.5.
  bed.KnobDown();
  EXPECT_EQ(bed.EventCount(events::kSimRateHalve), 2);
  EXPECT_DOUBLE_EQ(bed.Get(tokens::kSimulationRate), 0.5);
  EXPECT_EQ(bed.EventCount(events::kClockMinuteUp), 1) << "no clock events in rate mode";
  bed.ExpectSounds("SND_BUTTON", 5);
}

TEST(Clock, HostKeepsTheRateBetweenAQuarterAnd128) {
  ClockBed bed;
  bed.Selector();
  // Seven doublings take 1 to 128, so the last three clicks must leave it there. Nine halvings
  // then reach 0.25, and the last three of the twelve do nothing.
  for (int i = 0; i < 10; ++i) bed.KnobUp();
  EXPECT_DOUBLE_EQ(bed.Get(tokens::kSimulationRate), 128.0);
  for (int i = 0; i < 12; ++i) bed.KnobDown();
  EXPECT_DOUBLE_EQ(bed.Get(tokens::kSimulationRate), 0.25);
}

TEST(Clock, ChronometerStartsStopsAndResets) {
  ClockBed bed;
  bed.Chrono();
  bed.Update(18 * 5);
  EXPECT_EQ(bed.Hand(), 5.0) << "18 passes a second at rate 1";
  bed.Chrono();
  bed.Update(18 * 3);
  EXPECT_EQ(bed.Hand(), 5.0) << "stopped: the hand holds";
  // One button cycles through start, stop and reset. The third click only resets; it takes a
  // fourth to run again.
  bed.Chrono();
  bed.Update();
  EXPECT_EQ(bed.Hand(), 0.0) << "reset: back to 12 o'clock";
  bed.Update(18);
  EXPECT_EQ(bed.Hand(), 0.0) << "and stays there";
  bed.Chrono();
  // The hand moves in whole seconds: 17 passes are 17/18 s and still show 0.
  bed.Update(17);
  EXPECT_EQ(bed.Hand(), 0.0) << "a fresh start counts from zero";
  bed.Update();
  EXPECT_EQ(bed.Hand(), 1.0);
  bed.ExpectSounds("SND_BUTTON", 4);
}

// Seconds shown after each of the first updates of a running chronometer.
std::vector<double> HandAfterEachUpdate(double rate, int updates) {
  ClockBed bed;
  bed.Set(tokens::kSimulationRate, rate);
  bed.Chrono();
  std::vector<double> seen;
  for (int i = 0; i < updates; ++i) {
    bed.Update();
    // Entry i is the hand after update i + 1, so entry 8 belongs to the ninth pass.
    seen.push_back(bed.Hand());
  }
  return seen;
}

TEST(Clock, ChronometerRunsInSimulatedTime) {
  const std::vector<double> at_2 = HandAfterEachUpdate(2, 19);
  EXPECT_EQ(at_2[7], 0.0);
  EXPECT_EQ(at_2[8], 1.0) << "one second every 9 passes at rate 2";
  EXPECT_EQ(at_2[17], 2.0);
  const std::vector<double> at_1 = HandAfterEachUpdate(1, 18 * 60 + 1);
  EXPECT_EQ(at_1[18 * 59], 59.0);
  EXPECT_EQ(at_1[18 * 60 - 1], 0.0) << "the hand wraps at 60 s";
  EXPECT_EQ(at_1[18 * 60], 0.0);
  // At rate 128 a pass is 7.1 s: the ninth steps past 60 and wraps.
  const std::vector<double> at_128 = HandAfterEachUpdate(128, 10);
  // The eighth pass stands at 56.9 s and shows 56. The ninth reaches 64, and the hand restarts at
  // 0, not 4: the excess is dropped, so the tenth shows 7 again.
  EXPECT_EQ(at_128, (std::vector<double>{7, 14, 21, 28, 35, 42, 49, 56, 0, 7}));
}

TEST(Clock, ChronometerStopsWhenTheRateIsNoPositiveNumber) {
  for (double rate : {0.0, -1.0, std::nan(""), -std::numeric_limits<double>::infinity()}) {
    ClockBed bed;
    bed.Chrono();
    bed.Update(18 * 2);
    bed.Set(tokens::kSimulationRate, rate);
    // These 54 passes must add nothing: 2 s before them and 18 passes at rate 1 after them make 3.
    bed.Update(18 * 3);
    EXPECT_EQ(bed.Hand(), 2.0) << rate;
    bed.Set(tokens::kSimulationRate, 1.0);
    bed.Update(18);
    EXPECT_EQ(bed.Hand(), 3.0) << "runs on from where it stood";
    EXPECT_LE(bed.Window().size(), 5u);
  }
  ClockBed bed;
  bed.Set(tokens::kSimulationRate, std::numeric_limits<double>::infinity());
  bed.Chrono();
  bed.Update(3);
  EXPECT_EQ(bed.Hand(), 0.0) << "an endless rate wraps at every pass";
}

TEST(Clock, HostClockRunsWithSimulatedTime) {
  ClockBed bed;
  bed.Set(tokens::kClockHour, 10);
  bed.Set(tokens::kClockMinute, 59);
  bed.Update();
  // A variable that was set stays pinned; it must be unpinned for the host's clock to move it.
  bed.host.sim().vars.Unpin(tokens::kClockHour);
  bed.host.sim().vars.Unpin(tokens::kClockMinute);
  bed.Set(tokens::kClockSecond, 50.0);
  bed.host.sim().vars.Unpin(tokens::kClockSecond);
  // 180 passes are the 10 s from second 50 to the full minute, with one pass more.
  bed.Update(18 * 10 + 1);
  EXPECT_EQ(bed.Window(), "11:00");
  bed.Set(tokens::kSimulationRate, 4);
  // 270 passes are 15 s at rate 1 and 60 s at rate 4.
  bed.Update(18 * 15);
  EXPECT_EQ(bed.Window(), "11:01") << "a minute of simulated time in 15 s at rate 4";
}
}  // namespace
