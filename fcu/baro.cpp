// "Baro": the barometric-reference panel of the flight control unit.
//
// The crew sees a five-character amber window with the main altimeter's
// setting in hPa or inHg (or " Std "), a unit selector ring and the setting
// knob with its PULL STD cap. The window flashes while the standard setting
// does not match the aircraft's side of 18000 ft.
//
// Reads: 74 indicated altitude (ft, looked up), 75 setting in hPa (window slot
// 0 and knob cap), 76 setting in inHg (window slot 1).
// Sends: 65883 / 65884 step the setting up / down, 66040 sets it in sixteenths
// of a hPa (16211 = 1013.2 hPa, sent every update cycle while standard is
// held).
// Cells: BaroUnit, BaroStd, BaroStdFlashCount and three lighting cells.
#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/failures.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/linkage.h"
#include "frame/numeric.h"
#include "frame/placed_copies.h"
#include "frame/sound.h"

constexpr uint32_t kStandardSixteenths = 16211;  // 1013.2 hPa
constexpr double kStandardHpa = 1013.2;
constexpr double kTransitionAltitude = 18000.0;
constexpr int32_t kFlashPeriod = 18;
constexpr int32_t kFlashHiddenFrom = 9;

int32_t BaroUnit = 0;  // 0 hPa, 1 inHg
int32_t BaroStd = 0;
int32_t BaroStdFlashCount = 0;
int32_t BaroBackgroundBright = 0;
int32_t BaroSelectorBright = 0;
int32_t BaroWindowBright = 0;

static CyclePacer BaroCycle;
static SimVar BaroAltitude = Var(tokens::kIndicatedAltitude);

extern GaugeHeader BaroGauge;

static bool WindowFlashes(double altitude) {
  return (altitude > kTransitionAltitude && BaroStd == 0) ||
         (altitude < kTransitionAltitude && BaroStd != 0);
}

// The flash count runs from 1 to 17 and restarts at 18 (shown as 0): the
// window is shown for counts 0 to 8 and hidden for 9 to 17. The leading copy
// counts and sends the standard setting; every copy shows the count.
static double BaroWindowRule(ElementHeader* element) {
  const bool leads = LeadsCycle(BaroCycle, element);
  StringElement* window = As<StringElement>(element);
  BaroWindowBright = ApplyBright(window, BaroWindowBright);
  const bool flashes = WindowFlashes(ReadVar(&BaroAltitude));
  if (leads) {
    if (!flashes) BaroStdFlashCount = 0;
    else if (++BaroStdFlashCount >= kFlashPeriod) BaroStdFlashCount = 0;
  }
  SetHidden(element, flashes && BaroStdFlashCount >= kFlashHiddenFrom);
  if (BaroStd == 1) {
    SetText(window, " Std ");
    if (leads) TriggerKeyEvent(events::kBaroSettingSet, kStandardSixteenths);
    return kStandardHpa;
  }
  const double value = window->slots[BaroUnit == 1 ? 1 : 0].value;
  if (BaroUnit == 1) WriteText(window, "%5.2f", value);
  else WriteText(window, "%5.0f", value);
  return value;
}

static double BaroSelectorRule(ElementHeader* element) {
  BaroSelectorBright = ApplyBright(As<Icon>(element), BaroSelectorBright);
  return BaroUnit;
}

static void BaroCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  NotePlacementService(service);
  if (service == SVC_UPDATE) BaroBackgroundBright = ApplyBright(gauge, BaroBackgroundBright);
}

static int32_t BaroHpaLegend(MousePoint*, uint32_t) {
  if (BaroUnit != 0) PlayCue(SND_CLICK);
  BaroUnit = 0;
  return 1;
}

static int32_t BaroInHgLegend(MousePoint*, uint32_t) {
  if (BaroUnit != 1) PlayCue(SND_CLICK);
  BaroUnit = 1;
  return 1;
}

static int32_t BaroKnobCap(MousePoint*, uint32_t) {
  BaroStd = BaroStd == 0 ? 1 : 0;
  PlayCue(SND_BUTTON);
  return 1;
}

static int32_t BaroKnobLeft(MousePoint*, uint32_t) {
  if (BaroStd == 0) TriggerKeyEvent(events::kBaroSettingDown, 0);
  PlayCue(SND_BUTTON);
  return 1;
}

static int32_t BaroKnobRight(MousePoint*, uint32_t) {
  if (BaroStd == 0) TriggerKeyEvent(events::kBaroSettingUp, 0);
  PlayCue(SND_BUTTON);
  return 1;
}

// The knob cap points down at 948 hPa and right at 1013 hPa.
static const NonlinearityPoint BaroCapTable[] = {
    {31, 65, 948.0},
    {43, 52, 1013.0},
};

// The chain, declared from its last element back to the root so that each
// element can name its child.
static Needle BaroCap = {
    .header = Element(ElementKind::Needle, 0x1200, 30, 52, kDrawElement, &BaroGauge, nullptr, nullptr, 13, 12),
    .var = Var(tokens::kBaroHpa),
    .table = BaroCapTable,
    .table_count = 2,
    .max_turn = 6,
    .host_angle = 0.0,
    .host_work = {},
    .update = nullptr,
};
static ElementHeader* BaroAfterSelector[] = {&BaroCap.header, nullptr};

static Icon BaroSelector = IconElement(
    Element(ElementKind::Icon, 0x1100, 15, 37, kDrawElement, &BaroGauge, BaroAfterSelector),
    Var(0), 0, 2, BaroSelectorRule);
static ElementHeader* BaroAfterWindow[] = {&BaroSelector.header, nullptr};

static StringElement BaroWindow = TextWindow(
    Element(ElementKind::StringElement, NO_BITMAP, 4, 5, kDrawElement, &BaroGauge, BaroAfterWindow, FailuresB),
    Var(tokens::kBaroHpa), Var(tokens::kBaroInHg), Var(0), 50, 16, 5,
    TextLook{"Quartz", 700, 0x3287FF, 0x14195F, 0x25}, BaroWindowRule);
static ElementHeader* BaroAfterBackground[] = {&BaroWindow.header, nullptr};

static StaticImage BaroBackground = {
    .header = Element(ElementKind::StaticImage, 0x1000, 0, 0, kDrawBackground, &BaroGauge, BaroAfterBackground),
};
static ElementHeader* BaroRoots[] = {&BaroBackground.header, nullptr};

static MouseRect BaroMouse[] = {
    MouseParent(0),
    MouseChild(36, 26, 22, 12, CURSOR_HAND, MOUSE_LEFT_CLICK, BaroHpaLegend),
    MouseChild(0, 26, 24, 12, CURSOR_HAND, MOUSE_LEFT_CLICK, BaroInHgLegend),
    MouseChild(17, 39, 27, 26, CURSOR_HAND, MOUSE_LEFT_CLICK, BaroKnobCap),
    MouseChild(0, 39, 17, 28, CURSOR_DOWN, MOUSE_LEFT_REPEAT, BaroKnobLeft),
    MouseChild(44, 39, 14, 28, CURSOR_UP, MOUSE_LEFT_REPEAT, BaroKnobRight),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader BaroGauge = MakeGaugeHeader("Baro", 92, BaroRoots, BaroMouse, BaroCallback);
