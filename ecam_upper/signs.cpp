// "Signs": the overhead SEAT BELTS and NO SMOKING switches.
//
// The crew sees two switches that toggle on a click, each with the button
// sound and the sign chime; the monitoring turns them into the SEAT BELT and
// NO SMOKING memos, and the take-off checklist checks both. No host variable
// or event is involved.
//
// Cells: SeatBeltsOn, NoSmokingOn (written), three lighting cells.
#include "frame/bright.h"
#include "frame/cells.h"
#include "frame/elements.h"
#include "frame/failures.h"
#include "frame/linkage.h"
#include "frame/sound.h"

int32_t SignsBackgroundBright = 0;
int32_t SignsSeatBeltsBright = 0;
int32_t SignsNoSmokingBright = 0;

extern GaugeHeader SignsGauge;

static double SeatBeltsSwitchRule(ElementHeader* element) {
  SignsSeatBeltsBright = ApplyBright(As<Icon>(element), SignsSeatBeltsBright);
  return SeatBeltsOn;
}

static double NoSmokingSwitchRule(ElementHeader* element) {
  SignsNoSmokingBright = ApplyBright(As<Icon>(element), SignsNoSmokingBright);
  return NoSmokingOn;
}

static void SignsCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  if (service == SVC_UPDATE) SignsBackgroundBright = ApplyBright(gauge, SignsBackgroundBright);
}

static void Toggle(int32_t& sign) {
  sign = sign == 0 ? 1 : 0;
  PlayCue(SND_BUTTON);
  PlayCue(SND_SIGN);
}

static int32_t SeatBeltsSwitch(MousePoint*, uint32_t) {
  Toggle(SeatBeltsOn);
  return 1;
}

static int32_t NoSmokingSwitch(MousePoint*, uint32_t) {
  Toggle(NoSmokingOn);
  return 1;
}

static Icon SignsNoSmoking = IconElement(
    Element(ElementKind::Icon, 0x4900, 65, 10, kDrawElement, &SignsGauge, nullptr, FailuresA),
    Var(0), 0, 2, NoSmokingSwitchRule);
static Icon SignsSeatBelts = IconElement(
    Element(ElementKind::Icon, 0x4800, 17, 10, kDrawElement, &SignsGauge, nullptr, FailuresA),
    Var(0), 0, 2, SeatBeltsSwitchRule);
static ElementHeader* SignsSwitches[] = {&SignsSeatBelts.header, &SignsNoSmoking.header, nullptr};

static StaticImage SignsPanel = {
    .header = Element(ElementKind::StaticImage, 0x4700, 0, 0, kDrawBackground, &SignsGauge, SignsSwitches),
};
static ElementHeader* SignsRoots[] = {&SignsPanel.header, nullptr};

static MouseRect SignsMouse[] = {
    MouseParent(0),
    MouseChild(17, 10, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, SeatBeltsSwitch),
    MouseChild(65, 10, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, NoSmokingSwitch),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader SignsGauge = MakeGaugeHeader("Signs", 106, SignsRoots, SignsMouse, SignsCallback);
