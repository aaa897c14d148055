// "E/WD": the engine and warning display, its element tree and header.
//
// One chain of 48 elements, each the only child of the one before, drawn in
// this order: the screen, the percentage and thrust mode, the selected and
// actual slat and flap configuration, the memo lines 4 to 0, the message
// lines 4 to 0, the fuel on board, and per engine (4, 3, 2, 1 from right to
// left) fuel flow, N2, EGT needle, thrust-lever marker, N1 needle, EGT
// readout, N1 readout and REV flag. The display is always bright: nothing
// here follows the panel lighting. It cannot be clicked.
//
// The gauge callback is the monitoring evaluation (monitoring.cpp); the
// parameter text gives the flap detents (flap_config.cpp).
#include "ecam_upper/ewd.h"
#include "frame/elements.h"
#include "frame/failures.h"
#include "frame/host_names.h"
#include "frame/linkage.h"

using tokens::EngineToken;

// Declared ahead of its definition because the element builders below store its address in each
// header, while the definition at the end needs the root list, which in turn needs the elements.
extern GaugeHeader EwdGauge;

namespace {
constexpr uint32_t kBackground = 0x000000;
constexpr uint32_t kCentred = 0x25;
constexpr uint32_t kHelpDisplay = 43806;

// Builds a text window; font, weight, background and alignment are fixed here so that the readouts
// look alike. The update callback finds s0, s1 and s2 as slots[0] to slots[2], so their order must
// match what it reads. The colour is only the starting one: several callbacks set it again on each
// update, while EgtReadout and PercentageReadout leave it alone. `next` is the element's row in
// EwdChain.
constexpr StringElement Text(int32_t x, int32_t y, uint32_t w, uint32_t h, uint32_t chars, uint32_t colour,
                             SimVar s0, SimVar s1, SimVar s2, ElementCallback update,
                             ElementHeader** next) {
  return TextWindow(Element(ElementKind::StringElement, NO_BITMAP, x, y, kDrawBareLit, &EwdGauge, next, FailuresA),
      s0, s1, s2, w, h, chars,
      TextLook{"Lucida Console", 400, colour, kBackground, kCentred}, update);
}

// Builds a needle on one variable. The table is in the units of the value to be shown: a callback
// may convert the variable first, as ThrustLeverMarker does, and without one the table has to suit
// the variable itself. `points` must equal the number of rows in the table, since the pointer
// carries no length.
constexpr Needle Pointer(uint32_t bitmap, int32_t x, int32_t y, int32_t pivot_y, uint32_t token,
                         const NonlinearityPoint* table, uint32_t points, uint32_t max_turn,
                         ElementCallback update, ElementHeader** next) {
  return Needle{
      .header = Element(ElementKind::Needle, bitmap, x, y, kDrawElementLit, &EwdGauge, next, FailuresA, 0, pivot_y),
      .var = Var(token),
      .table = table,
      .table_count = points,
      .max_turn = max_turn,
      .host_angle = 0.0,
      .host_work = {},
      .update = update,
  };
}

// Builds an icon with `count` pictures in a row of bitmaps. The callback returns the picture's
// index, so its largest result must stay below `count`: 5 of 6 for the configurations, 1 of 2 for
// the REV flag.
constexpr Icon Pictures(uint32_t bitmap, int32_t x, int32_t y, uint32_t token, uint32_t count,
                        ElementCallback update, ElementHeader** next) {
  return IconElement(Element(ElementKind::Icon, bitmap, x, y, kDrawElementLit, &EwdGauge, next, FailuresA),
      Var(token), 0, count, update);
}

// Fills the variable slots that a text does not use; its callback should take no reading from
// them.
constexpr SimVar None = Var(0);

// Dial calibrations per engine, engines 4, 3, 2, 1.
const NonlinearityPoint N1Scale[4][3] = {
    {{175, 46, 0.0}, {175, 18, 50.0}, {204, 18, 100.0}},
    {{126, 46, 0.0}, {126, 18, 50.0}, {154, 18, 100.0}},
    {{63, 46, 0.0}, {63, 18, 50.0}, {91, 18, 100.0}},
    {{12, 46, 0.0}, {12, 18, 50.0}, {37, 18, 100.0}},
};
// Each point is x, y and the value shown there. In the first row, 0 lies 20 pixels left of the
// needle's position (190, 74) and 1200 lies 19 pixels above it, so the full range is a quarter
// turn. Moving a dial means moving its row and its needle together.
const NonlinearityPoint EgtScale[4][2] = {
    {{170, 74, 0.0}, {190, 55, 1200.0}},
    {{122, 74, 0.0}, {142, 55, 1200.0}},
    {{57, 74, 0.0}, {77, 55, 1200.0}},
    {{6, 74, 0.0}, {26, 55, 1200.0}},
};

// Forward declarations, so that the chain can be listed before the records.
extern StaticImage EwdScreen;
// The array sizes here must agree with the definitions below, because the chain indexes into the
// arrays.
extern StringElement EwdPercentage, EwdThrustMode;
extern Icon EwdSelectedConfig, EwdActualConfig;
extern StringElement EwdMemoLines[5], EwdMessageLines[5], EwdFuelOnBoard;
extern StringElement EwdFuelFlow[4], EwdN2[4];
// In the per-engine arrays index 0 is engine 4 and index 3 is engine 1, the reverse of the
// EngineToken index, which is 0 for engine 1.
extern Needle EwdEgtNeedle[4], EwdLeverMarker[4], EwdN1Needle[4];
extern StringElement EwdEgtReadout[4], EwdN1Readout[4];
extern Icon EwdReverser[4];

// The chain: entry k is the child list of element k (in drawing order).
ElementHeader* EwdChain[47][2] = {
    {&EwdPercentage.header, nullptr},      {&EwdThrustMode.header, nullptr},
    {&EwdSelectedConfig.header, nullptr},  {&EwdActualConfig.header, nullptr},
    {&EwdMemoLines[0].header, nullptr},    {&EwdMemoLines[1].header, nullptr},
    {&EwdMemoLines[2].header, nullptr},    {&EwdMemoLines[3].header, nullptr},
    {&EwdMemoLines[4].header, nullptr},    {&EwdMessageLines[0].header, nullptr},
    {&EwdMessageLines[1].header, nullptr}, {&EwdMessageLines[2].header, nullptr},
    {&EwdMessageLines[3].header, nullptr}, {&EwdMessageLines[4].header, nullptr},
    {&EwdFuelOnBoard.header, nullptr},     {&EwdFuelFlow[0].header, nullptr},
    {&EwdFuelFlow[1].header, nullptr},     {&EwdFuelFlow[2].header, nullptr},
    {&EwdFuelFlow[3].header, nullptr},     {&EwdN2[0].header, nullptr},
    {&EwdN2[1].header, nullptr},           {&EwdN2[2].header, nullptr},
    {&EwdN2[3].header, nullptr},           {&EwdEgtNeedle[0].header, nullptr},
    {&EwdEgtNeedle[1].header, nullptr},    {&EwdEgtNeedle[2].header, nullptr},
    {&EwdEgtNeedle[3].header, nullptr},    {&EwdLeverMarker[0].header, nullptr},
    {&EwdLeverMarker[1].header, nullptr},  {&EwdLeverMarker[2].header, nullptr},
    {&EwdLeverMarker[3].header, nullptr},  {&EwdN1Needle[0].header, nullptr},
    {&EwdN1Needle[1].header, nullptr},     {&EwdN1Needle[2].header, nullptr},
    {&EwdN1Needle[3].header, nullptr},     {&EwdEgtReadout[0].header, nullptr},
    {&EwdEgtReadout[1].header, nullptr},   {&EwdEgtReadout[2].header, nullptr},
    {&EwdEgtReadout[3].header, nullptr},   {&EwdN1Readout[0].header, nullptr},
    {&EwdN1Readout[1].header, nullptr},    {&EwdN1Readout[2].header, nullptr},
    {&EwdN1Readout[3].header, nullptr},    {&EwdReverser[0].header, nullptr},
    {&EwdReverser[1].header, nullptr},     {&EwdReverser[2].header, nullptr},
    {&EwdReverser[3].header, nullptr},
};

// Drawing order 0 to 47.
StaticImage EwdScreen = {
    .header = Element(ElementKind::StaticImage, 0x5500, 0, 0, kDrawElementLit, &EwdGauge, EwdChain[0], FailuresA),
};
// Element k of the drawing order passes EwdChain[k], whose entry is element k + 1. The callback
// scales 16384 to 100 percent, so 8192 gives 50.
StringElement EwdPercentage =
    Text(104, 0, 21, 10, 3, kColourBlue, Var(tokens::kThrustPercent), None, None, PercentageReadout, EwdChain[1]);
// Slots 1 and 2 are the levers of engines 1 and 2, and the larger one selects the mode unless
// TakeoffMode forces TOGA. Slot 0 is only returned, not shown.
StringElement EwdThrustMode =
    Text(69, 0, 28, 10, 4, kColourWhite, Var(tokens::kUnusedSource), Var(EngineToken(tokens::kThrottleLever, 0)), Var(EngineToken(tokens::kThrottleLever, 1)), ThrustModeReadout, EwdChain[2]);
// Shares its position with the actual configuration, which is drawn after it. The callback takes
// the highest step whose handle position, less a tolerance of 5, has been reached.
Icon EwdSelectedConfig = Pictures(0x5A00, 146, 110, tokens::kFlapHandle, 6, SelectedConfiguration, EwdChain[3]);
// Six pictures, one per entry of FlapStep. The highest step reached wins, without a tolerance, and
// below step 1 the result is 0.
Icon EwdActualConfig = Pictures(0x5900, 146, 110, tokens::kFlapPosition, 6, ActualConfiguration, EwdChain[4]);
StringElement EwdMemoLines[5] = {
    Text(138, 178, 70, 10, 10, kColourGreen, None, None, None, MemoLine4, EwdChain[5]),
    Text(138, 168, 70, 10, 10, kColourGreen, None, None, None, MemoLine3, EwdChain[6]),
    Text(138, 158, 70, 10, 10, kColourGreen, None, None, None, MemoLine2, EwdChain[7]),
    Text(138, 148, 70, 10, 10, kColourYellow, None, None, None, MemoLine1, EwdChain[8]),
    Text(138, 138, 70, 10, 10, kColourYellow, None, None, None, MemoLine0, EwdChain[9]),
};
// Same rows and reversed order as the memo lines. The 17 characters just hold the longest
// checklist text, "SPOILERS...ARMED " with its trailing space.
StringElement EwdMessageLines[5] = {
    Text(10, 178, 120, 10, 17, kColourGreen, None, None, None, MessageLine4, EwdChain[10]),
    Text(10, 168, 120, 10, 17, kColourGreen, None, None, None, MessageLine3, EwdChain[11]),
    Text(10, 158, 120, 10, 17, kColourGreen, None, None, None, MessageLine2, EwdChain[12]),
    Text(10, 148, 120, 10, 17, kColourGreen, None, None, None, MessageLine1, EwdChain[13]),
    Text(10, 138, 120, 10, 17, kColourGreen, None, None, None, MessageLine0, EwdChain[14]),
};
// The callback adds the three tanks, so their slot order does not matter. The colour follows
// kilograms: 900 is red, 2500 amber, and 3000 or more green.
StringElement EwdFuelOnBoard =
    Text(32, 118, 36, 11, 6, kColourGreen, Var(tokens::kFuelCentre), Var(tokens::kFuelLeft), Var(tokens::kFuelRight), FuelOnBoardReadout, EwdChain[15]);
// Pounds per hour become kilograms per hour, so 10000 is shown as about 4536. Above 9999 the text
// is held at "9999" in red, which keeps it within four characters.
StringElement EwdFuelFlow[4] = {
    Text(179, 99, 28, 11, 4, kColourGreen, Var(EngineToken(tokens::kFuelFlow, 3)), None, None, FuelFlowReadout, EwdChain[16]),
    Text(131, 99, 28, 11, 4, kColourGreen, Var(EngineToken(tokens::kFuelFlow, 2)), None, None, FuelFlowReadout, EwdChain[17]),
    Text(60, 99, 28, 11, 4, kColourGreen, Var(EngineToken(tokens::kFuelFlow, 1)), None, None, FuelFlowReadout, EwdChain[18]),
    Text(16, 99, 28, 11, 4, kColourGreen, Var(EngineToken(tokens::kFuelFlow, 0)), None, None, FuelFlowReadout, EwdChain[19]),
};
// Shares its callback with the N1 readouts: amber strictly above 100 percent, green at exactly
// 100.
StringElement EwdN2[4] = {
    Text(178, 84, 23, 11, 3, kColourGreen, Var(EngineToken(tokens::kN2, 3)), None, None, EngineSpeedReadout, EwdChain[20]),
    Text(134, 84, 23, 11, 3, kColourGreen, Var(EngineToken(tokens::kN2, 2)), None, None, EngineSpeedReadout, EwdChain[21]),
    Text(62, 84, 23, 11, 3, kColourGreen, Var(EngineToken(tokens::kN2, 1)), None, None, EngineSpeedReadout, EwdChain[22]),
    Text(19, 84, 23, 11, 3, kColourGreen, Var(EngineToken(tokens::kN2, 0)), None, None, EngineSpeedReadout, EwdChain[23]),
};
// No callback, so the needle works on the variable as it comes, unlike the EGT readout, which
// converts the same variable to Celsius.
Needle EwdEgtNeedle[4] = {
    Pointer(0x5700, 190, 74, 1, EngineToken(tokens::kEgt, 3), EgtScale[0], 2, 6, nullptr, EwdChain[24]),
    Pointer(0x5700, 142, 74, 1, EngineToken(tokens::kEgt, 2), EgtScale[1], 2, 6, nullptr, EwdChain[25]),
    Pointer(0x5700, 77, 74, 1, EngineToken(tokens::kEgt, 1), EgtScale[2], 2, 6, nullptr, EwdChain[26]),
    Pointer(0x5700, 26, 74, 1, EngineToken(tokens::kEgt, 0), EgtScale[3], 2, 6, nullptr, EwdChain[27]),
};
// Besides placing the marker, each of the four advances the power-up count in the leading copy,
// four counts a cycle: 54 cycles give 216, and the 55th passes the limit. Adding or removing a
// marker changes how long that screen lasts. They use the N1 tables, so a lever at 0.5 stands
// where N1 of 50 does.
Needle EwdLeverMarker[4] = {
    Pointer(0x5600, 190, 32, 2, EngineToken(tokens::kThrottleLever, 3), N1Scale[0], 3, 0, ThrustLeverMarker, EwdChain[28]),
    Pointer(0x5600, 140, 32, 2, EngineToken(tokens::kThrottleLever, 2), N1Scale[1], 3, 0, ThrustLeverMarker, EwdChain[29]),
    Pointer(0x5600, 77, 32, 2, EngineToken(tokens::kThrottleLever, 1), N1Scale[2], 3, 0, ThrustLeverMarker, EwdChain[30]),
    Pointer(0x5600, 26, 32, 2, EngineToken(tokens::kThrottleLever, 0), N1Scale[3], 3, 0, ThrustLeverMarker, EwdChain[31]),
};
// Drawn after the lever markers on the same positions and tables, so a needle lies over its
// marker. The three points carry it from lower left (0) through upper left (50) to upper right
// (100).
Needle EwdN1Needle[4] = {
    Pointer(0x5700, 190, 32, 1, EngineToken(tokens::kN1, 3), N1Scale[0], 3, 3, nullptr, EwdChain[32]),
    Pointer(0x5700, 140, 32, 1, EngineToken(tokens::kN1, 2), N1Scale[1], 3, 3, nullptr, EwdChain[33]),
    Pointer(0x5700, 77, 32, 1, EngineToken(tokens::kN1, 1), N1Scale[2], 3, 3, nullptr, EwdChain[34]),
    Pointer(0x5700, 26, 32, 1, EngineToken(tokens::kN1, 0), N1Scale[3], 3, 3, nullptr, EwdChain[35]),
};
// The callback turns Rankine into Celsius: 1491.67 less 459.67 and 32 is 1000, times 5/9 about
// 556. It sets no colour, so the green given here stays.
StringElement EwdEgtReadout[4] = {
    Text(179, 67, 21, 11, 3, kColourGreen, Var(EngineToken(tokens::kEgt, 3)), None, None, EgtReadout, EwdChain[36]),
    Text(131, 67, 21, 11, 3, kColourGreen, Var(EngineToken(tokens::kEgt, 2)), None, None, EgtReadout, EwdChain[37]),
    Text(66, 67, 21, 11, 3, kColourGreen, Var(EngineToken(tokens::kEgt, 1)), None, None, EgtReadout, EwdChain[38]),
    Text(14, 67, 21, 11, 3, kColourGreen, Var(EngineToken(tokens::kEgt, 0)), None, None, EgtReadout, EwdChain[39]),
};
// Drawn after the needles, so the digits stay on top where they overlap.
StringElement EwdN1Readout[4] = {
    Text(181, 38, 23, 11, 3, kColourGreen, Var(EngineToken(tokens::kN1, 3)), None, None, EngineSpeedReadout, EwdChain[40]),
    Text(130, 38, 23, 11, 3, kColourGreen, Var(EngineToken(tokens::kN1, 2)), None, None, EngineSpeedReadout, EwdChain[41]),
    Text(68, 38, 23, 11, 3, kColourGreen, Var(EngineToken(tokens::kN1, 1)), None, None, EngineSpeedReadout, EwdChain[42]),
    Text(17, 38, 23, 11, 3, kColourGreen, Var(EngineToken(tokens::kN1, 0)), None, None, EngineSpeedReadout, EwdChain[43]),
};
// Picture 1 appears once the reverser value is above 0.1, picture 0 otherwise. The last entry ends
// the chain with a null child list; an element added after it needs a further EwdChain row in
// place of that null.
Icon EwdReverser[4] = {
    Pictures(0x5800, 182, 27, EngineToken(tokens::kReverser, 3), 2, ReverserFlag, EwdChain[44]),
    Pictures(0x5800, 131, 27, EngineToken(tokens::kReverser, 2), 2, ReverserFlag, EwdChain[45]),
    Pictures(0x5800, 69, 27, EngineToken(tokens::kReverser, 1), 2, ReverserFlag, EwdChain[46]),
    Pictures(0x5800, 18, 27, EngineToken(tokens::kReverser, 0), 2, ReverserFlag, nullptr),
};

// Only the screen is a root; the other elements are reached through the chain, so a wrong link
// there would drop all that follow it.
ElementHeader* EwdRoots[] = {&EwdScreen.header, nullptr};

// The parent entry carries only the help id and encloses no click area.
MouseRect EwdMouse[] = {
    MouseParent(kHelpDisplay),
    MouseEndParent(),
    MouseEnd(),
};
}  // namespace

// Defined outside the unnamed namespace, with the external linkage its first declaration gave it,
// so that other sources can refer to the gauge.
GaugeHeader EwdGauge = MakeGaugeHeader("E/WD", 225, EwdRoots, EwdMouse, EwdCallback);
