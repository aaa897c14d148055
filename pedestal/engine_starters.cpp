// "Engine Starters": the engine start panel on the pedestal.
//
// The crew sees four ENG master switches and the mode selector CRANK, NORM,
// IGN/START. Each master switches its engine on or off through the host.
// Turning the selector to IGN/START starts the engines one after the other,
// 1, 2, 3, 4: the panel runs each engine's starter until the engine counts as
// running (N1 60 % or more, or N2 above 21 %), then moves on; after engine 4
// it chimes and the selector returns to NORM by itself. Turning the selector
// away meanwhile does not stop the sequence.
//
// Reads: 560/570/580/590 master switches (the icons' slots; looked up again on
// a click), 624/643/662/681 N1 and 625/644/663/682 N2 (looked up).
// Sends: 65983/65988/65993/65998 master on, 65987/65992/65997/66002 master
// off, 66300-66303 starter of engine 1-4 (on every callback call while that
// engine is being started), 65927 after engines 1 and 2, 65939 after engine 3.
// Cells: StartMode, StartSequenceEngine, the redraw counter, a lighting cell.
#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/linkage.h"
#include "frame/placed_copies.h"
#include "frame/sound.h"

using tokens::EngineToken;

namespace {
enum : uint32_t { kModeCrank = 0, kModeNorm = 1, kModeIgnStart = 2 };

struct Engine {
  uint32_t master_token;
  uint32_t event_on;
  uint32_t event_off;
  uint32_t event_starter;
};
const Engine kEngines[4] = {
    {EngineToken(tokens::kEngineMaster, 0), events::kEngine1MasterOn, events::kEngine1MasterOff, events::kEngine1Starter},
    {EngineToken(tokens::kEngineMaster, 1), events::kEngine2MasterOn, events::kEngine2MasterOff, events::kEngine2Starter},
    {EngineToken(tokens::kEngineMaster, 2), events::kEngine3MasterOn, events::kEngine3MasterOff, events::kEngine3Starter},
    {EngineToken(tokens::kEngineMaster, 3), events::kEngine4MasterOn, events::kEngine4MasterOff, events::kEngine4Starter},
};
constexpr double kRunningN1 = 60.0;             // at or above
constexpr double kRunningN2 = 21.0;             // above
constexpr uint32_t kRedrawCalls = 10;
}  // namespace

uint32_t StartMode = kModeNorm;
int32_t StartSequenceEngine = 0;
uint32_t StartRedrawCount = 0;
int32_t StartersBackgroundBright = 0;

static CyclePacer StartersCycle;

static SimVar StartMasters[4] = {Var(EngineToken(tokens::kEngineMaster, 0)), Var(EngineToken(tokens::kEngineMaster, 1)), Var(EngineToken(tokens::kEngineMaster, 2)), Var(EngineToken(tokens::kEngineMaster, 3))};
static SimVar StartN1[4] = {Var(EngineToken(tokens::kN1, 0)), Var(EngineToken(tokens::kN1, 1)), Var(EngineToken(tokens::kN1, 2)), Var(EngineToken(tokens::kN1, 3))};
static SimVar StartN2[4] = {Var(EngineToken(tokens::kN2, 0)), Var(EngineToken(tokens::kN2, 1)), Var(EngineToken(tokens::kN2, 2)), Var(EngineToken(tokens::kN2, 3))};

extern GaugeHeader EngineStartersGauge;

static bool EngineRunning(int index) {
  const double n1 = ReadVar(&StartN1[index]);
  const double n2 = ReadVar(&StartN2[index]);
  return n1 >= kRunningN1 || n2 > kRunningN2;
}

// One step per call: run the current engine's starter, or move on once it
// runs; the last engine ends the sequence.
static void StartSequenceStep() {
  const int32_t n = StartSequenceEngine;
  if (n < 1 || n > 4) return;
  if (!EngineRunning(n - 1)) {
    TriggerKeyEvent(kEngines[n - 1].event_starter, 0);
    return;
  }
  if (n == 4) {
    StartSequenceEngine = 0;
    StartMode = kModeNorm;
    PlayCue(SND_CHIME);
    return;
  }
  StartSequenceEngine = n + 1;
  TriggerKeyEvent(n == 3 ? events::kStartSequenceLast : events::kStartSequenceNext, 0);
}

// The sequence steps on every call whatever the service code; in an update
// cycle only the copy that leads it steps, so that a gauge placed twice runs
// the sequence at the pace of one.
static void EngineStartersCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  NotePlacementService(service);
  if (service == SVC_INIT) StartRedrawCount = 0;
  if (StartRedrawCount < kRedrawCalls) {
    gauge->elements[0]->flags &= ~DRAW_DRAWN;
    ++StartRedrawCount;
  }
  if (service == SVC_UPDATE) StartersBackgroundBright = ApplyBright(gauge, StartersBackgroundBright);
  if (service != SVC_UPDATE || LeadsCycle(StartersCycle, gauge)) StartSequenceStep();
}

static double SelectorRule(ElementHeader*) { return StartMode; }

static int32_t SelectorLeft(MousePoint*, uint32_t) {
  if (StartMode > kModeCrank) {
    --StartMode;
    PlayCue(SND_CLICK);
  }
  return 1;
}

static int32_t SelectorRight(MousePoint*, uint32_t) {
  if (StartMode < kModeIgnStart) {
    ++StartMode;
    PlayCue(SND_CLICK);
  }
  if (StartMode == kModeIgnStart && StartSequenceEngine == 0) StartSequenceEngine = 1;
  return 1;
}

static int32_t ToggleMaster(int index) {
  const Engine& engine = kEngines[index];
  TriggerKeyEvent(ReadVar(&StartMasters[index]) > 0.0 ? engine.event_off : engine.event_on, 0);
  PlayCue(SND_CLICK);
  return 1;
}
static int32_t Master1(MousePoint*, uint32_t) { return ToggleMaster(0); }
static int32_t Master2(MousePoint*, uint32_t) { return ToggleMaster(1); }
static int32_t Master3(MousePoint*, uint32_t) { return ToggleMaster(2); }
static int32_t Master4(MousePoint*, uint32_t) { return ToggleMaster(3); }

static constexpr Icon MasterSwitch(uint32_t bitmap, int32_t x, uint32_t token) {
  return IconElement(Element(ElementKind::Icon, bitmap, x, 0, kDrawElement, &EngineStartersGauge, nullptr),
      Var(token), 0, 2, nullptr);
}

// The background with five children, in drawing order; the switches show
// their host variable as it is.
static Icon StartMaster1 = MasterSwitch(0x4F30, 0, EngineToken(tokens::kEngineMaster, 0));
static Icon StartMaster2 = MasterSwitch(0x4F40, 34, EngineToken(tokens::kEngineMaster, 1));
static Icon StartMaster3 = MasterSwitch(0x4F50, 138, EngineToken(tokens::kEngineMaster, 2));
static Icon StartMaster4 = MasterSwitch(0x4F60, 172, EngineToken(tokens::kEngineMaster, 3));
static Icon StartSelector = IconElement(
    Element(ElementKind::Icon, 0x3101, 91, 19, kDrawElement, &EngineStartersGauge, nullptr),
    Var(0), 3, 3, SelectorRule);
static ElementHeader* StartersChildren[] = {
    &StartMaster1.header, &StartMaster2.header, &StartMaster3.header,
    &StartMaster4.header, &StartSelector.header, nullptr,
};

static StaticImage StartersBackground = {
    .header = Element(ElementKind::StaticImage, 0x4F20, 0, 0, kDrawBackground, &EngineStartersGauge, StartersChildren),
};
static ElementHeader* StartersRoots[] = {&StartersBackground.header, nullptr};

static MouseRect StartersMouse[] = {
    MouseParent(43877),
    MouseChild(77, 15, 25, 31, CURSOR_DOWN, MOUSE_LEFT_CLICK, SelectorLeft),
    MouseChild(102, 15, 25, 31, CURSOR_UP, MOUSE_LEFT_CLICK, SelectorRight),
    MouseChild(0, 0, 32, 46, CURSOR_HAND, MOUSE_LEFT_CLICK, Master1),
    MouseChild(34, 0, 32, 46, CURSOR_HAND, MOUSE_LEFT_CLICK, Master2),
    MouseChild(138, 0, 32, 46, CURSOR_HAND, MOUSE_LEFT_CLICK, Master3),
    MouseChild(172, 0, 32, 46, CURSOR_HAND, MOUSE_LEFT_CLICK, Master4),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader EngineStartersGauge =
    MakeGaugeHeader("Engine Starters", 204, StartersRoots, StartersMouse, EngineStartersCallback);
