// "XPNDR": the ATC transponder panel of the pedestal.
//
// The crew sees the four-digit code in an amber window (blank in OFF), two
// dual knobs that step the code digits, the OFF / STBY / XPDR selector and
// the IDENT button with its red lamp, lit for 18 updates after a press in
// XPDR (and with the panel lighting).
//
// Reads: 38 the code, four BCD digits as a 32-bit integer (the window's slot).
// Sends: 65651 / 65652 / 65653 / 65654 step the thousands / hundreds / tens /
// units digit; the host sends them itself from the knob rectangles.
// Cells: XpndrMode, XpndrIdent, XpndrIdentCount, two lighting cells; reads
// PanelBright.
#include "frame/bright.h"
#include "frame/cells.h"
#include "frame/elements.h"
#include "frame/failures.h"
#include "frame/host_names.h"
#include "frame/linkage.h"
#include "frame/numeric.h"
#include "frame/placed_copies.h"
#include "frame/sound.h"


enum : uint32_t { kXpndrOff = 0, kXpndrStby = 1, kXpndrOn = 2 };
constexpr uint32_t kIdentUpdates = 18;

uint32_t XpndrMode = kXpndrOff;
int32_t XpndrIdent = 0;
uint32_t XpndrIdentCount = 0;
int32_t XpndrBackgroundBright = 0;
int32_t XpndrCodeBright = 0;

static CyclePacer XpndrCycle;
// The code window is hidden in OFF and keeps what it last showed: a copy
// placed while it is hidden shows what the leading copy shows.
static ShownInCycle XpndrShown;

extern GaugeHeader XpndrGauge;

// Blank in OFF; otherwise the BCD digits written as hexadecimal read as the
// decimal code (0x1200 shows 1200).
static double ShowXpndrCode(ElementHeader* element) {
  StringElement* window = As<StringElement>(element);
  if (XpndrMode == kXpndrOff) {
    SetHidden(element, true);
    return 0;
  }
  SetHidden(element, false);
  XpndrCodeBright = ApplyBright(window, XpndrCodeBright);
  WriteText(window, "%04x", static_cast<unsigned>(SimVarInt(window->slots[0])));
  return 0;
}

static double XpndrCodeRule(ElementHeader* element) {
  return ShowAsLeader(XpndrCycle, XpndrShown, element, ShowXpndrCode);
}

static double XpndrSelectorRule(ElementHeader*) { return XpndrMode; }

// Lit while IDENT runs or the panel lighting is on; the lamp sets its lit bit
// itself and leaves the host's drawn marker alone. The leading copy counts
// the IDENT time.
static double XpndrIdentLampRule(ElementHeader* element) {
  if (LeadsCycle(XpndrCycle, element) && XpndrIdent == 1) {
    ++XpndrIdentCount;
    if (XpndrIdentCount > kIdentUpdates) {
      XpndrIdent = 0;
      XpndrIdentCount = 0;
    }
  }
  if (PanelBright != 0 || XpndrIdent != 0) element->flags |= DRAW_LIT;
  else element->flags &= ~DRAW_LIT;
  return XpndrIdent;
}

static void XpndrCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  NotePlacementService(service);
  if (service == SVC_UPDATE) XpndrBackgroundBright = ApplyBright(gauge, XpndrBackgroundBright);
}

static int32_t XpndrIdentButton(MousePoint*, uint32_t) {
  if (XpndrMode == kXpndrOn) {
    XpndrIdent = 1;
    XpndrIdentCount = 0;
  }
  PlayCue(SND_BUTTON);
  return 1;
}

static int32_t XpndrTowardsOff(MousePoint*, uint32_t) {
  if (XpndrMode > kXpndrOff) {
    --XpndrMode;
    PlayCue(SND_CLICK);
  }
  return 1;
}

static int32_t XpndrTowardsXpdr(MousePoint*, uint32_t) {
  if (XpndrMode < kXpndrOn) {
    ++XpndrMode;
    PlayCue(SND_CLICK);
  }
  return 1;
}

// The fan: every element is a child of the background.
static StringElement XpndrCode = TextWindow(
    Element(ElementKind::StringElement, NO_BITMAP, 75, 11, kDrawElement, &XpndrGauge, nullptr, FailuresB),
    Var(tokens::kTransponderCode), Var(0), Var(0), 72, 14, 4,
    TextLook{"Quartz", 400, 0x3287FF, 0x080808, 0x25}, XpndrCodeRule);
static Icon XpndrSelector = IconElement(
    Element(ElementKind::Icon, 0x3101, 24, 67, kDrawElement, &XpndrGauge, nullptr),
    Var(0), 3, 3, XpndrSelectorRule);
static Icon XpndrIdentLamp = IconElement(
    Element(ElementKind::Icon, 0x4f10, 179, 64, kDrawElement, &XpndrGauge, nullptr),
    Var(0), 0, 2, XpndrIdentLampRule);
static ElementHeader* XpndrAfterBackground[] = {
    &XpndrCode.header, &XpndrSelector.header, &XpndrIdentLamp.header, nullptr,
};

static StaticImage XpndrBackground = {
    .header = Element(ElementKind::StaticImage, 0x4f00, 0, 0, kDrawBackground, &XpndrGauge, XpndrAfterBackground),
};
static ElementHeader* XpndrRoots[] = {&XpndrBackground.header, nullptr};

static MouseRect XpndrMouse[] = {
    MouseParent(42762),
    MouseChild(173, 75, 21, 21, CURSOR_HAND, MOUSE_LEFT_CLICK, XpndrIdentButton),
    MouseChild(10,  63, 25, 31, CURSOR_DOWN, MOUSE_LEFT_CLICK, XpndrTowardsOff),
    MouseChild(35,  63, 25, 31, CURSOR_UP,   MOUSE_LEFT_CLICK, XpndrTowardsXpdr),
    MouseEvent(69,  41, 19, 27, CURSOR_UP,   MOUSE_LEFT_CLICK, events::kXpndrThousandsStep),
    MouseEvent(88,  41, 19, 27, CURSOR_UP,   MOUSE_LEFT_CLICK, events::kXpndrHundredsStep),
    MouseEvent(114, 41, 19, 27, CURSOR_UP,   MOUSE_LEFT_CLICK, events::kXpndrTensStep),
    MouseEvent(133, 41, 19, 27, CURSOR_UP,   MOUSE_LEFT_CLICK, events::kXpndrUnitsStep),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader XpndrGauge = MakeGaugeHeader("XPNDR", 222, XpndrRoots, XpndrMouse, XpndrCallback);
