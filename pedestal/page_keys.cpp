// "Page Keys": the monitoring control panel on the pedestal.
//
// The crew sees the INTEG LT knob (OFF/ON), which switches the panel lighting
// of the whole cockpit; five page keys ENG, ELEC, BRK, FUEL and F/CTL, whose
// green lamp shows which page the system display shows; TO CONFIG (take-off
// checklist, on the ground only), CLR (clears the checklist) and EMER CANC
// (cancels the master warning). The other keys are artwork.
//
// Reads: 60 on-ground flag (TO CONFIG), 364 electrical master (looked up every
// update; while it reads 0 the lighting cannot stay on).
// Sends no events. Cells: PanelBright and SdPage (written), WarningCancelled
// (set), ChecklistPage (written), MasterWarning (read); a lighting cell for
// the background and one per page-key lamp.
#include "frame/bright.h"
#include "frame/cells.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/linkage.h"
#include "frame/sound.h"

constexpr int32_t kPageBrakes = 1;
constexpr int32_t kPageFlightControls = 2;
constexpr int32_t kPageElectrical = 3;
constexpr int32_t kPageEngines = 4;
constexpr int32_t kPageFuel = 5;
constexpr int32_t kChecklistTakeoff = 1;

int32_t PageKeysBackgroundBright = 0;
int32_t PageKeysFlightControlsBright = 0;
int32_t PageKeysBrakesBright = 0;
int32_t PageKeysElectricalBright = 0;
int32_t PageKeysEnginesBright = 0;
int32_t PageKeysFuelBright = 0;

static SimVar PageKeysOnGround = Var(tokens::kOnGround);
static SimVar PageKeysElectricalMaster = Var(tokens::kElectricalMaster);

extern GaugeHeader PageKeysGauge;

static double KnobRule(ElementHeader*) { return PanelBright; }

static double LampRule(ElementHeader* element, int32_t& bright, int32_t page) {
  bright = ApplyBright(As<Icon>(element), bright);
  return SdPage == page ? 1.0 : 0.0;
}
static double FlightControlsLamp(ElementHeader* e) { return LampRule(e, PageKeysFlightControlsBright, kPageFlightControls); }
static double BrakesLamp(ElementHeader* e) { return LampRule(e, PageKeysBrakesBright, kPageBrakes); }
static double ElectricalLamp(ElementHeader* e) { return LampRule(e, PageKeysElectricalBright, kPageElectrical); }
static double EnginesLamp(ElementHeader* e) { return LampRule(e, PageKeysEnginesBright, kPageEngines); }
static double FuelLamp(ElementHeader* e) { return LampRule(e, PageKeysFuelBright, kPageFuel); }

// The background follows the lighting as it stood before the cut-off test.
static void PageKeysCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  if (service != SVC_UPDATE) return;
  PageKeysBackgroundBright = ApplyBright(gauge, PageKeysBackgroundBright);
  if (ReadVar(&PageKeysElectricalMaster) == 0.0) PanelBright = 0;
}

static int32_t IntegLtKnob(MousePoint*, uint32_t) {
  PanelBright = PanelBright == 0 ? 1 : 0;
  PlayCue(SND_CLICK);
  return 1;
}

static int32_t ToConfigKey(MousePoint*, uint32_t) {
  if (ReadVar(&PageKeysOnGround) != 0.0) ChecklistPage = kChecklistTakeoff;
  PlayCue(SND_BUTTON);
  return 1;
}

static int32_t EmerCancKey(MousePoint*, uint32_t) {
  WarningCancelled = 1;
  PlayCue(SND_BUTTON);
  if (MasterWarning != 0) PlayCue(SND_CLICKER);
  return 1;
}

static int32_t SelectPage(int32_t page) {
  SdPage = page;
  PlayCue(SND_BUTTON);
  return 1;
}
static int32_t EnginesKey(MousePoint*, uint32_t) { return SelectPage(kPageEngines); }
static int32_t ElectricalKey(MousePoint*, uint32_t) { return SelectPage(kPageElectrical); }
static int32_t BrakesKey(MousePoint*, uint32_t) { return SelectPage(kPageBrakes); }
static int32_t FuelKey(MousePoint*, uint32_t) { return SelectPage(kPageFuel); }
static int32_t FlightControlsKey(MousePoint*, uint32_t) { return SelectPage(kPageFlightControls); }

static int32_t ClrKey(MousePoint*, uint32_t) {
  ChecklistPage = 0;
  PlayCue(SND_BUTTON);
  return 1;
}

static constexpr Icon PageKey(uint32_t bitmap, int32_t x, int32_t y, ElementCallback rule) {
  return IconElement(Element(ElementKind::Icon, bitmap, x, y, kDrawElement, &PageKeysGauge, nullptr),
      Var(0), 0, 2, rule);
}

// The background with six children, in drawing order.
static Icon PageKeysKnob = PageKey(0x5B10, 26, 27, KnobRule);
static Icon PageKeysFlightControls = PageKey(0x5B30, 164, 52, FlightControlsLamp);
static Icon PageKeysBrakes = PageKey(0x5B20, 164, 32, BrakesLamp);
static Icon PageKeysElectrical = PageKey(0x5B50, 137, 32, ElectricalLamp);
static Icon PageKeysEngines = PageKey(0x5B40, 56, 32, EnginesLamp);
static Icon PageKeysFuel = PageKey(0x5B60, 191, 32, FuelLamp);
static ElementHeader* PageKeysChildren[] = {
    &PageKeysKnob.header,    &PageKeysFlightControls.header, &PageKeysBrakes.header, &PageKeysElectrical.header,
    &PageKeysEngines.header, &PageKeysFuel.header,           nullptr,
};

static StaticImage PageKeysBackground = {
    .header = Element(ElementKind::StaticImage, 0x5B00, 0, 0, kDrawElement, &PageKeysGauge, PageKeysChildren),
};
static ElementHeader* PageKeysRoots[] = {&PageKeysBackground.header, nullptr};

static MouseRect PageKeysMouse[] = {
    MouseParent(0),
    MouseChild(22, 25, 21, 21, CURSOR_HAND, MOUSE_LEFT_CLICK, IntegLtKnob),
    MouseChild(83, 12, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, ToConfigKey),
    MouseChild(164, 12, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, EmerCancKey),
    MouseChild(56, 32, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, EnginesKey),
    MouseChild(137, 32, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, ElectricalKey),
    MouseChild(164, 32, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, BrakesKey),
    MouseChild(191, 32, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, FuelKey),
    MouseChild(164, 52, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, FlightControlsKey),
    MouseChild(56, 72, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, ClrKey),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader PageKeysGauge = MakeGaugeHeader("Page Keys", 222, PageKeysRoots, PageKeysMouse, PageKeysCallback);
