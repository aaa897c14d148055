// "Clock": the cockpit clock of the main panel.
//
// The crew sees a grey five-character window with the host's time of day
// ("09:05") or, switched over, the simulation rate (" 1.00"), a chronometer
// sweep hand started, stopped and reset by the button at the upper left, the
// setting knob at the lower left and the window selector at the lower right.
//
// Reads: 3 hour and 4 minute of the clock (window slots 0 and 1), 336 the
// simulation rate (window slot 2, and looked up by the sweep hand).
// Sends: 65657 / 65658 a minute less / more with the time shown; 65790 /
// 65789 halve / double the simulation rate with the rate shown.
// Cells: ClockMode, ChronoState, ChronoSeconds, ChronoTicks, one lighting
// cell.
#include <cmath>

#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/failures.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/linkage.h"
#include "frame/numeric.h"
#include "frame/placed_copies.h"
#include "frame/sound.h"


// Update passes per second of real time at simulation rate 1.
constexpr double kPassesPerSecond = 18.0;
constexpr uint32_t kSecondsPerTurn = 60;

enum : int32_t { kShowTime = 0, kShowRate = 1 };
enum : int32_t { kChronoReset = 0, kChronoRunning = 1, kChronoStopped = 2 };

int32_t ClockMode = kShowTime;
int32_t ChronoState = kChronoReset;
uint32_t ChronoSeconds = 0;
uint32_t ChronoTicks = 0;
int32_t ClockWindowBright = 0;

static CyclePacer ClockCycle;
static SimVar ClockRate = Var(tokens::kSimulationRate);

extern GaugeHeader ClockGauge;

// Seconds of simulated time counted by the running chronometer. A rate that
// is not a positive number stops it rather than dividing by it; the hand
// wraps once it reaches a whole turn, which a high rate can step past.
static void AdvanceChronometer(double rate) {
  if (!(rate > 0.0)) return;
  ++ChronoTicks;
  const double seconds = ChronoTicks / (kPassesPerSecond / rate);
  if (!(seconds < kSecondsPerTurn)) {
    ChronoSeconds = 0;
    ChronoTicks = 0;
  } else {
    ChronoSeconds = static_cast<uint32_t>(SaturateInt(seconds));
  }
}

// The leading copy counts the pass; every copy shows the seconds.
static double ChronoHandRule(ElementHeader* element) {
  if (LeadsCycle(ClockCycle, element)) {
    const double rate = ReadVar(&ClockRate);
    if (ChronoState == kChronoRunning) AdvanceChronometer(rate);
    else if (ChronoState == kChronoReset) ChronoTicks = 0;
  }
  return ChronoSeconds;
}

static double ClockWindowRule(ElementHeader* element) {
  StringElement* window = As<StringElement>(element);
  ClockWindowBright = ApplyBright(window, ClockWindowBright);
  if (ClockMode == kShowRate) {
    WriteText(window, "%5.2f", window->slots[2].value);
    return window->slots[2].value;
  }
  WriteText(window, "%02d:%02d", SaturateInt(window->slots[0].value), SaturateInt(window->slots[1].value));
  return 0;
}

static double ClockSelectorRule(ElementHeader*) { return ClockMode; }

static int32_t ClockKnobDown(MousePoint*, uint32_t) {
  TriggerKeyEvent(ClockMode == kShowRate ? events::kSimRateHalve : events::kClockMinuteDown, 0);
  PlayCue(SND_BUTTON);
  return 1;
}

static int32_t ClockKnobUp(MousePoint*, uint32_t) {
  TriggerKeyEvent(ClockMode == kShowRate ? events::kSimRateDouble : events::kClockMinuteUp, 0);
  PlayCue(SND_BUTTON);
  return 1;
}

// Start, stop, reset: the reset brings the hand back to 12 o'clock.
static int32_t ChronoButton(MousePoint*, uint32_t) {
  switch (ChronoState) {
    case kChronoReset: ChronoState = kChronoRunning; break;
    case kChronoRunning: ChronoState = kChronoStopped; break;
    default:
      ChronoState = kChronoReset;
      ChronoSeconds = 0;
      break;
  }
  PlayCue(SND_BUTTON);
  return 1;
}

static int32_t ClockSelector(MousePoint*, uint32_t) {
  ClockMode = 1 - ClockMode;
  PlayCue(SND_CLICK);
  return 1;
}

// 0 s at 12 o'clock, 15 s at 3 o'clock: 6 degrees a second, one turn a
// minute along the line beyond the last point.
static const NonlinearityPoint ChronoHandTable[] = {
    {34, 10, 0.0},
    {58, 34, 15.0},
};

// The window carries the hand and the selector as its children.
static Needle ChronoHand = {
    .header = Element(ElementKind::Needle, 0x2e00, 34, 34, kDrawBare, &ClockGauge, nullptr, nullptr, 2, 1),
    .var = Var(tokens::kUnusedSource),
    .table = ChronoHandTable,
    .table_count = 2,
    .max_turn = 0,
    .host_angle = 0.0,
    .host_work = {},
    .update = ChronoHandRule,
};
static Icon ClockSelectorIcon = IconElement(
    Element(ElementKind::Icon, 0x5400, 51, 53, kDrawElement, &ClockGauge, nullptr),
    Var(0), 0, 2, ClockSelectorRule);
static ElementHeader* ClockAfterWindow[] = {&ChronoHand.header, &ClockSelectorIcon.header, nullptr};

static StringElement ClockWindow = TextWindow(
    Element(ElementKind::StringElement, NO_BITMAP, 16, 28, kDrawBare, &ClockGauge, ClockAfterWindow, FailuresA),
    Var(tokens::kClockHour), Var(tokens::kClockMinute), Var(tokens::kSimulationRate), 37, 13, 5,
    TextLook{"Quartz", 400, 0xD2D2D2, 0x080808, 0x25}, ClockWindowRule);
static ElementHeader* ClockAfterBackground[] = {&ClockWindow.header, nullptr};

static StaticImage ClockBackground = {
    .header = Element(ElementKind::StaticImage, 0x2d00, 0, 0, kDrawBackground, &ClockGauge, ClockAfterBackground),
};
static ElementHeader* ClockRoots[] = {&ClockBackground.header, nullptr};

static MouseRect ClockMouse[] = {
    MouseParent(43798),
    MouseChild(0,  51, 11, 18, CURSOR_DOWN, MOUSE_LEFT_CLICK, ClockKnobDown),
    MouseChild(11, 51, 11, 18, CURSOR_UP,   MOUSE_LEFT_CLICK, ClockKnobUp),
    MouseChild(2,  2,  18, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, ChronoButton),
    MouseChild(51, 53, 18, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, ClockSelector),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader ClockGauge = MakeGaugeHeader("Clock", 69, ClockRoots, ClockMouse, nullptr);
