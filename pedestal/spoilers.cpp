// "Spoilers": the speed brake lever (SPD BRK) on the pedestal.
//
// The crew sees the lever following the host's spoiler handle, or standing in
// the ARMED slot above RET while the ground spoilers are armed. A click below
// the lever extends the speed brakes a step (0, 8283, then 2700 more each
// click up to 16383) or, while armed, disarms; a click above retracts a step
// or, from RET, arms. After touchdown the panel deploys the ground spoilers by
// itself: armed, on the ground, faster than 30.86 m/s and no take-off roll.
//
// Reads (looked up): 324 ground spoilers armed, 325 handle position (also the
// slider's slot), 60 on-ground flag, 832 ground speed in m/s.
// Sends: 65786 handle position (value), 66066 arm, 66067 disarm, 66064 extend
// (on every callback call while the deployment condition holds).
// Cells: TakeoffMode (read), a lighting cell.
#include "frame/bright.h"
#include "frame/cells.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/linkage.h"
#include "frame/numeric.h"
#include "frame/placed_copies.h"
#include "frame/sound.h"

constexpr int32_t kHandleFull = 16383;
constexpr double kFirstStep = 8283.0;
constexpr double kStep = 2700.0;
constexpr double kDeploySpeed = 30.86;  // m/s, about 60 kt
// At the slider's scale this stands the handle 10 pixels above RET.
constexpr double kArmedSlot = -3900.15600624025;

int32_t SpoilersBackgroundBright = 0;

static CyclePacer SpoilersCycle;
static SimVar SpoilersOnGround = Var(tokens::kOnGround);
static SimVar SpoilersArmed = Var(tokens::kSpoilersArmed);
static SimVar SpoilersHandle = Var(tokens::kSpoilerHandle);
static SimVar SpoilersGroundSpeed = Var(tokens::kGroundSpeed);

extern GaugeHeader SpoilersGauge;

static double SpoilerLeverRule(ElementHeader* element) {
  if (ReadVar(&SpoilersArmed) == 0.0) return As<Slider>(element)->y_var.value;
  return kArmedSlot;
}

// A handle off the step grid still lands inside the handle's travel.
static void SendHandle(double position) {
  int32_t p = SaturateInt(position);
  if (p < 0) p = 0;
  if (p > kHandleFull) p = kHandleFull;
  TriggerKeyEvent(events::kSpoilersSet, static_cast<uint32_t>(p));
  PlayCue(SND_SET_FLAP);
}

static int32_t ExtendStep(MousePoint*, uint32_t) {
  if (ReadVar(&SpoilersArmed) == 1.0) {
    TriggerKeyEvent(events::kSpoilersArmOff, 0);
    PlayCue(SND_SET_FLAP);
    return 1;
  }
  const double p = ReadVar(&SpoilersHandle);
  if (p >= kHandleFull) return 1;
  SendHandle(p == 0.0 ? kFirstStep : p + kStep);
  return 1;
}

static int32_t RetractStep(MousePoint*, uint32_t) {
  const double armed = ReadVar(&SpoilersArmed);
  const double p = ReadVar(&SpoilersHandle);
  if (!(p > 0.0) || armed != 0.0) {
    TriggerKeyEvent(events::kSpoilersArmOn, 0);
    PlayCue(SND_SET_FLAP);
    return 1;
  }
  SendHandle(p == kFirstStep ? 0.0 : p - kStep);
  return 1;
}

// Runs on every call, whatever the service: the deployment repeats for as
// long as its condition holds. In an update cycle only the copy that leads it
// deploys, so that a gauge placed twice sends as one placement does.
static void SpoilersCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  NotePlacementService(service);
  if (service == SVC_UPDATE) SpoilersBackgroundBright = ApplyBright(gauge, SpoilersBackgroundBright);
  if (service == SVC_UPDATE && !LeadsCycle(SpoilersCycle, gauge)) return;
  const double on_ground = ReadVar(&SpoilersOnGround);
  const double armed = ReadVar(&SpoilersArmed);
  const double ground_speed = ReadVar(&SpoilersGroundSpeed);
  if (on_ground == 1.0 && armed == 1.0 && ground_speed > kDeploySpeed && TakeoffMode == 0)
    TriggerKeyEvent(events::kSpoilersOn, 0);
}

static Slider SpoilersLever = {
    .header = Element(ElementKind::Slider, 0x3A00, 32, 10, kDrawElement, &SpoilersGauge, nullptr),
    .x_var = Var(0),
    .x_scale = 0.0,
    .y_var = Var(tokens::kSpoilerHandle),
    .y_scale = 0.002564,
    .x_update = nullptr,
    .y_update = SpoilerLeverRule,
};
static ElementHeader* SpoilersChildren[] = {&SpoilersLever.header, nullptr};

static StaticImage SpoilersBackground = {
    .header = Element(ElementKind::StaticImage, 0x3900, 0, 0, kDrawBackground, &SpoilersGauge, SpoilersChildren),
};
static ElementHeader* SpoilersRoots[] = {&SpoilersBackground.header, nullptr};

static MouseRect SpoilersMouse[] = {
    MouseParent(43874),
    MouseChild(20, 0, 52, 40, CURSOR_DOWN, MOUSE_LEFT_CLICK, RetractStep),
    MouseChild(20, 72, 52, 30, CURSOR_UP, MOUSE_LEFT_CLICK, ExtendStep),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader SpoilersGauge = MakeGaugeHeader("Spoilers", 89, SpoilersRoots, SpoilersMouse, SpoilersCallback);
