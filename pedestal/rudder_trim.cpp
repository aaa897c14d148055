// "Rudder Trim": the rudder trim panel on the pedestal.
//
// The crew sees an amber window with the trim in tenths of a degree, L or R
// and three digits, or CTRD when centred; a spring-loaded knob that trims one
// step left or right per click, repeating while held, and springs back to
// centre 19 updates after the last click; and a RESET key that trims back to
// centre one step per update. A knob click cancels the reset.
//
// Reads: 787 rudder trim, 6.28 per turn (the window's slot; looked up by the
// reset). Sends: 66278 one step left, 66279 one step right.
// Cells: RudderTrimKnob, RudderTrimKnobTimer, RudderTrimReset,
// RudderTrimResetSide, PanelBright (read), a lighting cell.
#include "frame/bright.h"
#include "frame/cells.h"
#include "frame/elements.h"
#include "frame/failures.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/linkage.h"
#include "frame/numeric.h"
#include "frame/placed_copies.h"
#include "frame/sound.h"

constexpr double kTenthsPerRadian = 3600.0 / 6.28;
constexpr int32_t kKnobLeft = 0;
constexpr int32_t kKnobCentre = 1;
constexpr int32_t kKnobRight = 2;
constexpr uint32_t kKnobSpringUpdates = 18;  // back to centre once exceeded

int32_t RudderTrimKnob = kKnobCentre;
uint32_t RudderTrimKnobTimer = 0;
int32_t RudderTrimReset = 0;
// The side (-1 left, +1 right) the trim stood on when the reset sent its last
// step, 0 before the first; a step that jumps over centre ends the reset.
int32_t RudderTrimResetSide = 0;
int32_t RudderTrimBackgroundBright = 0;

static CyclePacer RudderTrimCycle;
// The window follows the panel lighting, which another gauge's turn may cut
// between two copies': a following copy shows what the leading copy showed.
static ShownInCycle RudderTrimShown;
static SimVar RudderTrimValue = Var(tokens::kRudderTrim);

extern GaugeHeader RudderTrimGauge;

// The trim in tenths of a degree, truncated toward zero.
static int32_t TrimTenths(double trim) { return SaturateInt(trim * kTenthsPerRadian); }

static double ShowTrimWindow(ElementHeader* element) {
  StringElement* window = As<StringElement>(element);
  if (PanelBright == 1) element->flags |= DRAW_LIT;
  else element->flags &= ~DRAW_LIT;
  const double v = window->slots[0].value;
  const int32_t t = TrimTenths(v);
  if (t > 0) WriteText(window, "R%03d", t);
  else if (t < 0) WriteText(window, "L%03d", t == INT32_MIN ? INT32_MAX : -t);  // the window keeps 3 digits
  else SetText(window, "CTRD");
  return v + PanelBright;
}

static double TrimWindowRule(ElementHeader* element) {
  return ShowAsLeader(RudderTrimCycle, RudderTrimShown, element, ShowTrimWindow);
}

// The leading copy counts the spring's updates and steps the reset.
static double KnobRule(ElementHeader* element) {
  if (LeadsCycle(RudderTrimCycle, element) && RudderTrimKnob != kKnobCentre &&
      ++RudderTrimKnobTimer > kKnobSpringUpdates)
    RudderTrimKnob = kKnobCentre;
  return RudderTrimKnob;
}

static void ResetStep() {
  const int32_t t = TrimTenths(ReadVar(&RudderTrimValue));
  const int32_t side = t < 0 ? -1 : (t > 0 ? 1 : 0);
  if (side == 0 || (RudderTrimResetSide != 0 && side != RudderTrimResetSide)) {
    RudderTrimReset = 0;
    RudderTrimResetSide = 0;
    return;
  }
  TriggerKeyEvent(side < 0 ? events::kRudderTrimRight : events::kRudderTrimLeft, 0);
  RudderTrimResetSide = side;
}

static void RudderTrimCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  NotePlacementService(service);
  if (service != SVC_UPDATE) return;
  const bool leads = LeadsCycle(RudderTrimCycle, gauge);
  RudderTrimBackgroundBright = ApplyBright(gauge, RudderTrimBackgroundBright);
  if (leads && RudderTrimReset == 1) ResetStep();
}

static int32_t TurnKnob(int32_t position, uint32_t event) {
  RudderTrimKnob = position;
  RudderTrimKnobTimer = 0;
  RudderTrimReset = 0;
  RudderTrimResetSide = 0;
  TriggerKeyEvent(event, 0);
  PlayCue(SND_CLICK);
  return 1;
}
static int32_t KnobLeft(MousePoint*, uint32_t) { return TurnKnob(kKnobLeft, events::kRudderTrimLeft); }
static int32_t KnobRight(MousePoint*, uint32_t) { return TurnKnob(kKnobRight, events::kRudderTrimRight); }

static int32_t ResetKey(MousePoint*, uint32_t) {
  RudderTrimReset = 1;
  RudderTrimResetSide = 0;
  PlayCue(SND_BUTTON);
  return 1;
}

static Icon RudderTrimKnobIcon = IconElement(
    Element(ElementKind::Icon, 0x3101, 10, 27, kDrawElement, &RudderTrimGauge, nullptr),
    Var(0), 3, 3, KnobRule);

static StringElement RudderTrimWindow = TextWindow(
    Element(ElementKind::StringElement, NO_BITMAP, 3, 3, kDrawElement, &RudderTrimGauge, nullptr, FailuresA),
    Var(tokens::kRudderTrim), Var(0), Var(0), 57, 14, 4,
    TextLook{"Quartz", 400, 0x3287FF, 0x080808, 0x25}, TrimWindowRule);
static ElementHeader* RudderTrimChildren[] = {&RudderTrimWindow.header, &RudderTrimKnobIcon.header, nullptr};

static StaticImage RudderTrimBackground = {
    .header = Element(ElementKind::StaticImage, 0x2F10, 0, 0, kDrawElement, &RudderTrimGauge, RudderTrimChildren),
};
static ElementHeader* RudderTrimRoots[] = {&RudderTrimBackground.header, nullptr};

static MouseRect RudderTrimMouse[] = {
    MouseParent(43896),
    MouseChild(0, 19, 21, 37, CURSOR_DOWN, MOUSE_LEFT_REPEAT, KnobLeft),
    MouseChild(21, 19, 21, 37, CURSOR_UP, MOUSE_LEFT_REPEAT, KnobRight),
    MouseChild(45, 37, 15, 15, CURSOR_HAND, MOUSE_LEFT_CLICK, ResetKey),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader RudderTrimGauge = MakeGaugeHeader("Rudder Trim", 63, RudderTrimRoots, RudderTrimMouse, RudderTrimCallback);
