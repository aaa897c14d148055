// "SD": the lower monitoring display, one of five system pages at a time.
//
// The crew sees a black screen with the page that the page keys selected:
// BRAKES (brake dials and ground speed), F/CTLS (speed brake panels, pitch
// trim, elevators, rudder), ELEC (battery and bus voltages and currents), ENG
// (oil pressure dials and vibration) or FUEL (fuel on board and five tanks).
// Every element belongs to one page and hides itself on the others, on every
// update; a page outside 1 to 5 leaves only the black screen.
//
// Reads (each element's own source slots, refreshed by the host): 320/321
// brakes, 832 ground speed, 782 elevator, 783 pitch trim, 786 rudder, 326
// speed brake surface, 751-760 electrical, 562.. oil pressure, 642..
// vibration, 289-300 tank levels and capacities, 303-305 fuel quantities.
// Sends nothing, plays nothing, has no clickable area. Cells: SdPage (read).
#include <cmath>

#include "frame/cells.h"
#include "frame/colours.h"
#include "frame/elements.h"
#include "frame/failures.h"
#include "frame/host_names.h"
#include "frame/linkage.h"
#include "frame/numeric.h"
#include "frame/units.h"

using tokens::EngineToken;

namespace {
// The values are compared with SdPage as plain numbers, so they have to stay equal to what the
// page keys store there. The enum is unscoped so that a page passes as an int32_t argument and as
// the template argument of PagePicture without a cast.
enum SdPageNumber : int32_t { kBrakes = 1, kFlightControls = 2, kElectrical = 3, kEngines = 4, kFuel = 5 };

constexpr double kBrakeFull = 32767.0;          // brake application of a fully pressed pedal
// One knot is 1852 metres per hour, so one metre per second is 3600 / 1852 knots.
constexpr double kKnotsPerMetrePerSecond = 1.943844;
// At the slider scale of 40, 0.45 moves the marker 18 pixels from its middle position.
constexpr double kElevatorStop = 0.45;          // marker travel either way at scale 40
constexpr double kPitchTrimDisplay = 50.0;
// Brings the rudder value to the units of RudderArc, whose ends stand at 52 and -52: a value of
// 0.52 reaches the end of the arc.
constexpr double kRudderDisplay = 100.0;
constexpr double kSpeedBrakeFull = 16384.0;
constexpr double kBatteryDischarging = -15.0;   // battery current below this: DISCH
// The host value that stands for 60 psi. Needles and digits both convert through OilPsi, so a
// change here moves them together.
constexpr double kOilUnitPer60Psi = 40000.0;
// The level of a full tank, 2 to the power 23 less one. A level divided by it is the filled
// fraction of the tank's capacity.
constexpr double kTankFull = 8388607.0;

}  // namespace

// Declared ahead of its definition because the elements store the gauge's address, while the gauge
// at the end of the file needs the finished element chain.
extern GaugeHeader SdGauge;

// ---- the rules --------------------------------------------------------------

static void ShowOnPage(ElementHeader* element, int32_t page) { SetHidden(element, SdPage != page); }

// The usual first step of a text rule: it sets the visibility and hands back the element as a
// string. The rules go on to write their text even when the element has just been hidden, so the
// text is already current when its page is selected.
static StringElement* PageString(ElementHeader* element, int32_t page) {
  ShowOnPage(element, page);
  return As<StringElement>(element);
}

template <int32_t Page>
static double PagePicture(ElementHeader* element) {
  ShowOnPage(element, Page);
  return 0.0;
}

// Turns a brake application into percent, the unit of the brake dial tables: 16383.5 gives 50, the
// upper left point of the dial.
static double BrakePercent(double application) { return application / kBrakeFull * 100.0; }

// Writes the percentage with leading zeros and returns it unrounded. An application of 20000 is
// about 61.04 percent and reads 061.
static double BrakeText(ElementHeader* element) {
  StringElement* s = PageString(element, kBrakes);
  const double percent = BrakePercent(s->slots[0].value);
  WriteText(s, "%03d", SaturateInt(percent));
  return percent;
}

// Uses the same conversion as BrakeText, so pointer and digits agree. The result is looked up in
// the dial table, which is why it must be in percent and not in host units.
static double BrakeNeedle(ElementHeader* element) {
  ShowOnPage(element, kBrakes);
  return BrakePercent(As<Needle>(element)->var.value);
}

// The host delivers metres per second: 10 becomes 19.44 knots and reads 019.
static double GroundSpeedText(ElementHeader* element) {
  StringElement* s = PageString(element, kBrakes);
  const double knots = s->slots[0].value * kKnotsPerMetrePerSecond;
  WriteText(s, "%03d", SaturateInt(knots));
  return knots;
}

// Reverses the sign of the elevator value and then limits it to the stops. A value of 0.6 becomes
// -0.6, is held at -0.45 and puts the marker 18 pixels from the middle; 0.2 becomes -0.2 and
// passes unchanged, for 8 pixels.
static double ElevatorMarker(ElementHeader* element) {
  ShowOnPage(element, kFlightControls);
  const double marker = -As<Slider>(element)->y_var.value;
  if (marker > kElevatorStop) return kElevatorStop;
  if (marker < -kElevatorStop) return -kElevatorStop;
  return marker;
}

// Down trim reads as its magnitude with DN; zero, negative zero included,
// reads 0.0UP.
static double PitchTrimText(ElementHeader* element) {
  // The trim is scaled before its sign is tested, and the signed result is returned although the
  // text shows a magnitude. A value of 0.05 reads 2.5UP and returns 2.5; -0.05 reads 2.5DN and
  // returns -2.5.
  StringElement* s = PageString(element, kFlightControls);
  const double trim = s->slots[0].value * kPitchTrimDisplay;
  // Negative zero does not compare below 0.0, so it takes the UP branch, where fabs removes the
  // sign that the format would otherwise print.
  if (trim < 0.0) WriteText(s, "%3.1fDN", -trim);
  else WriteText(s, "%3.1fUP", std::fabs(trim));
  return trim;
}

// Scales the rudder value for the lookup in RudderArc: 0.26 becomes 26, halfway between the centre
// and the positive end.
static double RudderNeedle(ElementHeader* element) {
  ShowOnPage(element, kFlightControls);
  return As<Needle>(element)->var.value * kRudderDisplay;
}

// Gives the extended fraction of the speed brakes, to match the 0.0 to 1.0 range set in
// SdSpeedBrakes: 8192 gives 0.5.
static double SpeedBrakePanels(ElementHeader* element) {
  ShowOnPage(element, kFlightControls);
  return As<MovingImage>(element)->y_var.value / kSpeedBrakeFull;
}

// Chooses between the two pictures of the legend. Picture 0 is the discharge legend; the limit
// itself still counts as not discharging, so -15 gives picture 1 and -20 gives picture 0.
static double BatteryLegend(ElementHeader* element) {
  ShowOnPage(element, kElectrical);
  return As<Icon>(element)->var.value >= kBatteryDischarging ? 1.0 : 0.0;
}

// Serves voltages and currents alike, since both are shown in the host's own units with one
// decimal. Negative currents keep their minus sign.
static double ElectricalText(ElementHeader* element) {
  StringElement* s = PageString(element, kElectrical);
  const double value = s->slots[0].value;
  WriteText(s, "%4.1f", value);
  return value;
}

// Linear conversion shared by needle and digits: 20000 gives 30 psi and 40000 gives 60 psi.
static double OilPsi(double host_value) { return host_value / kOilUnitPer60Psi * 60.0; }

// The dial tables run from 0 to 100 psi, so 60 psi falls between their middle and last points.
static double OilNeedle(ElementHeader* element) {
  ShowOnPage(element, kEngines);
  return OilPsi(As<Needle>(element)->var.value);
}

// Reads its own slot, not the needle's value, so the text and the needle of an engine must be
// given the same engine's oil pressure.
static double OilText(ElementHeader* element) {
  StringElement* s = PageString(element, kEngines);
  const double psi = OilPsi(s->slots[0].value);
  WriteText(s, "%03d", SaturateInt(psi));
  return psi;
}

// Shows the host's vibration value without conversion, to two decimals.
static double VibrationText(ElementHeader* element) {
  StringElement* s = PageString(element, kEngines);
  const double value = s->slots[0].value;
  WriteText(s, "%4.2f", value);
  return value;
}

// A tank without capacity has no quantity to show.
static double TankText(ElementHeader* element) {
  // Slot 0 holds the level and slot 1 the capacity in US gallons. The level gives the filled
  // fraction, which times the capacity gives gallons and then kilograms: half the full level in a
  // 1000 gallon tank is 500 gallons before the conversion to weight. The result returned is the
  // raw level, not the weight.
  StringElement* s = PageString(element, kFuel);
  const double level = s->slots[0].value;
  const double capacity = s->slots[1].value;
  // Without this test a tank that does not exist would read 00000, the same as an empty one.
  if (capacity == 0.0) SetText(s, "XXXXX");
  else WriteText(s, "%05d", SaturateInt(level / kTankFull * capacity * kKilogramsPerUsGallon));
  return level;
}

// Adds the three fuel quantities in gallons and converts the sum once. The total comes from these
// quantities, not from the levels that the tank texts show.
static double FuelOnBoardText(ElementHeader* element) {
  StringElement* s = PageString(element, kFuel);
  const double kilograms = (s->slots[0].value + s->slots[1].value + s->slots[2].value) * kKilogramsPerUsGallon;
  WriteText(s, "%06d", SaturateInt(kilograms));
  return kilograms;
}

// ---- the records --------------------------------------------------------------

namespace {
// The rudder symbol also carries host option 14.
constexpr uint32_t kDrawRudderSymbol = kDrawElementLit | kDrawOption14;

// Builds a text field in the display's common font, 11 pixels high on black. Most fields need one
// source, so b and c default to Var(0). The flags come last, which means a field that changes them
// must also spell out b and c.
constexpr StringElement SdString(int32_t x, int32_t y, uint32_t w, uint32_t chars, uint32_t colour,
                                 ElementHeader** next, ElementCallback rule, SimVar a, SimVar b = Var(0),
                                 SimVar c = Var(0), uint32_t flags = kDrawElementLit) {
  return TextWindow(Element(ElementKind::StringElement, NO_BITMAP, x, y, flags, &SdGauge, next, FailuresA),
      a, b, c, w, 11, chars,
      TextLook{"Lucida Console", 400, colour, 0x000000, 0x25}, rule);
}

// The rule's result selects the picture, so it has to stay below the number given in pictures: 0
// for the page pictures, 0 or 1 for the battery legend.
constexpr Icon SdIcon(uint32_t bitmap, int32_t x, int32_t y, uint32_t pictures, SimVar var,
                      ElementHeader** next, ElementCallback rule) {
  return IconElement(Element(ElementKind::Icon, bitmap, x, y, kDrawElementLit, &SdGauge, next, FailuresA),
      var, 0, pictures, rule);
}

// The point count is fixed at 3, so a table passed here must have exactly three points. A dial
// with another number of points needs the count as a parameter, or the lookup would run past the
// table or miss its end.
constexpr Needle SdNeedle(uint32_t bitmap, int32_t x, int32_t y, int32_t pivot_x, int32_t pivot_y, uint32_t flags,
                          uint32_t token, const NonlinearityPoint* table, uint32_t max_turn, ElementHeader** next,
                          ElementCallback rule) {
  return Needle{
      .header = Element(ElementKind::Needle, bitmap, x, y, flags, &SdGauge, next, FailuresA, pivot_x, pivot_y),
      .var = Var(token),
      .table = table,
      .table_count = 3,
      .max_turn = max_turn,
      .host_angle = 0.0,
      .host_work = {},
      .update = rule,
  };
}

// Both markers read the same elevator value through the same rule, so they move together and
// differ only in position.
constexpr Slider SdElevator(int32_t x, int32_t y, ElementHeader** next) {
  return Slider{
      .header = Element(ElementKind::Slider, 0x6210, x, y, kDrawElementLit, &SdGauge, next, FailuresA),
      .x_var = Var(0),
      .x_scale = 0.0,
      .y_var = Var(tokens::kElevator),
      .y_scale = 40.0,
      .x_update = nullptr,
      .y_update = ElevatorMarker,
  };
}

// Dial pointers sweep from lower left (0) through upper left (50) to upper
// right (100); the rudder symbol swings about straight down.
const NonlinearityPoint LeftBrakeDial[] = {{18, 53, 0.0}, {18, 25, 50.0}, {46, 25, 100.0}};
// The left brake dial moved 61 pixels to the right.
const NonlinearityPoint RightBrakeDial[] = {{79, 53, 0.0}, {79, 25, 50.0}, {107, 25, 100.0}};
// The oil tables are in psi, the unit that OilNeedle returns.
const NonlinearityPoint Oil1Dial[] = {{23, 36, 0.0}, {23, 8, 50.0}, {51, 8, 100.0}};
const NonlinearityPoint Oil2Dial[] = {{85, 36, 0.0}, {85, 8, 50.0}, {113, 8, 100.0}};
const NonlinearityPoint Oil3Dial[] = {{23, 74, 0.0}, {23, 46, 50.0}, {51, 46, 100.0}};
const NonlinearityPoint Oil4Dial[] = {{85, 75, 0.0}, {85, 46, 50.0}, {113, 46, 100.0}};
// Runs from positive to negative. The ends lie 12 pixels either side of the middle and 4 pixels
// higher, and positive values swing the symbol to the right.
const NonlinearityPoint RudderArc[] = {{110, 68, 52.0}, {98, 72, 0.0}, {86, 68, -52.0}};
}  // namespace

// The chain, from its last element back to the background: each element is
// the only child of the one before it.
static StringElement SdLeftBrakeText = SdString(22, 46, 23, 3, kColourGreen, nullptr, BrakeText, Var(tokens::kLeftBrake));
// A null-terminated list holding one child. SdAfterN belongs to the Nth element counted from the
// background, so this one hangs under element 42. To insert an element, give it the list of the
// element that is to follow it, and point the element before it at a new list that holds it.
// Leaving out either link drops the rest of the chain.
static ElementHeader* SdAfter42[] = {&SdLeftBrakeText.header, nullptr};
static StringElement SdRightBrakeText = SdString(84, 46, 23, 3, kColourGreen, SdAfter42, BrakeText, Var(tokens::kRightBrake));
static ElementHeader* SdAfter41[] = {&SdRightBrakeText.header, nullptr};
static Needle SdLeftBrakeNeedle = SdNeedle(0x5700, 33, 39, 0, 1, kDrawElementLit, 320, LeftBrakeDial, 3, SdAfter41, BrakeNeedle);
static ElementHeader* SdAfter40[] = {&SdLeftBrakeNeedle.header, nullptr};
static Needle SdRightBrakeNeedle = SdNeedle(0x5700, 94, 39, 0, 1, kDrawElementLit, 321, RightBrakeDial, 3, SdAfter40, BrakeNeedle);
static ElementHeader* SdAfter39[] = {&SdRightBrakeNeedle.header, nullptr};
static StringElement SdGroundSpeed = SdString(156, 3, 21, 3, kColourWhite, SdAfter39, GroundSpeedText, Var(tokens::kGroundSpeed));
static ElementHeader* SdAfter38[] = {&SdGroundSpeed.header, nullptr};
// Each page's picture is defined after the other elements of its page, which puts it ahead of them
// in the chain.
static Icon SdBrakesPage = SdIcon(0x6100, 0, 0, 1, Var(0), SdAfter38, PagePicture<kBrakes>);
static ElementHeader* SdAfter37[] = {&SdBrakesPage.header, nullptr};

static Slider SdLeftElevator = SdElevator(42, 52, SdAfter37);
static ElementHeader* SdAfter36[] = {&SdLeftElevator.header, nullptr};
static Slider SdRightElevator = SdElevator(147, 52, SdAfter36);
static ElementHeader* SdAfter35[] = {&SdRightElevator.header, nullptr};
// The two empty sources are written out only to reach the flags, which differ from the default
// here.
static StringElement SdPitchTrim = SdString(81, 41, 36, 5, kColourGreen, SdAfter35, PitchTrimText, Var(tokens::kPitchTrim), Var(0), Var(0), kDrawBareLit);
static ElementHeader* SdAfter34[] = {&SdPitchTrim.header, nullptr};
static Needle SdRudder = SdNeedle(0x6220, 99, 56, 2, 5, kDrawRudderSymbol, 786, RudderArc, 0, SdAfter34, RudderNeedle);
static ElementHeader* SdAfter33[] = {&SdRudder.header, nullptr};
// Moves vertically only: the x source is empty and its range is zero. The y range is that of the
// fraction SpeedBrakePanels returns, so the divisor there and the limits here must change
// together.
static MovingImage SdSpeedBrakes = {
    .header = Element(ElementKind::MovingImage, 0x6230, 33, 7, kDrawElementLit, &SdGauge, SdAfter33, FailuresA),
    .x_var = Var(0),
    .x_min = 0.0,
    .x_max = 0.0,
    .y_var = Var(tokens::kSpoilerLeft),
    .y_min = 0.0,
    .y_max = 1.0,
    .x_update = nullptr,
    .y_update = SpeedBrakePanels,
};
static ElementHeader* SdAfter32[] = {&SdSpeedBrakes.header, nullptr};
static Icon SdFlightControlsPage = SdIcon(0x6200, 0, 0, 1, Var(0), SdAfter32, PagePicture<kFlightControls>);
static ElementHeader* SdAfter31[] = {&SdFlightControlsPage.header, nullptr};

// The only icon here with two pictures and a source of its own; BatteryLegend reads the battery
// current from it.
static Icon SdBatteryLegend = SdIcon(0x6240, 92, 15, 2, Var(tokens::kBatteryCurrent), SdAfter31, BatteryLegend);
static ElementHeader* SdAfter30[] = {&SdBatteryLegend.header, nullptr};
static StringElement SdBatteryVolts = SdString(49, 14, 28, 4, kColourWhite, SdAfter30, ElectricalText, Var(tokens::kBatteryVoltage));
static ElementHeader* SdAfter29[] = {&SdBatteryVolts.header, nullptr};
static StringElement SdMainBusVolts = SdString(19, 53, 28, 4, kColourWhite, SdAfter29, ElectricalText, Var(tokens::kMainBusVoltage));
static ElementHeader* SdAfter28[] = {&SdMainBusVolts.header, nullptr};
static StringElement SdMainBusAmps = SdString(19, 61, 28, 4, kColourWhite, SdAfter28, ElectricalText, Var(tokens::kMainBusCurrent));
static ElementHeader* SdAfter27[] = {&SdMainBusAmps.header, nullptr};
static StringElement SdAvionicsVolts = SdString(82, 53, 28, 4, kColourWhite, SdAfter27, ElectricalText, Var(tokens::kAvionicsBusVoltage));
static ElementHeader* SdAfter26[] = {&SdAvionicsVolts.header, nullptr};
static StringElement SdAvionicsAmps = SdString(82, 61, 28, 4, kColourWhite, SdAfter26, ElectricalText, Var(tokens::kAvionicsBusCurrent));
static ElementHeader* SdAfter25[] = {&SdAvionicsAmps.header, nullptr};
static StringElement SdBattBusVolts = SdString(147, 53, 28, 4, kColourWhite, SdAfter25, ElectricalText, Var(tokens::kBatteryBusVoltage));
static ElementHeader* SdAfter24[] = {&SdBattBusVolts.header, nullptr};
static StringElement SdBattBusAmps = SdString(147, 61, 28, 4, kColourWhite, SdAfter24, ElectricalText, Var(tokens::kBatteryBusCurrent));
static ElementHeader* SdAfter23[] = {&SdBattBusAmps.header, nullptr};
static StringElement SdHotBattVolts = SdString(147, 14, 28, 4, kColourWhite, SdAfter23, ElectricalText, Var(tokens::kHotBatteryBusVoltage));
static ElementHeader* SdAfter22[] = {&SdHotBattVolts.header, nullptr};
static StringElement SdHotBattAmps = SdString(147, 22, 28, 4, kColourWhite, SdAfter22, ElectricalText, Var(tokens::kHotBatteryBusCurrent));
static ElementHeader* SdAfter21[] = {&SdHotBattAmps.header, nullptr};
static Icon SdElectricalPage = SdIcon(0x6250, 0, 0, 1, Var(0), SdAfter21, PagePicture<kElectrical>);
static ElementHeader* SdAfter20[] = {&SdElectricalPage.header, nullptr};

// The four needles name their tokens by number, in steps of 10 per engine, while the texts below
// derive theirs through EngineToken.
static Needle SdOil1Needle = SdNeedle(0x5700, 38, 22, 0, 1, kDrawElementLit, 562, Oil1Dial, 3, SdAfter20, OilNeedle);
static ElementHeader* SdAfter19[] = {&SdOil1Needle.header, nullptr};
static Needle SdOil2Needle = SdNeedle(0x5700, 99, 22, 0, 1, kDrawElementLit, 572, Oil2Dial, 3, SdAfter19, OilNeedle);
static ElementHeader* SdAfter18[] = {&SdOil2Needle.header, nullptr};
static Needle SdOil3Needle = SdNeedle(0x5700, 38, 60, 0, 1, kDrawElementLit, 582, Oil3Dial, 3, SdAfter18, OilNeedle);
static ElementHeader* SdAfter17[] = {&SdOil3Needle.header, nullptr};
static Needle SdOil4Needle = SdNeedle(0x5700, 99, 60, 0, 1, kDrawElementLit, 592, Oil4Dial, 3, SdAfter17, OilNeedle);
static ElementHeader* SdAfter16[] = {&SdOil4Needle.header, nullptr};
// EngineToken counts engines from 0, so engine 1 passes 0 and engine 4 passes 3.
static StringElement SdOil1Text = SdString(37, 29, 28, 4, kColourGreen, SdAfter16, OilText, Var(EngineToken(tokens::kOilPressure, 0)));
static ElementHeader* SdAfter15[] = {&SdOil1Text.header, nullptr};
static StringElement SdOil2Text = SdString(98, 29, 28, 4, kColourGreen, SdAfter15, OilText, Var(EngineToken(tokens::kOilPressure, 1)));
static ElementHeader* SdAfter14[] = {&SdOil2Text.header, nullptr};
static StringElement SdOil3Text = SdString(37, 67, 28, 4, kColourGreen, SdAfter14, OilText, Var(EngineToken(tokens::kOilPressure, 2)));
static ElementHeader* SdAfter13[] = {&SdOil3Text.header, nullptr};
static StringElement SdOil4Text = SdString(98, 67, 28, 4, kColourGreen, SdAfter13, OilText, Var(EngineToken(tokens::kOilPressure, 3)));
static ElementHeader* SdAfter12[] = {&SdOil4Text.header, nullptr};
static StringElement SdVibration1 = SdString(140, 21, 28, 4, kColourGreen, SdAfter12, VibrationText, Var(EngineToken(tokens::kVibration, 0)));
static ElementHeader* SdAfter11[] = {&SdVibration1.header, nullptr};
static StringElement SdVibration2 = SdString(171, 21, 28, 4, kColourGreen, SdAfter11, VibrationText, Var(EngineToken(tokens::kVibration, 1)));
static ElementHeader* SdAfter10[] = {&SdVibration2.header, nullptr};
static StringElement SdVibration3 = SdString(140, 51, 28, 4, kColourGreen, SdAfter10, VibrationText, Var(EngineToken(tokens::kVibration, 2)));
static ElementHeader* SdAfter9[] = {&SdVibration3.header, nullptr};
static StringElement SdVibration4 = SdString(171, 51, 28, 4, kColourGreen, SdAfter9, VibrationText, Var(EngineToken(tokens::kVibration, 3)));
static ElementHeader* SdAfter8[] = {&SdVibration4.header, nullptr};
static Icon SdEnginesPage = SdIcon(0x6260, 0, 0, 1, Var(0), SdAfter8, PagePicture<kEngines>);
static ElementHeader* SdAfter7[] = {&SdEnginesPage.header, nullptr};

// The level must come first and the capacity second, because TankText tells them apart by slot
// alone. This holds for all five tanks.
static StringElement SdCentreTank = SdString(81, 62, 34, 5, kColourAmber, SdAfter7, TankText, Var(tokens::kCentreTankLevel), Var(tokens::kCentreTankCapacity));
static ElementHeader* SdAfter6[] = {&SdCentreTank.header, nullptr};
static StringElement SdLeftInnerTank = SdString(44, 62, 34, 5, kColourAmber, SdAfter6, TankText, Var(tokens::kLeftInnerTankLevel), Var(tokens::kLeftInnerTankCapacity));
static ElementHeader* SdAfter5[] = {&SdLeftInnerTank.header, nullptr};
static StringElement SdRightInnerTank = SdString(118, 62, 34, 5, kColourAmber, SdAfter5, TankText, Var(tokens::kRightInnerTankLevel), Var(tokens::kRightInnerTankCapacity));
static ElementHeader* SdAfter4[] = {&SdRightInnerTank.header, nullptr};
static StringElement SdLeftOuterTank = SdString(6, 62, 34, 5, kColourYellow, SdAfter4, TankText, Var(tokens::kLeftOuterTankLevel), Var(tokens::kLeftOuterTankCapacity));
static ElementHeader* SdAfter3[] = {&SdLeftOuterTank.header, nullptr};
static StringElement SdRightOuterTank = SdString(156, 62, 34, 5, kColourYellow, SdAfter3, TankText, Var(tokens::kRightOuterTankLevel), Var(tokens::kRightOuterTankCapacity));
static ElementHeader* SdAfter2[] = {&SdRightOuterTank.header, nullptr};
// Fills all three slots, which FuelOnBoardText adds without checking them.
static StringElement SdFuelOnBoard = SdString(77, 17, 41, 6, kColourWhite, SdAfter2, FuelOnBoardText, Var(tokens::kFuelCentre), Var(tokens::kFuelLeft), Var(tokens::kFuelRight));
static ElementHeader* SdAfter1[] = {&SdFuelOnBoard.header, nullptr};
// First in the chain after the background, so the elements of the other four pages hang below this
// picture even while it is hidden.
static Icon SdFuelPage = SdIcon(0x6270, 0, 0, 1, Var(0), SdAfter1, PagePicture<kFuel>);
static ElementHeader* SdAfterBackground[] = {&SdFuelPage.header, nullptr};

// Has no rule and so never hides itself, which is why the black screen remains when no page
// matches.
static StaticImage SdBackground = {
    .header = Element(ElementKind::StaticImage, 0x6000, 0, 0, kDrawElementLit, &SdGauge, SdAfterBackground, FailuresA),
};
static ElementHeader* SdRoots[] = {&SdBackground.header, nullptr};

// The list holds no area between parent and end, but it still carries both end markers.
static MouseRect SdMouse[] = {MouseParent(0), MouseEndParent(), MouseEnd()};

// The display is output only: its callback has nothing to do for any service.
static void SdCallback(GaugeHeader*, int32_t, uintptr_t) {}

// Defined last because it takes the root list, the mouse list and the callback, all of which must
// be declared first.
GaugeHeader SdGauge = MakeGaugeHeader("SD", 198, SdRoots, SdMouse, SdCallback);
