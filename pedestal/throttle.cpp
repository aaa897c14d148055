// "Throttle": the throttle quadrant.
//
// The crew sees four thrust levers that follow the host's lever positions
// (80 pixels up at full forward travel; in the reverse range down by the
// position times the reverse-travel scale) and, at both sides, the pitch trim
// wheels with their scales following the elevator trim. Display only: no
// clickable area, no events, no sounds.
//
// Parameter text: one number, the reverse-travel scale (1.0 when absent or
// when it holds no finite number).
// Reads: 558/568/578/588 lever positions, 783 pitch trim (the elements' slots).
// Cells: ReverseTravelScale, lighting cells of the background and both scales.
#include <cmath>
#include <cstdlib>

#include "frame/bright.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/linkage.h"

using tokens::EngineToken;

constexpr double kScaleTravel = -50.0;   // trim scales
constexpr double kWheelTravel = -80.0;   // trim wheel rims

double ReverseTravelScale = 1.0;
int32_t ThrottleBackgroundBright = 0;
int32_t ThrottleLeftScaleBright = 0;
int32_t ThrottleRightScaleBright = 0;

extern GaugeHeader ThrottleGauge;

// One number as "%f" reads it: blanks skipped, the longest number taken.
static double ReadReverseTravelScale(const char* text) {
  if (text == nullptr) return 1.0;
  char* end = nullptr;
  const float scale = std::strtof(text, &end);
  if (end == text || !std::isfinite(scale)) return 1.0;
  return scale;
}

static double LeverRule(ElementHeader* element) {
  const double p = As<Slider>(element)->y_var.value;
  return p >= 0.0 ? p : p * ReverseTravelScale;
}

static double TrimScale(ElementHeader* element, int32_t& bright) {
  MovingImage* scale = As<MovingImage>(element);
  bright = ApplyBright(scale, bright);
  return scale->y_var.value * kScaleTravel;
}
static double LeftTrimScale(ElementHeader* e) { return TrimScale(e, ThrottleLeftScaleBright); }
static double RightTrimScale(ElementHeader* e) { return TrimScale(e, ThrottleRightScaleBright); }
static double TrimWheel(ElementHeader* element) { return As<MovingImage>(element)->y_var.value * kWheelTravel; }

static void ThrottleCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  if (service == SVC_INSTALL) ReverseTravelScale = ReadReverseTravelScale(gauge->parameters);
  if (service == SVC_UPDATE) ThrottleBackgroundBright = ApplyBright(gauge, ThrottleBackgroundBright);
}

static constexpr Slider Lever(uint32_t bitmap, int32_t x, uint32_t token) {
  return Slider{
      .header = Element(ElementKind::Slider, bitmap, x, 88, kDrawElement, &ThrottleGauge, nullptr),
      .x_var = Var(0),
      .x_scale = 0.0,
      .y_var = Var(token),
      .y_scale = -80.0,
      .x_update = nullptr,
      .y_update = LeverRule,
  };
}

static constexpr MovingImage Trim(uint32_t bitmap, int32_t x, int32_t y, double range, ElementCallback rule) {
  return MovingImage{
      .header = Element(ElementKind::MovingImage, bitmap, x, y, kDrawElement, &ThrottleGauge, nullptr),
      .x_var = Var(0),
      .x_min = 0.0,
      .x_max = 0.0,
      .y_var = Var(tokens::kPitchTrim),
      .y_min = -range,
      .y_max = range,
      .x_update = nullptr,
      .y_update = rule,
  };
}

// The background with eight children, in drawing order.
static Slider ThrottleLever1 = Lever(0x6310, 47, EngineToken(tokens::kThrottleLever, 0));
static Slider ThrottleLever2 = Lever(0x6320, 83, EngineToken(tokens::kThrottleLever, 1));
static Slider ThrottleLever3 = Lever(0x6330, 109, EngineToken(tokens::kThrottleLever, 2));
static Slider ThrottleLever4 = Lever(0x6340, 135, EngineToken(tokens::kThrottleLever, 3));
static MovingImage ThrottleLeftScale = Trim(0x6350, 26, 14, 13.1, LeftTrimScale);
static MovingImage ThrottleRightScale = Trim(0x6360, 173, 14, 13.1, RightTrimScale);
static MovingImage ThrottleLeftWheel = Trim(0x6370, 0, 0, 21.0, TrimWheel);
static MovingImage ThrottleRightWheel = Trim(0x6380, 197, 0, 21.0, TrimWheel);
static ElementHeader* ThrottleChildren[] = {
    &ThrottleLever1.header,    &ThrottleLever2.header,     &ThrottleLever3.header,    &ThrottleLever4.header,
    &ThrottleLeftScale.header, &ThrottleRightScale.header, &ThrottleLeftWheel.header, &ThrottleRightWheel.header,
    nullptr,
};

static StaticImage ThrottleBackground = {
    .header = Element(ElementKind::StaticImage, 0x6300, 0, 0, kDrawBackground, &ThrottleGauge, ThrottleChildren),
};
static ElementHeader* ThrottleRoots[] = {&ThrottleBackground.header, nullptr};

static MouseRect ThrottleMouse[] = {MouseParent(43886), MouseEndParent(), MouseEnd()};

GaugeHeader ThrottleGauge = MakeGaugeHeader("Throttle", 215, ThrottleRoots, ThrottleMouse, ThrottleCallback);
