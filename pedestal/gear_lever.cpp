// "Gear Lever": the landing gear lever, shown up or down; a click anywhere on
// it toggles the host's gear handle. The host sends the event itself.
//
// Reads: 331 gear handle, 0 up, anything else down (the lever's slot).
// Sends: 65570 gear toggle (from the mouse rectangle). Cells: a lighting cell.
#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/linkage.h"


int32_t GearLeverBackgroundBright = 0;

extern GaugeHeader GearLeverGauge;

// The lever slot carries host option 4 besides option 0.
constexpr uint32_t kDrawGearLeverBackground = kDrawBackground | kDrawOption4;

static double GearLeverRule(ElementHeader* element) { return As<Icon>(element)->var.value != 0.0 ? 1.0 : 0.0; }

static void GearLeverCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  if (service == SVC_UPDATE) GearLeverBackgroundBright = ApplyBright(gauge, GearLeverBackgroundBright);
}

static Icon GearLeverHandle = IconElement(
    Element(ElementKind::Icon, 0x3800, 15, 8, kDrawElement, &GearLeverGauge, nullptr),
    Var(tokens::kGearHandle), 0, 2, GearLeverRule);
static ElementHeader* GearLeverChildren[] = {&GearLeverHandle.header, nullptr};

static StaticImage GearLeverBackground = {
    .header = Element(ElementKind::StaticImage, 0x3700, 0, 0, kDrawGearLeverBackground, &GearLeverGauge, GearLeverChildren),
};
static ElementHeader* GearLeverRoots[] = {&GearLeverBackground.header, nullptr};

static MouseRect GearLeverMouse[] = {
    MouseParent(43824),
    MouseEvent(0, 0, 55, 95, CURSOR_HAND, MOUSE_LEFT_CLICK, events::kGearToggle),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader GearLeverGauge = MakeGaugeHeader("Gear Lever", 55, GearLeverRoots, GearLeverMouse, GearLeverCallback);
