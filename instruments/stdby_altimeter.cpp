// "Stdby Altimeter": the standby altimeter of the main panel.
//
// The crew sees a five-digit altitude counter ("RESET" for the first 55
// updates after loading), a pointer turning once per 1000 ft, a small window
// with the standby setting in hPa ("1013") or inHg ("2992"), the setting knob,
// the unit selector and the synchronisation button. The standby setting is
// the instrument's own: it moves a correction in feet on the host altitude
// and never changes the host's altimeter.
//
// Reads: 73 altitude in metres (counter and pointer slots, and looked up), 74
// the main altimeter's indication in ft, 75 / 76 its setting in hPa / inHg
// (looked up at synchronisation). No events, no gauge callback.
// Cells: StbyBaroHpa, StbyBaroInHg, StbyAltOffset, StbyBaroUnit,
// StbyAltResetCount, StbyAltSynced, StbyBaroShown, two lighting cells.
#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/failures.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/linkage.h"
#include "frame/numeric.h"
#include "frame/placed_copies.h"
#include "frame/sound.h"


constexpr double kFeetPerMetre = 3.2808;
constexpr double kHpaPerInHg = 33.864;
constexpr double kFeetPerHpaStep = 29.5;
constexpr double kFeetPerInHgStep = 9.22;  // per 0.01 inHg
constexpr double kHpaStep = 1.0;
constexpr double kHpaLowest = 948.0;
constexpr double kHpaHighest = 1084.0;
constexpr double kInHgStep = 0.01;
constexpr double kInHgLowest = 28.0;
constexpr double kInHgHighest = 32.0;
constexpr int32_t kResetUpdates = 55;
constexpr double kResetValue = 88888.0;

enum : int32_t { kUnitHpa = 0, kUnitInHg = 1 };

double StbyBaroHpa = 0.0;
double StbyBaroInHg = 0.0;
double StbyAltOffset = 0.0;
int32_t StbyBaroUnit = kUnitHpa;
int32_t StbyAltResetCount = 0;  // updates since loading, up to one past the RESET updates
int32_t StbyAltSynced = 0;
double StbyBaroShown = 0.0;  // the window's value in this update cycle
int32_t StbyBaroWindowBright = 0;
int32_t StbyAltCounterBright = 0;

static CyclePacer StbyAltCycle;
static SimVar StbyAltMetres = Var(tokens::kAltitudeMetres);
static SimVar StbyAltIndicated = Var(tokens::kIndicatedAltitude);
static SimVar StbyAltSettingHpa = Var(tokens::kBaroHpa);
static SimVar StbyAltSettingInHg = Var(tokens::kBaroInHg);

extern GaugeHeader StbyAltimeterGauge;

// Takes the main altimeter's setting and the correction that makes the
// standby altitude equal the main altimeter's indication.
static void SyncStbyAltimeter() {
  StbyBaroHpa = ReadVar(&StbyAltSettingHpa);
  StbyBaroInHg = ReadVar(&StbyAltSettingInHg);
  const double indicated = ReadVar(&StbyAltIndicated);
  const double metres = ReadVar(&StbyAltMetres);
  StbyAltOffset = indicated - metres * kFeetPerMetre;
  PlayCue(SND_BUTTON);
}

static double StandbyAltitude(double metres) { return metres * kFeetPerMetre + StbyAltOffset; }

// The window is drawn before the counter, whose first update after the
// RESET updates synchronises the setting: the leading copy takes the setting
// as it stood at the start of the cycle, and every copy shows that.
static double StbyBaroWindowRule(ElementHeader* element) {
  StringElement* window = As<StringElement>(element);
  StbyBaroWindowBright = ApplyBright(window, StbyBaroWindowBright);
  if (LeadsCycle(StbyAltCycle, element))
    StbyBaroShown = StbyBaroUnit == kUnitInHg ? StbyBaroInHg * 100.0 : StbyBaroHpa;
  WriteText(window, "%4.0f", StbyBaroShown);
  return StbyBaroShown;
}

// The leading copy counts the updates up to one past the RESET updates.
static double StbyAltCounterRule(ElementHeader* element) {
  StringElement* counter = As<StringElement>(element);
  StbyAltCounterBright = ApplyBright(counter, StbyAltCounterBright);
  if (LeadsCycle(StbyAltCycle, element) && StbyAltResetCount <= kResetUpdates) ++StbyAltResetCount;
  if (StbyAltResetCount <= kResetUpdates) {
    SetText(counter, "RESET");
    return kResetValue;
  }
  if (StbyAltSynced == 0) {
    SyncStbyAltimeter();
    StbyAltSynced = 1;
  }
  const double altitude = StandbyAltitude(counter->slots[0].value);
  WriteText(counter, "%05d", SaturateInt(altitude));
  return altitude;
}

// The full altitude: one turn per 1000 ft along the table's line.
static double StbyAltPointerRule(ElementHeader* element) { return StandbyAltitude(As<Needle>(element)->var.value); }

static double StbyBaroUnitRule(ElementHeader*) { return StbyBaroUnit; }

// The limits are tested before the step, so both ends can be reached.
static int32_t StbyBaroDecrease(MousePoint*, uint32_t) {
  if (StbyBaroUnit == kUnitHpa && StbyBaroHpa > kHpaLowest) {
    StbyBaroHpa -= kHpaStep;
    StbyAltOffset -= kFeetPerHpaStep;
  } else if (StbyBaroUnit == kUnitInHg && StbyBaroInHg > kInHgLowest) {
    StbyBaroInHg -= kInHgStep;
    StbyAltOffset -= kFeetPerInHgStep;
  }
  PlayCue(SND_BUTTON);
  return 1;
}

static int32_t StbyBaroIncrease(MousePoint*, uint32_t) {
  if (StbyBaroUnit == kUnitHpa && StbyBaroHpa < kHpaHighest) {
    StbyBaroHpa += kHpaStep;
    StbyAltOffset += kFeetPerHpaStep;
  } else if (StbyBaroUnit == kUnitInHg && StbyBaroInHg < kInHgHighest) {
    StbyBaroInHg += kInHgStep;
    StbyAltOffset += kFeetPerInHgStep;
  }
  PlayCue(SND_BUTTON);
  return 1;
}

// The newly shown unit takes the other's value; the correction stays.
static int32_t StbyBaroUnitToggle(MousePoint*, uint32_t) {
  StbyBaroUnit = 1 - StbyBaroUnit;
  if (StbyBaroUnit == kUnitInHg) StbyBaroInHg = StbyBaroHpa / kHpaPerInHg;
  else StbyBaroHpa = StbyBaroInHg * kHpaPerInHg;
  PlayCue(SND_CLICK);
  return 1;
}

static int32_t StbyAltSyncButton(MousePoint*, uint32_t) {
  SyncStbyAltimeter();
  return 1;
}

// The chain, declared from its last element back to the root.
static Icon StbyBaroUnitIcon = IconElement(
    Element(ElementKind::Icon, 0x5400, 51, 53, kDrawElement, &StbyAltimeterGauge, nullptr),
    Var(0), 0, 2, StbyBaroUnitRule);
static ElementHeader* StbyAltAfterPointer[] = {&StbyBaroUnitIcon.header, nullptr};

// 0 ft at 12 o'clock, 500 ft at 6 o'clock.
static const NonlinearityPoint StbyAltPointerTable[] = {
    {34, 7, 0.0},
    {34, 62, 500.0},
};
static Needle StbyAltPointer = {
    .header = Element(ElementKind::Needle, 0x5100, 34, 34, kDrawElement, &StbyAltimeterGauge, StbyAltAfterPointer, nullptr, 9, 5),
    .var = Var(tokens::kAltitudeMetres),
    .table = StbyAltPointerTable,
    .table_count = 2,
    .max_turn = 6,
    .host_angle = 0.0,
    .host_work = {},
    .update = StbyAltPointerRule,
};
static ElementHeader* StbyAltAfterCounter[] = {&StbyAltPointer.header, nullptr};

static StringElement StbyAltCounter = TextWindow(
    Element(ElementKind::StringElement, NO_BITMAP, 12, 24, kDrawBare, &StbyAltimeterGauge, StbyAltAfterCounter, FailuresA),
    Var(tokens::kAltitudeMetres), Var(0), Var(0), 40, 10, 5,
    TextLook{"Quartz", 400, 0xD2D2D2, 0x080808, 0x25}, StbyAltCounterRule);
static ElementHeader* StbyAltAfterBaroWindow[] = {&StbyAltCounter.header, nullptr};

static StringElement StbyBaroWindow = TextWindow(
    Element(ElementKind::StringElement, NO_BITMAP, 25, 49, kDrawBare, &StbyAltimeterGauge, StbyAltAfterBaroWindow, FailuresA),
    Var(0), Var(0), Var(0), 18, 8, 4,
    TextLook{"Quartz", 400, 0xD2D2D2, 0x080808, 0x25}, StbyBaroWindowRule);
static ElementHeader* StbyAltAfterBackground[] = {&StbyBaroWindow.header, nullptr};

static StaticImage StbyAltBackground = {
    .header = Element(ElementKind::StaticImage, 0x5300, 0, 0, kDrawBackground, &StbyAltimeterGauge, StbyAltAfterBackground),
};
static ElementHeader* StbyAltRoots[] = {&StbyAltBackground.header, nullptr};

static MouseRect StbyAltMouse[] = {
    MouseParent(43783),
    MouseChild(4,  53, 6,  11, CURSOR_DOWN, MOUSE_LEFT_REPEAT, StbyBaroDecrease),
    MouseChild(10, 53, 6,  11, CURSOR_UP,   MOUSE_LEFT_REPEAT, StbyBaroIncrease),
    MouseChild(51, 53, 18, 16, CURSOR_HAND, MOUSE_LEFT_CLICK,  StbyBaroUnitToggle),
    MouseChild(0,  0,  18, 18, CURSOR_HAND, MOUSE_LEFT_CLICK,  StbyAltSyncButton),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader StbyAltimeterGauge = MakeGaugeHeader("Stdby Altimeter", 69, StbyAltRoots, StbyAltMouse, nullptr);
