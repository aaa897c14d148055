// "DDRMI": the digital distance and radio magnetic indicator of the main
// panel.
//
// The crew sees a compass card turning with the heading under a fixed index,
// a single white needle (VOR1 or ADF, left knob) and a green dashed double
// needle (VOR2 or ADF, right knob) pointing at their stations, and the two
// white distance windows DME-1 and DME-2 (" --.-" without a distance).
//
// Reads: 81 heading (the card's slot); 550, 59, 39 the relative bearings of
// VOR1, VOR2 and the ADF station (degrees, 0 ahead, clockwise; looked up);
// 31 and 35 the DME distances in NM, negative without one (window slots).
// Cells: DdrmiLeftSel, DdrmiRightSel, two lighting cells.
#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/linkage.h"
#include "frame/numeric.h"
#include "frame/sound.h"


// The needles are drawn pointing to 3 o'clock; a relative bearing of 0 must
// point straight up.
constexpr double kNeedleDrawnAt = 90.0;

enum : uint32_t { kSelVor = 0, kSelAdf = 1 };

uint32_t DdrmiLeftSel = kSelVor;
uint32_t DdrmiRightSel = kSelAdf;
int32_t DdrmiDme1Bright = 0;
int32_t DdrmiDme2Bright = 0;

static SimVar DdrmiVor1Bearing = Var(tokens::kVor1Bearing);
static SimVar DdrmiVor2Bearing = Var(tokens::kVor2Bearing);
static SimVar DdrmiAdfBearing = Var(tokens::kAdfBearing);

extern GaugeHeader DdrmiGauge;

static double DistanceText(StringElement* window) {
  const double d = window->slots[0].value;
  if (d >= 0.0) WriteText(window, "%5.1f", d);
  else SetText(window, " --.-");
  return d;
}

static double DdrmiDme1Rule(ElementHeader* element) {
  StringElement* window = As<StringElement>(element);
  DdrmiDme1Bright = ApplyBright(window, DdrmiDme1Bright);
  return DistanceText(window);
}

static double DdrmiDme2Rule(ElementHeader* element) {
  StringElement* window = As<StringElement>(element);
  DdrmiDme2Bright = ApplyBright(window, DdrmiDme2Bright);
  return DistanceText(window);
}

static double DdrmiRightSelRule(ElementHeader*) { return DdrmiRightSel; }
static double DdrmiLeftSelRule(ElementHeader*) { return DdrmiLeftSel; }

// The card turns against the heading, so the heading stands under the index.
static double DdrmiCardRule(ElementHeader* element) { return -As<Needle>(element)->var.value; }

static double DdrmiDoubleNeedleRule(ElementHeader*) {
  return ReadVar(DdrmiRightSel == kSelVor ? &DdrmiVor2Bearing : &DdrmiAdfBearing) - kNeedleDrawnAt;
}

static double DdrmiSingleNeedleRule(ElementHeader*) {
  return ReadVar(DdrmiLeftSel == kSelVor ? &DdrmiVor1Bearing : &DdrmiAdfBearing) - kNeedleDrawnAt;
}

static int32_t DdrmiLeftKnob(MousePoint*, uint32_t) {
  DdrmiLeftSel = 1 - DdrmiLeftSel;
  PlayCue(SND_CLICK);
  return 1;
}

static int32_t DdrmiRightKnob(MousePoint*, uint32_t) {
  DdrmiRightSel = 1 - DdrmiRightSel;
  PlayCue(SND_CLICK);
  return 1;
}

constexpr StringElement DistanceWindow(int32_t x, uint32_t token, ElementHeader** children, ElementCallback update) {
  return TextWindow(Element(ElementKind::StringElement, NO_BITMAP, x, 22, kDrawBare, &DdrmiGauge, children),
      Var(token), Var(0), Var(0), 36, 13, 5,
      TextLook{"Quartz", 400, 0xFFFFFF, 0x080808, 0x25}, update);
}

constexpr Needle BearingNeedle(uint32_t bitmap, int32_t pivot_x, int32_t pivot_y, ElementHeader** children,
                            ElementCallback update) {
  return Needle{
      .header = Element(ElementKind::Needle, bitmap, 49, 72, kDrawElement, &DdrmiGauge, children, nullptr, pivot_x, pivot_y),
      .var = Var(0),
      .table = nullptr,
      .table_count = 0,
      .max_turn = 6,
      .host_angle = 0.0,
      .host_work = {},
      .update = update,
  };
}

constexpr Icon SelectorKnob(uint32_t bitmap, int32_t x, ElementHeader** children, ElementCallback update) {
  return IconElement(Element(ElementKind::Icon, bitmap, x, 94, kDrawElement, &DdrmiGauge, children),
      Var(0), 0, 2, update);
}

// The chain, declared from its last element back to the root.
static Needle DdrmiSingleNeedle = BearingNeedle(0x3c00, 30, 5, nullptr, DdrmiSingleNeedleRule);
static ElementHeader* DdrmiAfterDoubleNeedle[] = {&DdrmiSingleNeedle.header, nullptr};
static Needle DdrmiDoubleNeedle = BearingNeedle(0x3d00, 30, 4, DdrmiAfterDoubleNeedle, DdrmiDoubleNeedleRule);
static ElementHeader* DdrmiAfterIndex[] = {&DdrmiDoubleNeedle.header, nullptr};
static StaticImage DdrmiIndex = {
    .header = Element(ElementKind::StaticImage, 0x3b10, 13, 36, kDrawBackground, &DdrmiGauge, DdrmiAfterIndex),
};
static ElementHeader* DdrmiAfterCard[] = {&DdrmiIndex.header, nullptr};
static Needle DdrmiCard = {
    .header = Element(ElementKind::Needle, 0x3b20, 49, 72, kDrawElement, &DdrmiGauge, DdrmiAfterCard, nullptr, 36, 36),
    .var = Var(tokens::kHeading),
    .table = nullptr,
    .table_count = 0,
    .max_turn = 6,
    .host_angle = 0.0,
    .host_work = {},
    .update = DdrmiCardRule,
};
static ElementHeader* DdrmiAfterLeftKnob[] = {&DdrmiCard.header, nullptr};
static Icon DdrmiLeftKnobIcon = SelectorKnob(0x3e00, 7, DdrmiAfterLeftKnob, DdrmiLeftSelRule);
static ElementHeader* DdrmiAfterRightKnob[] = {&DdrmiLeftKnobIcon.header, nullptr};
static Icon DdrmiRightKnobIcon = SelectorKnob(0x3f00, 72, DdrmiAfterRightKnob, DdrmiRightSelRule);
static ElementHeader* DdrmiAfterDme1[] = {&DdrmiRightKnobIcon.header, nullptr};
static StringElement DdrmiDme1 = DistanceWindow(11, tokens::kDme1, DdrmiAfterDme1, DdrmiDme1Rule);
static ElementHeader* DdrmiAfterDme2[] = {&DdrmiDme1.header, nullptr};
static StringElement DdrmiDme2 = DistanceWindow(52, tokens::kDme2, DdrmiAfterDme2, DdrmiDme2Rule);
static ElementHeader* DdrmiAfterBackground[] = {&DdrmiDme2.header, nullptr};
static StaticImage DdrmiBackground = {
    .header = Element(ElementKind::StaticImage, 0x3b00, 0, 0, kDrawBackground, &DdrmiGauge, DdrmiAfterBackground),
};
static ElementHeader* DdrmiRoots[] = {&DdrmiBackground.header, nullptr};

static MouseRect DdrmiMouse[] = {
    MouseParent(43866),
    MouseChild(0,  90, 33, 33, CURSOR_HAND, MOUSE_LEFT_CLICK, DdrmiLeftKnob),
    MouseChild(66, 90, 33, 33, CURSOR_HAND, MOUSE_LEFT_CLICK, DdrmiRightKnob),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader DdrmiGauge = MakeGaugeHeader("DDRMI", 99, DdrmiRoots, DdrmiMouse, nullptr);
