// "Autopilot2": the autopilot section of the flight control unit, as a whole,
// with its modes and annunciators.
//
// The crew sees four amber windows (speed, heading, altitude, vertical speed,
// see autopilot_selectors.cpp), four knobs, the SPD/MACH and HDG-TRK/V/S-FPA
// buttons, the mode keys AP, GPS, A/THR, LOC, LVL and APPR with green lamps,
// and three small amber dots that show which guidance mode holds the speed,
// the heading and the altitude. The altitude dot flashes while the aircraft is
// between 100 and 800 ft from the selected altitude. Once the autopilot has
// been engaged in flight, "A/P OFF" stands in memo slot 0 whenever it is off;
// once the autothrottle has been engaged, "A/THR OFF" stands in memo slot 1.
//
// The gauge callback also loads the module's sound table at the first install
// of the panel and releases it at the last kill: without this panel the
// module is silent.
//
// Reads: 60 on-ground flag, 74 indicated altitude, 109 selected altitude, 848
// GPS mode (looked up); lamp and dot slots 103 AP, 848 GPS, 123 A/THR, 112
// LOC, 111 APPR, 104 LVL, 106 heading hold, 105 track hold, 115 speed hold,
// 117 Mach hold, 108 altitude hold.
// Sends: 65580 AP, 66375 GPS mode, 65811 (GPS key when the mode went off);
// the host itself sends 65860 A/THR, 65723 LOC, 65724 APPR, 65727 LVL, 65726
// level off, 65895/65894 vertical speed down/up and 65799 altitude hold.
// Cells: ApOffArmed, AthrOffArmed, AltDotFlashCount, the sound-table users
// and twelve lighting cells (nine more in the selector half).
#include "fcu/autopilot.h"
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

constexpr int32_t kMemoApOff = 0;
constexpr int32_t kMemoAthrOff = 1;
constexpr int64_t kAltDotNear = 100;   // ft: steady inside
constexpr int64_t kAltDotFar = 800;    // ft: steady beyond
constexpr int32_t kFlashPeriod = 18;
constexpr int32_t kFlashDarkFrom = 9;

int32_t ApOffArmed = 0;
int32_t AthrOffArmed = 0;
int32_t AltDotFlashCount = 0;
PlacementSet SoundTableUsers;  // installed placements of this panel
int32_t ApBackgroundBright = 0;
int32_t ApLampBright = 0;
int32_t ApGpsLampBright = 0;
int32_t ApAthrLampBright = 0;
int32_t ApLocLampBright = 0;
int32_t ApApprLampBright = 0;
int32_t ApLvlLampBright = 0;
int32_t ApHdgDotBright = 0;
int32_t ApTrkDotBright = 0;
int32_t ApSpdDotBright = 0;
int32_t ApMachDotBright = 0;
int32_t ApAltDotBright = 0;

static CyclePacer ApCycle;
static SimVar ApOnGround = Var(tokens::kOnGround);
static SimVar ApAltitude = Var(tokens::kIndicatedAltitude);
static SimVar ApSelectedAltitudeForDot = Var(tokens::kApSelectedAltitude);
static SimVar ApGpsMode = Var(tokens::kGpsMode);

extern GaugeHeader AutopilotGauge;

// ---- lamps ---------------------------------------------------------------------

// "A/P OFF" is armed only by an autopilot seen engaged in flight; once armed
// it is written on every update while the autopilot is off.
static double ApLampRule(ElementHeader* element) {
  Icon* lamp = As<Icon>(element);
  const double engaged = lamp->var.value;
  if (engaged == 0) {
    if (ApOffArmed != 0) SetMemoSlot("A/P OFF", kMemoApOff);
  } else {
    if (ReadVar(&ApOnGround) == 0) ApOffArmed = 1;
    SetMemoSlot("", kMemoApOff);
  }
  ApLampBright = ApplyBright(lamp, ApLampBright);
  return engaged;
}

// "A/THR OFF" is armed by an autothrottle seen engaged, on the ground too.
static double AthrLampRule(ElementHeader* element) {
  Icon* lamp = As<Icon>(element);
  const double engaged = lamp->var.value;
  if (engaged == 0) {
    if (AthrOffArmed != 0) SetMemoSlot("A/THR OFF", kMemoAthrOff);
  } else {
    AthrOffArmed = 1;
    SetMemoSlot("", kMemoAthrOff);
  }
  ApAthrLampBright = ApplyBright(lamp, ApAthrLampBright);
  return engaged;
}

static double GpsLampRule(ElementHeader* element) {
  ApGpsLampBright = ApplyBright(As<Icon>(element), ApGpsLampBright);
  return As<Icon>(element)->var.value != 0 ? 1 : 0;
}

template <int32_t* Cell>
static double PlainLampRule(ElementHeader* element) {
  *Cell = ApplyBright(As<Icon>(element), *Cell);
  return As<Icon>(element)->var.value;
}

// ---- guidance dots ---------------------------------------------------------------

// A dot shows its slot only under its own reference selection: the heading
// dot reads 106 in HDG V/S and 105 in TRK FPA, the speed dot 115 in SPD and
// 117 in MACH.
template <int32_t* Cell, int32_t* Selection, int32_t Shown>
static double DotRule(ElementHeader* element) {
  *Cell = ApplyBright(As<Icon>(element), *Cell);
  return *Selection == Shown ? As<Icon>(element)->var.value : 0;
}

// With altitude hold engaged the dot is lit steadily within 100 ft of the
// selected altitude and beyond 800 ft from it, and flashes in between: lit
// for counts 1 to 8, dark for 9 to 17, lit at 18, where the count restarts.
// The leading copy counts; at 18 the count restarts as 0, where the dot
// shows the slot as it does outside the band.
static double AltitudeDotRule(ElementHeader* element) {
  const bool leads = LeadsCycle(ApCycle, element);
  Icon* dot = As<Icon>(element);
  ApAltDotBright = ApplyBright(dot, ApAltDotBright);
  const double hold = dot->var.value;
  if (hold == 0) return 0;
  const double difference = ReadVar(&ApSelectedAltitudeForDot) - ReadVar(&ApAltitude);
  const int64_t distance = WideAbs(SaturateInt(difference));
  const bool flashes = distance > kAltDotNear && distance < kAltDotFar;
  if (leads) {
    if (!flashes) AltDotFlashCount = 0;
    else if (++AltDotFlashCount >= kFlashPeriod) AltDotFlashCount = 0;
  }
  if (!flashes || AltDotFlashCount == 0) return hold;
  return AltDotFlashCount < kFlashDarkFrom ? 1 : 0;
}

// ---- keys -----------------------------------------------------------------------------

// On the ground the AP key only clicks.
static int32_t ApKey(MousePoint*, uint32_t) {
  if (ReadVar(&ApOnGround) == 0) TriggerKeyEvent(events::kApToggle, 0);
  PlayCue(SND_BUTTON);
  return 1;
}

static int32_t GpsKey(MousePoint*, uint32_t) {
  TriggerKeyEvent(events::kGpsModeToggle, 0);
  if (ReadVar(&ApGpsMode) == 0) TriggerKeyEvent(events::kGpsModeLeft, 0);
  PlayCue(SND_BUTTON);
  return 1;
}

// ---- gauge callback -----------------------------------------------------------------

// The sound table serves the whole module; it is counted per placement so
// that killing one copy of the panel does not silence the module while
// another copy is still installed, and a copy installed twice is still one.
static void AutopilotCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  NotePlacementService(service);
  switch (service) {
    case SVC_INSTALL:
      if (AddPlacement(SoundTableUsers, gauge) && SoundTableUsers.count == 1) LoadSoundTable();
      break;
    case SVC_KILL:
      if (RemovePlacement(SoundTableUsers, gauge) && SoundTableUsers.count == 0) ReleaseSoundTable();
      break;
    case SVC_UPDATE: ApBackgroundBright = ApplyBright(gauge, ApBackgroundBright); break;
    default: break;
  }
}

// ---- declarations ---------------------------------------------------------------------

static constexpr Icon ApIcon(uint32_t bitmap, int32_t x, int32_t y, uint32_t token, uint32_t pictures,
                             const FailureRecord* failures, ElementCallback rule) {
  return IconElement(Element(ElementKind::Icon, bitmap, x, y, kDrawElement, &AutopilotGauge, nullptr, failures),
      Var(token), 0, pictures, rule);
}

static constexpr StringElement ApWindow(int32_t x, uint32_t box_w, uint32_t chars, uint32_t slot0,
                                        uint32_t slot1, ElementCallback rule) {
  return TextWindow(Element(ElementKind::StringElement, NO_BITMAP, x, 11, kDrawElement, &AutopilotGauge, nullptr, FailuresB),
      Var(slot0), Var(slot1), Var(0), box_w, 16, chars,
      TextLook{"Quartz", 700, 0x3287FF, 0x14195F, 0x24}, rule);
}

// The twenty children of the background, in drawing order.
//                                 bitmap   x    y   token                pics failures   value
static Icon ApAltKnob     = ApIcon(0x2C00, 248, 38, 0,                    2, nullptr,   ApAltitudeKnobRule);
static Icon ApApLamp      = ApIcon(0x2400, 154, 52, tokens::kApEngaged,      2, nullptr,   ApLampRule);
static Icon ApGpsLamp     = ApIcon(0x2600, 197, 52, tokens::kGpsMode,        2, nullptr,   GpsLampRule);
static Icon ApAthrLamp    = ApIcon(0x2800, 175, 76, tokens::kAutothrottle,   2, nullptr,   AthrLampRule);
static Icon ApHdgLegend   = ApIcon(0x2100,  78,  5, 0,                    2, FailuresB, ApHeadingLegendRule);
static Icon ApLocLamp     = ApIcon(0x2500,  74, 76, tokens::kApLocaliser,      2, nullptr,   PlainLampRule<&ApLocLampBright>);
static Icon ApApprLamp    = ApIcon(0x2700, 332, 76, tokens::kApApproach,       2, nullptr,   PlainLampRule<&ApApprLampBright>);
static Icon ApLvlLamp     = ApIcon(0x2900, 110, 76, tokens::kApLevel,          2, nullptr,   PlainLampRule<&ApLvlLampBright>);
static Icon ApHdgDot      = ApIcon(0x2300, 112, 18, tokens::kApHeadingHold,    2, FailuresB, DotRule<&ApHdgDotBright, &TrkFpaMode, 0>);
static Icon ApTrkDot      = ApIcon(0x2300, 112, 18, tokens::kApTrackHold,      2, FailuresB, DotRule<&ApTrkDotBright, &TrkFpaMode, 1>);
static Icon ApSpdDot      = ApIcon(0x2300,  42, 18, tokens::kApSpeedHold,      2, FailuresB, DotRule<&ApSpdDotBright, &SpdMachMode, 0>);
static Icon ApMachDot     = ApIcon(0x2300,  42, 18, tokens::kApMachHold,       2, FailuresB, DotRule<&ApMachDotBright, &SpdMachMode, 1>);
static Icon ApAltDot      = ApIcon(0x2300, 284, 18, tokens::kApAltitudeHold,   2, FailuresB, AltitudeDotRule);
static Icon ApSpdLegend   = ApIcon(0x2200,   9,  5, 0,                    2, FailuresB, ApSpeedLegendRule);
//                                         x   box chars slot 0                 slot 1
static StringElement ApHdgWindow = ApWindow( 80, 30, 3, tokens::kApSelectedHeading, tokens::kCourse,       ApHeadingWindowRule);
static StringElement ApSpdWindow = ApWindow( 10, 30, 3, tokens::kApSelectedSpeed,   tokens::kApSelectedMach, ApSpeedWindowRule);
static StringElement ApAltWindow = ApWindow(232, 50, 5, tokens::kApSelectedAltitude, 0,                ApAltitudeWindowRule);
static StringElement ApVsWindow  = ApWindow(314, 50, 5, tokens::kApSelectedVs,      0,                  ApVerticalSpeedWindowRule);
//                                 bitmap   x    y   token                pics failures   value
static Icon ApAltLegend   = ApIcon(0x2A00, 256,  5, tokens::kApAltitudeHold,   1, FailuresB, ApAltitudeLegendRule);
static Icon ApRefLegend   = ApIcon(0x2B00, 169, 15, 0,                    2, FailuresB, ApReferenceLegendRule);

static ElementHeader* ApChildren[] = {
    &ApAltKnob.header,   &ApApLamp.header,    &ApGpsLamp.header,   &ApAthrLamp.header,  &ApHdgLegend.header,
    &ApLocLamp.header,   &ApApprLamp.header,  &ApLvlLamp.header,   &ApHdgDot.header,    &ApTrkDot.header,
    &ApSpdDot.header,    &ApMachDot.header,   &ApAltDot.header,    &ApSpdLegend.header, &ApHdgWindow.header,
    &ApSpdWindow.header, &ApAltWindow.header, &ApVsWindow.header,  &ApAltLegend.header, &ApRefLegend.header,
    nullptr,
};

static StaticImage ApBackground = {
    .header = Element(ElementKind::StaticImage, 0x2000, 0, 0, kDrawBackground, &AutopilotGauge, ApChildren),
};
static ElementHeader* ApRoots[] = {&ApBackground.header, nullptr};

// Event rows are sent by the host itself; repeating rows hold with 0x20200000.
static MouseRect ApMouse[] = {
    MouseParent(0),
    MouseChild(154, 52, 26, 21, CURSOR_HAND, MOUSE_LEFT_CLICK,  ApKey),
    MouseEvent(175, 76, 26, 21, CURSOR_HAND, MOUSE_LEFT_CLICK,  events::kAthrToggle),
    MouseEvent( 74, 76, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK,  events::kLocToggle),
    MouseEvent(332, 76, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK,  events::kApprToggle),
    MouseEvent(110, 76, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK,  events::kLvlToggle),
    MouseEvent(338, 45, 13, 13, CURSOR_HAND, MOUSE_LEFT_CLICK,  events::kVsLevelOff),
    MouseEvent(328, 53, 30, 14, CURSOR_DOWN, MOUSE_LEFT_REPEAT, events::kVsDown),
    MouseEvent(328, 31, 30, 14, CURSOR_UP,   MOUSE_LEFT_REPEAT, events::kVsUp),
    MouseChild(197, 52, 26, 21, CURSOR_HAND, MOUSE_LEFT_CLICK,  GpsKey),
    MouseChild(182, 38, 13, 13, CURSOR_HAND, MOUSE_LEFT_CLICK,  ApTrkFpaButton),
    MouseChild( 93, 40, 15, 33, CURSOR_UP,   MOUSE_LEFT_REPEAT, ApHeadingKnobRight),
    MouseChild( 66, 40, 15, 33, CURSOR_DOWN, MOUSE_LEFT_REPEAT, ApHeadingKnobLeft),
    MouseChild( 81, 50, 13, 13, CURSOR_HAND, MOUSE_LEFT_CLICK,  ApHeadingKnobCentre),
    MouseChild(  2, 38, 13, 13, CURSOR_HAND, MOUSE_LEFT_CLICK,  ApSpdMachButton),
    MouseChild( 40, 40, 12, 33, CURSOR_UP,   MOUSE_LEFT_REPEAT, ApSpeedKnobRight),
    MouseChild( 15, 40, 12, 33, CURSOR_DOWN, MOUSE_LEFT_REPEAT, ApSpeedKnobLeft),
    MouseChild( 27, 50, 13, 13, CURSOR_HAND, MOUSE_LEFT_CLICK,  ApSpeedKnobCentre),
    MouseEvent(255, 45, 13, 13, CURSOR_HAND, MOUSE_LEFT_CLICK,  events::kAltHoldToggle),
    MouseChild(240, 38, 15, 32, CURSOR_DOWN, MOUSE_LEFT_REPEAT, ApAltitudeKnobLeft),
    MouseChild(268, 38, 15, 32, CURSOR_UP,   MOUSE_LEFT_REPEAT, ApAltitudeKnobRight),
    MouseChild(240, 30, 19,  8, CURSOR_HAND, MOUSE_LEFT_CLICK,  ApAltitudeLegend100),
    MouseChild(268, 30, 16,  8, CURSOR_HAND, MOUSE_LEFT_CLICK,  ApAltitudeLegend1000),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader AutopilotGauge = MakeGaugeHeader("Autopilot2", 379, ApRoots, ApMouse, AutopilotCallback);
