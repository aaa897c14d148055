// "Flaps": the flap lever on the pedestal.
//
// The crew sees the lever in its slot with the detents 0, 1, 2, 3 and FULL;
// a click above the lever retracts the flaps one step, below extends them one
// step, each with the flap-lever sound. With the stepped flap scheme of six
// host detents, the first two host steps both show at detent 1.
//
// Reads: 328 flap handle position, 0 to 16384 (the slider's slot; looked up
// on a click). Sends: 65758 flaps one step out, 65759 one step in.
// Cells: FlapDetentCount and FlapDetentMax (read), a lighting cell.
#include "frame/bright.h"
#include "frame/cells.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/linkage.h"
#include "frame/sound.h"

constexpr double kFlapHandleFull = 16384.0;
constexpr int32_t kSteppedDetents = 6;

int32_t FlapsBackgroundBright = 0;

static SimVar FlapsHandle = Var(tokens::kFlapHandle);

extern GaugeHeader FlapsGauge;

// Host detents 1 and 2 both sit under lever position 1; positions between
// detents (flaps in motion) show where they are.
static double FlapLeverRule(ElementHeader* element) {
  const double p = As<Slider>(element)->y_var.value;
  if (FlapDetentCount != kSteppedDetents || FlapDetentMax <= 0) return p;
  const double s = kFlapHandleFull / FlapDetentMax;
  if (p == s || p == 2 * s) return 4096.0;
  if (p == 3 * s) return 8192.0;
  if (p == 4 * s) return 12288.0;
  return p;
}

static void FlapsCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  if (service == SVC_UPDATE) FlapsBackgroundBright = ApplyBright(gauge, FlapsBackgroundBright);
}

static int32_t FlapsUp(MousePoint*, uint32_t) {
  if (ReadVar(&FlapsHandle) > 0.0) {
    TriggerKeyEvent(events::kFlapsDecr, 0);
    PlayCue(SND_SET_FLAP);
  }
  return 1;
}

static int32_t FlapsDown(MousePoint*, uint32_t) {
  if (ReadVar(&FlapsHandle) < kFlapHandleFull) {
    TriggerKeyEvent(events::kFlapsIncr, 0);
    PlayCue(SND_SET_FLAP);
  }
  return 1;
}

static Slider FlapsLever = {
    .header = Element(ElementKind::Slider, 0x4B00, 31, 20, kDrawElement, &FlapsGauge, nullptr),
    .x_var = Var(0),
    .x_scale = 0.0,
    .y_var = Var(tokens::kFlapHandle),
    .y_scale = 0.003479,
    .x_update = nullptr,
    .y_update = FlapLeverRule,
};
static ElementHeader* FlapsChildren[] = {&FlapsLever.header, nullptr};

static StaticImage FlapsBackground = {
    .header = Element(ElementKind::StaticImage, 0x4A00, 0, 0, kDrawBackground, &FlapsGauge, FlapsChildren),
};
static ElementHeader* FlapsRoots[] = {&FlapsBackground.header, nullptr};

static MouseRect FlapsMouse[] = {
    MouseParent(43812),
    MouseChild(20, 0, 52, 40, CURSOR_DOWN, MOUSE_LEFT_CLICK, FlapsUp),
    MouseChild(20, 72, 52, 30, CURSOR_UP, MOUSE_LEFT_CLICK, FlapsDown),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader FlapsGauge = MakeGaugeHeader("Flaps", 89, FlapsRoots, FlapsMouse, FlapsCallback);
