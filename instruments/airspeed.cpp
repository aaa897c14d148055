// "Airspeed": the standby airspeed indicator of the main panel.
//
// The crew sees a dial from 60 to 400 kt with a grey airspeed pointer over a
// red-and-white maximum-speed pointer; both stop at the ends of the scale.
//
// Reads: 61 indicated airspeed in kt, 63 maximum allowable airspeed in 1/128
// kt (the needles' own slots). No cells, no events, no gauge callback: the
// dial does not follow the panel lighting.
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/linkage.h"

constexpr double kMaximumAirspeedUnits = 128.0;
constexpr double kScaleLowest = 60.0;
constexpr double kScaleHighest = 400.0;

extern GaugeHeader AirspeedGauge;

static double ClampToScale(double v) {
  if (v > kScaleHighest) return kScaleHighest;
  if (v < kScaleLowest) return kScaleLowest;
  return v;
}

static double AirspeedPointerRule(ElementHeader* element) { return ClampToScale(As<Needle>(element)->var.value); }

static double MaximumSpeedPointerRule(ElementHeader* element) {
  return ClampToScale(As<Needle>(element)->var.value / kMaximumAirspeedUnits);
}

// Knots on the dial, by gauge pixel around the pivot 34,34.
static const NonlinearityPoint AirspeedTable[] = {
    {38, 9, 60.0}, {60, 34, 140.0}, {25, 59, 200.0}, {12, 50, 250.0},
    {7, 34, 300.0}, {11, 19, 350.0}, {24, 9, 400.0},
};

// The chain: the airspeed pointer is drawn over the maximum-speed pointer.
static Needle AirspeedPointer = {
    .header = Element(ElementKind::Needle, 0x5100, 34, 34, kDrawElement, &AirspeedGauge, nullptr, nullptr, 9, 5),
    .var = Var(tokens::kIndicatedAirspeed),
    .table = AirspeedTable,
    .table_count = 7,
    .max_turn = 6,
    .host_angle = 0.0,
    .host_work = {},
    .update = AirspeedPointerRule,
};
static ElementHeader* AirspeedAfterMaximum[] = {&AirspeedPointer.header, nullptr};

static Needle MaximumSpeedPointer = {
    .header = Element(ElementKind::Needle, 0x5200, 34, 34, kDrawElement, &AirspeedGauge, AirspeedAfterMaximum, nullptr, 3, 5),
    .var = Var(tokens::kMaxAirspeed),
    .table = AirspeedTable,
    .table_count = 7,
    .max_turn = 18,
    .host_angle = 0.0,
    .host_work = {},
    .update = MaximumSpeedPointerRule,
};
static ElementHeader* AirspeedAfterBackground[] = {&MaximumSpeedPointer.header, nullptr};

static StaticImage AirspeedBackground = {
    .header = Element(ElementKind::StaticImage, 0x5000, 0, 0, kDrawBackground, &AirspeedGauge, AirspeedAfterBackground),
};
static ElementHeader* AirspeedRoots[] = {&AirspeedBackground.header, nullptr};

static MouseRect AirspeedMouse[] = {
    MouseParent(43778),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader AirspeedGauge = MakeGaugeHeader("Airspeed", 69, AirspeedRoots, AirspeedMouse, nullptr);
