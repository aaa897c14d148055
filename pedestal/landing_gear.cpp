// "Landing Gear": gear indication and the autobrake keys.
//
// The crew sees, per gear leg (left, centre, right), a green triangle when the
// leg is down and locked and a red UNLK while it is neither up nor locked
// down; below, the autobrake keys LO, MED and MAX with an ON and a DECEL lamp
// each. A key steps the host's autobrake setting to its level and writes the
// memo AUTOBK ...; MAX arms RTO on the ground and MAX in flight. By itself the
// panel switches RTO off after lift-off (or selects MAX when it finds RTO set
// in flight without its own selection), and switches a level selected in
// flight off once the aircraft has slowed below 5 m/s after landing.
//
// Reads: 333/332/334 gear legs (the icons' slots), 743 host autobrake
// setting, 60 on-ground flag, 832 ground speed, 320 left brake (looked up).
// Sends: 66298 autobrake setting up one, 66299 down one.
// Cells: AutobrakeLo, AutobrakeMed, AutobrakeMax, AutobrakeAirborneArm, a
// lighting cell; memo slot 2.
#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/failures.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/linkage.h"
#include "frame/message_list.h"
#include "frame/numeric.h"
#include "frame/placed_copies.h"
#include "frame/sound.h"

constexpr int32_t kMemoSlotAutobrake = 2;
constexpr double kLegLocked = 16383.0;
constexpr double kDisarmSpeed = 5.0;       // m/s
constexpr double kDecelBrake = 4000.0;     // left brake application
constexpr double kDecelSpeed = 1.0;        // m/s

constexpr int32_t kRto = 0, kOff = 1, kLow = 2, kMedium = 3, kMaximum = 5;  // host settings

int32_t AutobrakeLo = 0;
int32_t AutobrakeMed = 0;
int32_t AutobrakeMax = 0;
int32_t AutobrakeAirborneArm = 0;
int32_t LandingGearBackgroundBright = 0;

static SimVar GearAutobrake = Var(tokens::kAutobrake);
static SimVar GearOnGround = Var(tokens::kOnGround);
static SimVar GearGroundSpeed = Var(tokens::kGroundSpeed);
static SimVar GearLeftBrake = Var(tokens::kLeftBrake);

extern GaugeHeader LandingGearGauge;

// A lamp's rule may switch a key another lamp shows and the E/WD's turn may
// move between two copies', so every lamp of a following copy shows what the
// leading copy's showed, and the rules run in the leading copy only.
static CyclePacer LandingGearCycle;
static ShownInCycle LandingGearShown;
template <ElementCallback Rule>
static double LampShown(ElementHeader* element) {
  return ShowAsLeader(LandingGearCycle, LandingGearShown, element, Rule);
}

// The host's setting as a whole step: outside 0 to 5, or not a number, it
// counts as the nearest end, so a wild value never sends a flood of events.
static int32_t CurrentAutobrakeSetting() {
  const double setting = ReadVar(&GearAutobrake);
  if (!(setting >= 0.0)) return 0;
  if (setting > kMaximum) return kMaximum;
  return SaturateInt(setting);
}

// Steps the host setting to the target in one burst; the host applies each
// step at once.
static void SetAutobrakeLevel(int32_t target) {
  const int32_t current = CurrentAutobrakeSetting();
  for (int32_t step = current; step < target; ++step) TriggerKeyEvent(events::kAutobrakeIncrease, 0);
  for (int32_t step = current; step > target; --step) TriggerKeyEvent(events::kAutobrakeDecrease, 0);
  if (target == kOff) AutobrakeAirborneArm = 0;
  else if (ReadVar(&GearOnGround) == 0.0) AutobrakeAirborneArm = 1;
}

static void SwitchOff(int32_t& key) {
  SetAutobrakeLevel(kOff);
  key = 0;
  SetMemoSlot("AUTOBK OFF", kMemoSlotAutobrake);
}

static void SelectLevel(int32_t& key, int32_t level, const char* memo) {
  SetAutobrakeLevel(level);
  AutobrakeLo = 0;
  AutobrakeMed = 0;
  AutobrakeMax = 0;
  key = 1;
  SetMemoSlot(memo, kMemoSlotAutobrake);
}

static void LoAction() {
  if (AutobrakeLo == 1) SwitchOff(AutobrakeLo);
  else SelectLevel(AutobrakeLo, kLow, "AUTOBK LOW");
  PlayCue(SND_BUTTON);
}

static void MedAction() {
  if (AutobrakeMed == 1) SwitchOff(AutobrakeMed);
  else SelectLevel(AutobrakeMed, kMedium, "AUTOBK MED");
  PlayCue(SND_BUTTON);
}

static void MaxAction() {
  if (AutobrakeMax == 1) SwitchOff(AutobrakeMax);
  else if (ReadVar(&GearOnGround) != 0.0) SelectLevel(AutobrakeMax, kRto, "AUTOBK RTO");
  else SelectLevel(AutobrakeMax, kMaximum, "AUTOBK MAX");
  PlayCue(SND_BUTTON);
}

static int32_t LoKey(MousePoint*, uint32_t) { LoAction(); return 1; }
static int32_t MedKey(MousePoint*, uint32_t) { MedAction(); return 1; }
static int32_t MaxKey(MousePoint*, uint32_t) { MaxAction(); return 1; }

static double LegDownRule(ElementHeader* element) { return As<Icon>(element)->var.value >= kLegLocked ? 1.0 : 0.0; }

static double LegUnlockedRule(ElementHeader* element) {
  const double leg = As<Icon>(element)->var.value;
  return leg != 0.0 && leg != kLegLocked ? 1.0 : 0.0;
}

static double LoOnLamp(ElementHeader*) { return AutobrakeLo; }
static double MedOnLamp(ElementHeader*) { return AutobrakeMed; }

// RTO found set while airborne: switched off when the panel armed it,
// otherwise taken as MAX.
static double MaxOnLamp(ElementHeader*) {
  const double on_ground = ReadVar(&GearOnGround);
  const double setting = ReadVar(&GearAutobrake);
  if (on_ground == 0.0 && setting == kRto) MaxAction();
  return AutobrakeMax;
}

// The lamp may show lit for the one update in which the level switches off.
static double DecelLamp(const int32_t& key, void (*action)()) {
  const double ground_speed = ReadVar(&GearGroundSpeed);
  if (key == 0) return 0.0;
  if (ground_speed < kDisarmSpeed && AutobrakeAirborneArm == 1) action();
  return ReadVar(&GearLeftBrake) > kDecelBrake && ground_speed > kDecelSpeed ? 1.0 : 0.0;
}
static double LoDecelLamp(ElementHeader*) { return DecelLamp(AutobrakeLo, LoAction); }
static double MedDecelLamp(ElementHeader*) { return DecelLamp(AutobrakeMed, MedAction); }
static double MaxDecelLamp(ElementHeader*) { return DecelLamp(AutobrakeMax, MaxAction); }

static void LandingGearCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  NotePlacementService(service);
  if (service == SVC_UPDATE) LandingGearBackgroundBright = ApplyBright(gauge, LandingGearBackgroundBright);
}

static constexpr Icon Lamp(uint32_t bitmap, int32_t x, int32_t y, uint32_t token, ElementCallback rule) {
  return IconElement(Element(ElementKind::Icon, bitmap, x, y, kDrawElementLit, &LandingGearGauge, nullptr, FailuresA),
      Var(token), 0, 2, rule);
}

// The background with twelve children, in drawing order.
static Icon GearLeftDown = Lamp(0x1500, 13, 29, tokens::kGearLeft, LampShown<LegDownRule>);
static Icon GearCentreDown = Lamp(0x1500, 30, 29, tokens::kGearCentre, LampShown<LegDownRule>);
static Icon GearRightDown = Lamp(0x1500, 47, 29, tokens::kGearRight, LampShown<LegDownRule>);
static Icon GearLeftUnlocked = Lamp(0x1600, 12, 23, tokens::kGearLeft, LampShown<LegUnlockedRule>);
static Icon GearCentreUnlocked = Lamp(0x1600, 29, 23, tokens::kGearCentre, LampShown<LegUnlockedRule>);
static Icon GearRightUnlocked = Lamp(0x1600, 46, 23, tokens::kGearRight, LampShown<LegUnlockedRule>);
static Icon AutobrakeLoOn = Lamp(0x1700, 9, 65, 0, LampShown<LoOnLamp>);
static Icon AutobrakeMedOn = Lamp(0x1700, 26, 65, 0, LampShown<MedOnLamp>);
static Icon AutobrakeMaxOn = Lamp(0x1700, 47, 65, 0, LampShown<MaxOnLamp>);
static Icon AutobrakeLoDecel = Lamp(0x1800, 9, 59, 0, LampShown<LoDecelLamp>);
static Icon AutobrakeMedDecel = Lamp(0x1800, 26, 59, 0, LampShown<MedDecelLamp>);
static Icon AutobrakeMaxDecel = Lamp(0x1800, 47, 59, 0, LampShown<MaxDecelLamp>);
static ElementHeader* LandingGearChildren[] = {
    &GearLeftDown.header,      &GearCentreDown.header,    &GearRightDown.header,
    &GearLeftUnlocked.header,  &GearCentreUnlocked.header, &GearRightUnlocked.header,
    &AutobrakeLoOn.header,     &AutobrakeMedOn.header,    &AutobrakeMaxOn.header,
    &AutobrakeLoDecel.header,  &AutobrakeMedDecel.header, &AutobrakeMaxDecel.header,
    nullptr,
};

static StaticImage LandingGearBackground = {
    .header = Element(ElementKind::StaticImage, 0x1400, 0, 0, kDrawBackground, &LandingGearGauge, LandingGearChildren),
};
static ElementHeader* LandingGearRoots[] = {&LandingGearBackground.header, nullptr};

static MouseRect LandingGearMouse[] = {
    MouseParent(43900),
    MouseChild(7, 57, 16, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, LoKey),
    MouseChild(24, 57, 16, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, MedKey),
    MouseChild(45, 57, 16, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, MaxKey),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader LandingGearGauge =
    MakeGaugeHeader("Landing Gear", 71, LandingGearRoots, LandingGearMouse, LandingGearCallback);
