// "Lights switches": the NAV, STROBE and PANEL light switches of the overhead
// panel.
//
// The crew sees three toggle levers, each showing its host light (long lever
// on); a click on a lever's place toggles that light.
//
// Reads: 619 navigation, 11 strobe, 10 panel lights (the levers' slots, 0 off,
// 1 on).
// Sends: 66379 / 65560 / 65750 toggle the navigation / strobe / panel lights.
// Cells: the background's lighting cell.
#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/linkage.h"
#include "frame/sound.h"


int32_t LightsSwitchesBackgroundBright = 0;

extern GaugeHeader LightsSwitchesGauge;

static void LightsSwitchesCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  if (service == SVC_UPDATE) LightsSwitchesBackgroundBright = ApplyBright(gauge, LightsSwitchesBackgroundBright);
}

static int32_t Toggle(uint32_t event) {
  TriggerKeyEvent(event, 0);
  PlayCue(SND_CLICK);
  return 1;
}
static int32_t NavLightsLever(MousePoint*, uint32_t) { return Toggle(events::kNavLightsToggle); }
static int32_t StrobeLightsLever(MousePoint*, uint32_t) { return Toggle(events::kStrobeLightsToggle); }
static int32_t PanelLightsLever(MousePoint*, uint32_t) { return Toggle(events::kPanelLightsToggle); }

// Each lever shows its light's value as the host has it.
constexpr Icon Lever(int32_t x, uint32_t token) {
  return IconElement(Element(ElementKind::Icon, 0x4300, x, 13, kDrawElement, &LightsSwitchesGauge, nullptr),
      Var(token), 0, 2, nullptr);
}

static Icon NavLever = Lever(4, tokens::kLightsNav);
static Icon StrobeLever = Lever(63, tokens::kLightsStrobe);
static Icon PanelLever = Lever(127, tokens::kLightsPanel);
static ElementHeader* LightsSwitchesAfterBackground[] = {&NavLever.header, &StrobeLever.header, &PanelLever.header,
                                                         nullptr};

static StaticImage LightsSwitchesBackground = {
    .header = Element(ElementKind::StaticImage, 0x4600, 0, 0, kDrawBackground, &LightsSwitchesGauge, LightsSwitchesAfterBackground),
};
static ElementHeader* LightsSwitchesRoots[] = {&LightsSwitchesBackground.header, nullptr};

static MouseRect LightsSwitchesMouse[] = {
    MouseParent(0),
    MouseChild(0,   0, 30, 40, CURSOR_HAND, MOUSE_LEFT_CLICK, NavLightsLever),
    MouseChild(59,  0, 30, 40, CURSOR_HAND, MOUSE_LEFT_CLICK, StrobeLightsLever),
    MouseChild(120, 0, 30, 40, CURSOR_HAND, MOUSE_LEFT_CLICK, PanelLightsLever),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader LightsSwitchesGauge =
    MakeGaugeHeader("Lights switches", 144, LightsSwitchesRoots, LightsSwitchesMouse, LightsSwitchesCallback);
