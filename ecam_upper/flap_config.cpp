// "E/WD": the flap detents from the gauge's parameter text, the six
// configuration steps built from them, and the stepped flap scheme.
//
// The parameter text lists the flap extension of each host detent separated
// by minus signs ("0-8-14-22-32"); without it the aircraft has six evenly
// spaced detents. With six detents the scheme turns the host's detents into
// the lever positions 0, 1, 2, 3 and FULL: detents 1 (configuration 1) and
// 2 (configuration 1+F) both sit under lever position 1, chosen by airspeed.
//
// Reads (looked up by the scheme): 328 flap handle, 61 indicated airspeed.
// Sends: 65595 / 65597 / 65599 / 65601 flap handle to detent 0 / 1 / 2 / 3.
// Cells: FlapDetentCount, FlapDetentMax, FlapStep, HandleStep (written once),
// FlapParsed, FlapHandlePrev, FlapHandleTarget.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ecam_upper/ewd.h"
#include "frame/cells.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/host_services.h"


constexpr size_t kParameterMaxChars = 499;
constexpr int kMaxDetents = 50;
constexpr int kDefaultDetents = 6;
constexpr double kFullTravel = 16384.0;
constexpr double kStepMargin = 5.0;
constexpr double kSchemeSpeed = 210.0;  // knots: configuration 1+F below, 1 above

double FlapStep[kFlapStepCount] = {};
double HandleStep[kFlapStepCount] = {};
static int32_t FlapParsed = 0;
static double FlapHandlePrev = 0.0;
static double FlapHandleTarget = 0.0;

static SimVar SchemeHandle = Var(tokens::kFlapHandle);
static SimVar SchemeAirspeed = Var(tokens::kIndicatedAirspeed);

// Reads one piece the way "%f" would, as a single-precision number; a piece
// that does not begin with a number counts as 0, so the detent count stays
// that of the host.
static float ReadPiece(const char* piece) {
  char* end = nullptr;
  const float value = std::strtof(piece, &end);
  return end == piece ? 0.0f : value;
}

// Splits the text at runs of minus signs into numbers; returns how many, or
// 0 when the text leaves no usable table (too long, too many numbers, a
// single number, a last number of 0, not finite or too small to scale by).
static int ReadDetentList(const char* text, float (&values)[kMaxDetents]) {
  const size_t length = strnlen(text, kParameterMaxChars + 1);
  if (length > kParameterMaxChars) return 0;
  char copy[kParameterMaxChars + 1];
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  int n = 0;
  char* p = copy;
  while (*p != '\0') {
    while (*p == '-') ++p;
    if (*p == '\0') break;
    char* piece = p;
    while (*p != '\0' && *p != '-') ++p;
    const bool last = *p == '\0';
    *p = '\0';
    if (n == kMaxDetents) return 0;
    values[n++] = ReadPiece(piece);
    if (!last) ++p;
  }
  if (n < 2) return 0;
  const float top = values[n - 1];
  if (top == 0.0f || !std::isfinite(top)) return 0;
  // The scale factor must be a single-precision number too.
  if (!(kFullTravel / top <= FLT_MAX)) return 0;
  return n;
}

// The nearest detent to x, halves upwards, by the hundredths of x.
static int NearestDetent(float x) {
  const int whole = static_cast<int>(x);
  const int hundredths = static_cast<int>(x * 100.0f) % 100;
  return hundredths < 50 ? whole : static_cast<int>(x + 1.0f);
}

static void BuildSteps(const float* v, int n) {
  FlapDetentCount = n;
  FlapDetentMax = n - 1;
  const float scale = static_cast<float>(kFullTravel / v[n - 1]);
  const float ratio = static_cast<float>(n - 1) / 5.0f;
  for (int j = 0; j < kFlapStepCount; ++j) {
    const float x = static_cast<float>(j) * ratio;
    int d = NearestDetent(x);
    if (d > n - 1) d = n - 1;
    const double position = static_cast<double>(scale) * static_cast<double>(v[d]);
    FlapStep[j] = j > 0 ? position - kStepMargin : position;
    HandleStep[j] = static_cast<double>(d) * kFullTravel / static_cast<double>(n - 1);
  }
}

void ReadFlapParameters(const char* parameters) {
  if (FlapParsed != 0) return;
  float values[kMaxDetents] = {};
  int n = 0;
  if (parameters != nullptr && parameters[0] != '\0') n = ReadDetentList(parameters, values);
  if (n == 0) {
    n = kDefaultDetents;
    for (int i = 0; i < n; ++i) values[i] = static_cast<float>(i);
  }
  BuildSteps(values, n);
  FlapParsed = 1;
}

static void SendFlaps(uint32_t event, double target) {
  TriggerKeyEvent(event, 0);
  FlapHandleTarget = target;
}

void SteppedFlapScheme() {
  if (FlapDetentCount != kDefaultDetents) return;
  const double s = kFullTravel / FlapDetentMax;
  const double h = ReadVar(&SchemeHandle);
  const double ias = ReadVar(&SchemeAirspeed);
  const double p = FlapHandlePrev;
  bool sent_by_crew_step = false;
  // Lever to position 1 from 0: configuration 1+F at low speed.
  if (h == s && p == 0.0) {
    if (ias < kSchemeSpeed) SendFlaps(events::kFlaps2, 2 * s);
    else FlapHandleTarget = s;
  }
  // Lever from 1 to 2 (not the scheme's own move to 1+F): detent 3.
  if (h == 2 * s && p == s && FlapHandleTarget != 2 * s) {
    SendFlaps(events::kFlaps3, 3 * s);
    sent_by_crew_step = true;
  }
  // Lever from 1 to 0 out of 1+F at low speed: flaps up.
  if (h == s && p == 2 * s && ias < kSchemeSpeed) SendFlaps(events::kFlapsUp, 0.0);
  // Lever from 2 to 1: configuration 1 at high speed, 1+F at low speed.
  if (h == 2 * s && p == 3 * s) {
    if (ias > kSchemeSpeed) {
      SendFlaps(events::kFlaps1, s);
      sent_by_crew_step = true;
    } else {
      FlapHandleTarget = 2 * s;
    }
  }
  FlapHandlePrev = h;
  // Configuration 1+F above 210 knots retracts to configuration 1, once.
  if (h == 2 * s && ias > kSchemeSpeed && !sent_by_crew_step && FlapHandleTarget != s)
    SendFlaps(events::kFlaps1, s);
}
