// "Landing Light": the landing-light switches of the overhead panel.
//
// The crew sees the two LAND switches, both following the host's landing
// lights; one click on the strip toggles them. While the lights are on the
// E/WD message list holds the memo "LDG LIGHTS ON", posted once when they
// come on and withdrawn once when they go off, however many switch pictures
// run the rule.
//
// Reads: 14 landing lights, 1 on (the switches' slots).
// Sends: 65751 toggles the landing lights.
// Cells: LdgLightMemoShown, the background's lighting cell; posts into the
// message list.
#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/linkage.h"
#include "frame/message_list.h"
#include "frame/sound.h"

constexpr const char* kLandingLightsMemo = "LDG LIGHTS ON";
constexpr int32_t kMemoPriority = 0;

int32_t LdgLightMemoShown = 0;
int32_t LdgLightBackgroundBright = 0;

extern GaugeHeader LandingLightGauge;

// Only exactly 1 counts as on for the memo.
static double LandingLightRule(ElementHeader* element) {
  const double v = As<Icon>(element)->var.value;
  if (v == 1.0) {
    if (LdgLightMemoShown == 0) {
      PostEcamMessage(kLandingLightsMemo, kMemoPriority, 1);
      LdgLightMemoShown = 1;
    }
  } else if (LdgLightMemoShown == 1) {
    PostEcamMessage(kLandingLightsMemo, kMemoPriority, 0);
    LdgLightMemoShown = 0;
  }
  return v;
}

static void LandingLightCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  if (service == SVC_UPDATE) LdgLightBackgroundBright = ApplyBright(gauge, LdgLightBackgroundBright);
}

static int32_t LandingLightStrip(MousePoint*, uint32_t) {
  TriggerKeyEvent(events::kLandingLightsToggle, 0);
  PlayCue(SND_CLICK);
  return 1;
}

constexpr Icon LandingSwitch(int32_t x) {
  return IconElement(Element(ElementKind::Icon, 0x4500, x, 9, kDrawElement, &LandingLightGauge, nullptr),
      Var(tokens::kLightsLanding), 0, 2, LandingLightRule);
}

static Icon LandingSwitchLeft = LandingSwitch(0);
static Icon LandingSwitchRight = LandingSwitch(46);
static ElementHeader* LandingLightAfterBackground[] = {&LandingSwitchLeft.header, &LandingSwitchRight.header, nullptr};

static StaticImage LandingLightBackground = {
    .header = Element(ElementKind::StaticImage, 0x4400, 0, 0, kDrawBackground, &LandingLightGauge, LandingLightAfterBackground),
};
static ElementHeader* LandingLightRoots[] = {&LandingLightBackground.header, nullptr};

static MouseRect LandingLightMouse[] = {
    MouseParent(43825),
    MouseChild(0, 8, 68, 21, CURSOR_HAND, MOUSE_LEFT_CLICK, LandingLightStrip),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader LandingLightGauge =
    MakeGaugeHeader("Landing Light", 23, LandingLightRoots, LandingLightMouse, LandingLightCallback);
