// "Autopilot2", the target-setting half: the speed, heading, altitude and
// vertical-speed windows with their legends, the SPD/MACH and
// HDG-TRK/V/S-FPA buttons, the four knobs and the 100/1000 step legends.
//
// The crew sees amber windows: the selected speed ("%03d" knots, or the Mach
// number as ".82"), heading or course ("%03d"), altitude ("%05d") and
// vertical speed ("%0+5d", the sign always shown). The knobs send host events;
// the windows show host variables.
//
// Reads: 116 selected speed, 118 selected Mach, 107 selected heading, 45
// course (window slots); 109 selected altitude, 123 autothrottle, 106 heading
// hold, 848 GPS mode (looked up by the knobs); 120 selected vertical speed.
// Sends: 65896/65897 speed +/-, 65916/65917 Mach +/-, 65891/65915 speed/Mach
// hold, 65860 autothrottle, 65879/65880 heading +/-, 65663/65662 course +/-,
// 65798 heading hold, 65729 track hold, 66375 GPS mode, 66124 set altitude.
// Cells: SpdMachMode, TrkFpaMode, AltStep1000 and nine lighting cells.
#include "fcu/autopilot.h"
#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/numeric.h"
#include "frame/sound.h"

constexpr double kAltitudeStepSmall = 100.0;
constexpr double kAltitudeStepLarge = 1000.0;

int32_t SpdMachMode = 0;
int32_t TrkFpaMode = 0;
int32_t AltStep1000 = 0;
int32_t ApAltKnobBright = 0;
int32_t ApHeadingLegendBright = 0;
int32_t ApSpeedLegendBright = 0;
int32_t ApHeadingWindowBright = 0;
int32_t ApSpeedWindowBright = 0;
int32_t ApAltitudeWindowBright = 0;
int32_t ApVsWindowBright = 0;
int32_t ApAltLegendBright = 0;
int32_t ApReferenceLegendBright = 0;

static SimVar ApSelectedAltitude = Var(tokens::kApSelectedAltitude);
static SimVar ApAutothrottle = Var(tokens::kAutothrottle);
static SimVar ApHeadingHold = Var(tokens::kApHeadingHold);
static SimVar ApGpsModeForKnob = Var(tokens::kGpsMode);

// ---- windows ---------------------------------------------------------------------

// In MACH the number is written with "%3.2f" and shown without its first
// character: 0.82 reads ".82", and 1.02 reads ".02".
double ApSpeedWindowRule(ElementHeader* element) {
  StringElement* window = As<StringElement>(element);
  const double value = window->slots[SpdMachMode == 1 ? 1 : 0].value;
  if (SpdMachMode == 1) {
    char mach[32];
    BoundedFormat(mach, sizeof mach - 1, "%3.2f", value);
    SetText(window, mach[0] != '\0' ? mach + 1 : mach);
  } else {
    WriteText(window, "%03d", SaturateInt(value));
  }
  ApSpeedWindowBright = ApplyBright(window, ApSpeedWindowBright);
  return value;
}

double ApHeadingWindowRule(ElementHeader* element) {
  StringElement* window = As<StringElement>(element);
  const double value = window->slots[TrkFpaMode == 1 ? 1 : 0].value;
  WriteText(window, "%03d", SaturateInt(value));
  ApHeadingWindowBright = ApplyBright(window, ApHeadingWindowBright);
  return value;
}

double ApAltitudeWindowRule(ElementHeader* element) {
  StringElement* window = As<StringElement>(element);
  const double value = window->slots[0].value;
  WriteText(window, "%05d", SaturateInt(value));
  ApAltitudeWindowBright = ApplyBright(window, ApAltitudeWindowBright);
  return value;
}

double ApVerticalSpeedWindowRule(ElementHeader* element) {
  StringElement* window = As<StringElement>(element);
  const double value = window->slots[0].value;
  WriteText(window, "%0+5d", SaturateInt(value));
  ApVsWindowBright = ApplyBright(window, ApVsWindowBright);
  return value;
}

// ---- legends and the altitude knob's picture ---------------------------------------

double ApAltitudeKnobRule(ElementHeader* element) {
  ApAltKnobBright = ApplyBright(As<Icon>(element), ApAltKnobBright);
  return AltStep1000;
}

double ApHeadingLegendRule(ElementHeader* element) {
  ApHeadingLegendBright = ApplyBright(As<Icon>(element), ApHeadingLegendBright);
  return TrkFpaMode;
}

double ApSpeedLegendRule(ElementHeader* element) {
  ApSpeedLegendBright = ApplyBright(As<Icon>(element), ApSpeedLegendBright);
  return SpdMachMode;
}

double ApAltitudeLegendRule(ElementHeader* element) {
  ApAltLegendBright = ApplyBright(As<Icon>(element), ApAltLegendBright);
  return 0;
}

double ApReferenceLegendRule(ElementHeader* element) {
  ApReferenceLegendBright = ApplyBright(As<Icon>(element), ApReferenceLegendBright);
  return TrkFpaMode;
}

// ---- buttons and knobs ------------------------------------------------------------------

int32_t ApSpdMachButton(MousePoint*, uint32_t) {
  SpdMachMode = 1 - SpdMachMode;
  PlayCue(SND_BUTTON);
  return 1;
}

int32_t ApTrkFpaButton(MousePoint*, uint32_t) {
  TrkFpaMode = 1 - TrkFpaMode;
  PlayCue(SND_BUTTON);
  return 1;
}

int32_t ApSpeedKnobRight(MousePoint*, uint32_t) {
  TriggerKeyEvent(SpdMachMode == 0 ? events::kSpeedUp : events::kMachUp, 0);
  PlayCue(SND_BUTTON);
  return 1;
}

int32_t ApSpeedKnobLeft(MousePoint*, uint32_t) {
  TriggerKeyEvent(SpdMachMode == 0 ? events::kSpeedDown : events::kMachDown, 0);
  PlayCue(SND_BUTTON);
  return 1;
}

// Pushing the speed knob engages the autothrottle first when it is off.
int32_t ApSpeedKnobCentre(MousePoint*, uint32_t) {
  if (ReadVar(&ApAutothrottle) == 0) TriggerKeyEvent(events::kAthrToggle, 0);
  TriggerKeyEvent(SpdMachMode == 0 ? events::kSpeedHoldToggle : events::kMachHoldToggle, 0);
  PlayCue(SND_BUTTON);
  return 1;
}

int32_t ApHeadingKnobRight(MousePoint*, uint32_t) {
  TriggerKeyEvent(TrkFpaMode == 0 ? events::kHeadingUp : events::kCourseUp, 0);
  PlayCue(SND_BUTTON);
  return 1;
}

int32_t ApHeadingKnobLeft(MousePoint*, uint32_t) {
  TriggerKeyEvent(TrkFpaMode == 0 ? events::kHeadingDown : events::kCourseDown, 0);
  PlayCue(SND_BUTTON);
  return 1;
}

// Pushing for heading hold while the GPS steers leaves the GPS mode; both
// variables are read before the heading-hold event is sent.
int32_t ApHeadingKnobCentre(MousePoint*, uint32_t) {
  if (TrkFpaMode != 0) {
    TriggerKeyEvent(events::kTrackHoldToggle, 0);
  } else {
    const double heading_hold = ReadVar(&ApHeadingHold);
    const double gps = ReadVar(&ApGpsModeForKnob);
    TriggerKeyEvent(events::kHeadingHoldToggle, 0);
    if (heading_hold == 0 && gps != 0) TriggerKeyEvent(events::kGpsModeToggle, 0);
  }
  PlayCue(SND_BUTTON);
  return 1;
}

// The knob adds to the selected altitude as it reads at the click, without
// rounding to the step; the sum is formed in double and saturated, so an odd
// host value never overflows.
static void StepSelectedAltitude(double direction) {
  const double step = AltStep1000 == 1 ? kAltitudeStepLarge : kAltitudeStepSmall;
  const int32_t altitude = SaturateInt(ReadVar(&ApSelectedAltitude) + direction * step);
  TriggerKeyEvent(events::kAltitudeSet, static_cast<uint32_t>(altitude));
}

int32_t ApAltitudeKnobRight(MousePoint*, uint32_t) {
  StepSelectedAltitude(1.0);
  PlayCue(SND_BUTTON);
  return 1;
}

int32_t ApAltitudeKnobLeft(MousePoint*, uint32_t) {
  StepSelectedAltitude(-1.0);
  PlayCue(SND_BUTTON);
  return 1;
}

int32_t ApAltitudeLegend100(MousePoint*, uint32_t) {
  if (AltStep1000 != 0) PlayCue(SND_CLICK);
  AltStep1000 = 0;
  return 1;
}

int32_t ApAltitudeLegend1000(MousePoint*, uint32_t) {
  if (AltStep1000 != 1) PlayCue(SND_CLICK);
  AltStep1000 = 1;
  return 1;
}
