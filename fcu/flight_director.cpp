// "FD": the flight-director keys of the flight control unit.
//
// The crew sees two keys side by side, FD (flight director shown) and LS
// (landing-system display); at most one is lit. The panel sends nothing to
// the host: it talks only to the companion display module through the
// "PassData" block, and follows whatever the companion writes there.
//
// Block field: FDMode (0 neither key lit, 1 FD, 2 LS).
// Reads PanelBright directly for the LS key.
// Cells: FdMode, its field copy, the block and the FD key's lighting cell.
#include "fcu/link_block.h"
#include "frame/bright.h"
#include "frame/cells.h"
#include "frame/elements.h"
#include "frame/failures.h"
#include "frame/linkage.h"
#include "frame/sound.h"

constexpr uint32_t kFdHelpId = 44432;
enum : int32_t { kFdNone = 0, kFdShown = 1, kFdLandingSystem = 2 };

int32_t FdMode = kFdNone;
LinkFieldText FdModeField = {"FDMode=0"};
LinkBlock FdPassData = {&kPassData, {}, nullptr, -1};
int32_t FdKeyBright = 0;

static const LinkFieldLayout& FdModeLayout = kPassDataFields[0];
static LinkFieldText* const FdPassDataCopies[] = {&FdModeField};

extern GaugeHeader FdGauge;

static void PublishFdMode() {
  FormatLinkValue(FdModeField, FdModeLayout, "%d", FdMode);
  WriteLinkField(FdPassData, FdModeLayout, FdModeField);
}

// The background is never lit.
static void FdCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  switch (service) {
    case SVC_INSTALL:
      OpenLinkBlock(FdPassData, gauge);
      WriteLinkField(FdPassData, FdModeLayout, FdModeField);
      break;
    case SVC_UPDATE:
      if (ReadLinkFields(FdPassData, FdPassDataCopies)) FdMode = ParseLinkDecimal(FdModeField, FdModeLayout);
      break;
    case SVC_KILL: CloseLinkBlock(FdPassData, gauge); break;
    default: break;
  }
}

static double FdKeyRule(ElementHeader* element) {
  FdKeyBright = ApplyBright(As<Icon>(element), FdKeyBright);
  return FdMode == kFdShown ? 1 : 0;
}

// The LS key applies the panel lighting itself, without a cell, and so asks
// the host to redraw it on every update.
static double LsKeyRule(ElementHeader* element) {
  element->flags &= ~DRAW_DRAWN;
  if (PanelBright != 0) element->flags |= DRAW_LIT;
  else element->flags &= ~DRAW_LIT;
  return FdMode == kFdLandingSystem ? 1 : 0;
}

static int32_t FdKey(MousePoint*, uint32_t) {
  FdMode = FdMode == kFdShown ? kFdNone : kFdShown;
  PublishFdMode();
  PlayCue(SND_BUTTON);
  return 1;
}

static int32_t LsKey(MousePoint*, uint32_t) {
  FdMode = FdMode == kFdLandingSystem ? kFdNone : kFdLandingSystem;
  PublishFdMode();
  PlayCue(SND_BUTTON);
  return 1;
}

static constexpr Icon MakeKey(uint32_t bitmap, int32_t x, ElementCallback rule) {
  return IconElement(Element(ElementKind::Icon, bitmap, x, 0, kDrawElement, &FdGauge, nullptr, FailuresA),
      Var(0), 0, 2, rule);
}

//                          bitmap   x  value
static Icon FdFdKey = MakeKey(0x4100,  0, FdKeyRule);
static Icon FdLsKey = MakeKey(0x4200, 32, LsKeyRule);
static ElementHeader* FdChildren[] = {&FdFdKey.header, &FdLsKey.header, nullptr};

static StaticImage FdBackground = {
    .header = Element(ElementKind::StaticImage, 0x4000, 0, 0, kDrawBackground, &FdGauge, FdChildren),
};
static ElementHeader* FdRoots[] = {&FdBackground.header, nullptr};

static MouseRect FdMouse[] = {
    MouseParent(kFdHelpId),
    MouseChild( 0, 0, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, FdKey),
    MouseChild(32, 0, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, LsKey),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader FdGauge = MakeGaugeHeader("FD", 53, FdRoots, FdMouse, FdCallback);
