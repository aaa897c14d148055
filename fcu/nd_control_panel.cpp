// "FCU": the navigation-display control section of the flight control unit.
//
// The crew sees a six-position mode selector (LS, PLN, MAP under ROSE, then
// ARC, PLAN, ENG), a six-position range selector (10 to 320 NM) and the five
// option keys CSTR, WPT, VORD, NDB and ARPT with green lamps. The panel sends
// nothing to the host: its whole output is the "NDPassData" block, which the
// companion display module reads to draw the navigation display. It reads the
// block back on every update, so the selectors and lamps also follow what the
// companion writes there.
//
// Block fields: NDMode, MapMode (the mode selector), Item (option bits, 0x01
// CSTR, 0x02 WPT, 0x04 VORD, 0x08 NDB, 0x10 ARPT), Range (nautical miles).
// Cells: NdModeKnob, NdRangeKnob, NdItems, NdRangeNm, NdModeValue,
// NdMapModeValue, the four field copies, the block and six lighting cells.
#include "fcu/link_block.h"
#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/failures.h"
#include "frame/linkage.h"
#include "frame/sound.h"

constexpr int32_t kKnobPositions = 6;
constexpr uint32_t kItemBits = 0xFF;  // what the Item field can carry

// Mode selector positions, 1 to 6, and the ND mode and map mode of each.
enum : int32_t { kModeLs = 1, kModePln, kModeMap, kModeArc, kModePlan, kModeEng };
struct ModeCode {
  int32_t nd_mode;
  int32_t map_mode;
};
static const ModeCode NdModeCodes[kKnobPositions + 1] = {
    {0, 0},  // no position
    {0, 0},  // LS
    {0, 2},  // PLN
    {0, 1},  // MAP
    {1, 1},  // ARC
    {1, 2},  // PLAN
    {1, 0},  // ENG
};
static const int32_t NdRanges[kKnobPositions] = {10, 20, 40, 80, 160, 320};

int32_t NdModeKnob = kModeLs;
int32_t NdRangeKnob = 5;  // 160 NM
int32_t NdItems = 0x1E;   // WPT, VORD, NDB and ARPT on, CSTR off
int32_t NdRangeNm = 320;
int32_t NdModeValue = 1;
int32_t NdMapModeValue = 0;
LinkFieldText NdModeField = {"NDMode=1"};
LinkFieldText NdMapModeField = {"MapMode=0"};
LinkFieldText NdItemField = {"Item=0x1E"};
LinkFieldText NdRangeField = {"Range=320"};
LinkBlock NdPassData = {&kNdPassData, {}, nullptr, -1};
int32_t NdBackgroundBright = 0;
int32_t NdKeyBright[5] = {};

static const LinkFieldLayout& NdModeLayout = kNdPassDataFields[0];
static const LinkFieldLayout& NdMapModeLayout = kNdPassDataFields[1];
static const LinkFieldLayout& NdItemLayout = kNdPassDataFields[2];
static const LinkFieldLayout& NdRangeLayout = kNdPassDataFields[3];
static LinkFieldText* const NdPassDataCopies[] = {&NdModeField, &NdMapModeField, &NdItemField, &NdRangeField};

extern GaugeHeader FcuGauge;

// ---- publishing into the block -------------------------------------------------

static void PublishMode() {
  const bool known = NdModeKnob >= 1 && NdModeKnob <= kKnobPositions;
  const ModeCode code = NdModeCodes[known ? NdModeKnob : 0];
  NdModeValue = code.nd_mode;
  NdMapModeValue = code.map_mode;
  FormatLinkValue(NdMapModeField, NdMapModeLayout, "%d", NdMapModeValue);
  FormatLinkValue(NdModeField, NdModeLayout, "%d", NdModeValue);
  WriteLinkField(NdPassData, NdMapModeLayout, NdMapModeField);
  WriteLinkField(NdPassData, NdModeLayout, NdModeField);
}

static void PublishRange() {
  const bool known = NdRangeKnob >= 1 && NdRangeKnob <= kKnobPositions;
  NdRangeNm = known ? NdRanges[NdRangeKnob - 1] : NdRanges[0];
  FormatLinkValue(NdRangeField, NdRangeLayout, "%03d", NdRangeNm);
  WriteLinkField(NdPassData, NdRangeLayout, NdRangeField);
}

static void PublishItems() {
  FormatLinkValue(NdItemField, NdItemLayout, "%02X", NdItems);
  WriteLinkField(NdPassData, NdItemLayout, NdItemField);
}

// ---- reading the block back ------------------------------------------------------

// The selector position of an ND mode and map mode; 0 when they name none.
static int32_t ModeKnobFor(int32_t nd_mode, int32_t map_mode) {
  const int32_t nd = nd_mode != 0 ? 1 : 0;
  for (int32_t position = 1; position <= kKnobPositions; ++position) {
    if (NdModeCodes[position].nd_mode == nd && NdModeCodes[position].map_mode == map_mode) return position;
  }
  return 0;
}

static int32_t RangeKnobFor(int32_t range_nm) {
  for (int32_t i = 0; i < kKnobPositions; ++i) {
    if (NdRanges[i] == range_nm) return i + 1;
  }
  return 0;
}

// While the block can be used, the companion's texts.
static void ReadBackBlock() {
  if (!ReadLinkFields(NdPassData, NdPassDataCopies)) return;
  NdModeValue = ParseLinkDecimal(NdModeField, NdModeLayout);
  NdMapModeValue = ParseLinkDecimal(NdMapModeField, NdMapModeLayout);
  if (const int32_t position = ModeKnobFor(NdModeValue, NdMapModeValue)) NdModeKnob = position;
  uint32_t items = 0;
  // Only the eight bits the field can carry are kept, so that writing the
  // items again with "%02X" always fits.
  if (ParseLinkHex(NdItemField, NdItemLayout, items)) NdItems = static_cast<int32_t>(items & kItemBits);
  NdRangeNm = ParseLinkDecimal(NdRangeField, NdRangeLayout);
  if (const int32_t position = RangeKnobFor(NdRangeNm)) NdRangeKnob = position;
}

static void FcuCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  switch (service) {
    case SVC_INSTALL:
      OpenLinkBlock(NdPassData, gauge);
      WriteLinkField(NdPassData, NdModeLayout, NdModeField);
      WriteLinkField(NdPassData, NdMapModeLayout, NdMapModeField);
      WriteLinkField(NdPassData, NdItemLayout, NdItemField);
      WriteLinkField(NdPassData, NdRangeLayout, NdRangeField);
      break;
    case SVC_UPDATE:
      ReadBackBlock();
      NdBackgroundBright = ApplyBright(gauge, NdBackgroundBright);
      break;
    case SVC_KILL: CloseLinkBlock(NdPassData, gauge); break;
    default: break;
  }
}

// ---- elements ----------------------------------------------------------------------

static double ModeSelectorRule(ElementHeader*) { return NdModeKnob - 1; }
static double RangeSelectorRule(ElementHeader*) { return NdRangeKnob - 1; }

template <int Key>
static double OptionKeyRule(ElementHeader* element) {
  NdKeyBright[Key] = ApplyBright(As<Icon>(element), NdKeyBright[Key]);
  return (NdItems & (1 << Key)) != 0 ? 1 : 0;
}

// ---- mouse ------------------------------------------------------------------------------

static int32_t ModeSelectorLeft(MousePoint*, uint32_t) {
  if (NdModeKnob > 1) {
    --NdModeKnob;
    PublishMode();
    PlayCue(SND_CLICK);
  }
  return 1;
}

static int32_t ModeSelectorRight(MousePoint*, uint32_t) {
  if (NdModeKnob < kKnobPositions) {
    ++NdModeKnob;
    PublishMode();
    PlayCue(SND_CLICK);
  }
  return 1;
}

static int32_t RangeSelectorLeft(MousePoint*, uint32_t) {
  if (NdRangeKnob > 1) {
    --NdRangeKnob;
    PublishRange();
    PlayCue(SND_CLICK);
  }
  return 1;
}

static int32_t RangeSelectorRight(MousePoint*, uint32_t) {
  if (NdRangeKnob < kKnobPositions) {
    ++NdRangeKnob;
    PublishRange();
    PlayCue(SND_CLICK);
  }
  return 1;
}

template <int Key>
static int32_t OptionKey(MousePoint*, uint32_t) {
  NdItems ^= 1 << Key;
  PublishItems();
  PlayCue(SND_BUTTON);
  return 0;
}

// ---- declarations ---------------------------------------------------------------------

static constexpr Icon MakeKnob(uint32_t bitmap, int32_t x, int32_t y, ElementCallback rule) {
  return IconElement(Element(ElementKind::Icon, bitmap, x, y, kDrawElement, &FcuGauge, nullptr),
      Var(0), 3, 6, rule);
}

static constexpr Icon MakeKey(uint32_t bitmap, int32_t x, int32_t y, ElementCallback rule) {
  return IconElement(Element(ElementKind::Icon, bitmap, x, y, kDrawElement, &FcuGauge, nullptr, FailuresA),
      Var(0), 0, 2, rule);
}

//                                  bitmap   x    y   value
static Icon FcuModeKnob  = MakeKnob(0x3100,  29, 50, ModeSelectorRule);
static Icon FcuRangeKnob = MakeKnob(0x3100, 102, 50, RangeSelectorRule);
static Icon FcuCstrKey   = MakeKey(0x3200,    7,  7, OptionKeyRule<0>);
static Icon FcuWptKey    = MakeKey(0x3300,   34,  7, OptionKeyRule<1>);
static Icon FcuVordKey   = MakeKey(0x3400,   61,  7, OptionKeyRule<2>);
static Icon FcuNdbKey    = MakeKey(0x3500,   88,  7, OptionKeyRule<3>);
static Icon FcuArptKey   = MakeKey(0x3600,  115,  7, OptionKeyRule<4>);

static ElementHeader* FcuChildren[] = {
    &FcuModeKnob.header, &FcuRangeKnob.header, &FcuCstrKey.header, &FcuWptKey.header,
    &FcuVordKey.header,  &FcuNdbKey.header,    &FcuArptKey.header, nullptr,
};

static StaticImage FcuBackground = {
    .header = Element(ElementKind::StaticImage, 0x3000, 0, 0, kDrawBackground, &FcuGauge, FcuChildren),
};
static ElementHeader* FcuRoots[] = {&FcuBackground.header, nullptr};

static MouseRect FcuMouse[] = {
    MouseParent(0),
    MouseChild(  7, 28, 33, 54, CURSOR_DOWN, MOUSE_LEFT_CLICK, ModeSelectorLeft),
    MouseChild( 40, 28, 33, 54, CURSOR_UP,   MOUSE_LEFT_CLICK, ModeSelectorRight),
    MouseChild( 80, 28, 33, 54, CURSOR_DOWN, MOUSE_LEFT_CLICK, RangeSelectorLeft),
    MouseChild(113, 28, 33, 54, CURSOR_UP,   MOUSE_LEFT_CLICK, RangeSelectorRight),
    MouseChild(  7,  7, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, OptionKey<0>),  // CSTR
    MouseChild( 34,  7, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, OptionKey<1>),  // WPT
    MouseChild( 61,  7, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, OptionKey<2>),  // VORD
    MouseChild( 88,  7, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, OptionKey<3>),  // NDB
    MouseChild(115,  7, 26, 16, CURSOR_HAND, MOUSE_LEFT_CLICK, OptionKey<4>),  // ARPT
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader FcuGauge = MakeGaugeHeader("FCU", 142, FcuRoots, FcuMouse, FcuCallback);
