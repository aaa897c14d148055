// "Warnings": the MASTER WARN and MASTER CAUT push-lights of the glareshield.
//
// The crew sees MASTER WARN flash red (nine updates lit, nine dark) with the
// cavalry charge restarted at every period while a warning is active, and
// steady once EMER CANC has cancelled it; MASTER CAUT lit amber, steady, with
// one chime each time a caution begins. Neither light can be clicked, and
// neither follows the panel lighting.
//
// Parameter text: the stall threshold (default 25000).
// Cells: MasterWarning, MasterCaution (read), WarningCancelled (cleared when
// the warning ends), StallThreshold (written at install), WarnFlashCount,
// CautionChimed.
#include <cmath>
#include <cstdlib>

#include "frame/cells.h"
#include "frame/elements.h"
#include "frame/failures.h"
#include "frame/linkage.h"
#include "frame/placed_copies.h"
#include "frame/sound.h"

constexpr double kDefaultStallThreshold = 25000.0;
constexpr int32_t kWarnFlashPeriod = 18;
constexpr int32_t kWarnFlashLitUpTo = 8;

int32_t WarnFlashCount = 0;
int32_t CautionChimed = 0;

static CyclePacer WarningsCycle;
// The E/WD rebuilds the master cells in its turn: a copy placed after it
// would see them changed, so the lights show what the leading copy showed.
static ShownInCycle WarningsShown;

extern GaugeHeader WarningsGauge;

// One number, read as a single-precision decimal; a text without a finite
// number keeps the default.
static double ReadStallThreshold(const char* parameters) {
  if (parameters == nullptr) return kDefaultStallThreshold;
  char* end = nullptr;
  const float value = std::strtof(parameters, &end);
  if (end == parameters || !std::isfinite(value)) return kDefaultStallThreshold;
  return static_cast<double>(value);
}

// Runs in the leading copy, which counts the period and restarts the
// cavalry charge.
static double WarningLight(ElementHeader*) {
  if (MasterWarning == 0) {
    WarningCancelled = 0;
    WarnFlashCount = 0;
    return 0.0;
  }
  if (WarningCancelled != 0) {
    WarnFlashCount = 0;
    return 1.0;
  }
  if (WarnFlashCount == 0) PlayCue(SND_CAVALRY);
  if (++WarnFlashCount >= kWarnFlashPeriod) WarnFlashCount = 0;
  return WarnFlashCount <= kWarnFlashLitUpTo ? 1.0 : 0.0;
}

static double CautionLight(ElementHeader*) {
  if (MasterCaution != 0) {
    if (CautionChimed == 0) {
      PlayCue(SND_CHIME);
      CautionChimed = 1;
    }
  } else {
    CautionChimed = 0;
  }
  return MasterCaution != 0 ? 1.0 : 0.0;
}

static double WarningLightRule(ElementHeader* element) {
  return ShowAsLeader(WarningsCycle, WarningsShown, element, WarningLight);
}
static double CautionLightRule(ElementHeader* element) {
  return ShowAsLeader(WarningsCycle, WarningsShown, element, CautionLight);
}

static void WarningsCallback(GaugeHeader* gauge, int32_t service, uintptr_t) {
  NotePlacementService(service);
  if (service == SVC_INSTALL) StallThreshold = ReadStallThreshold(gauge->parameters);
}

static Icon WarningsCaution = IconElement(
    Element(ElementKind::Icon, 0x4E00, 0, 36, kDrawElementLit, &WarningsGauge, nullptr, FailuresA),
    Var(0), 0, 2, CautionLightRule);
static Icon WarningsWarning = IconElement(
    Element(ElementKind::Icon, 0x4D00, 0, 0, kDrawElementLit, &WarningsGauge, nullptr, FailuresA),
    Var(0), 0, 2, WarningLightRule);
static ElementHeader* WarningsLights[] = {&WarningsWarning.header, &WarningsCaution.header, nullptr};

static StaticImage WarningsPanel = {
    .header = Element(ElementKind::StaticImage, 0x4C00, 0, 0, kDrawBackground, &WarningsGauge, WarningsLights),
};
static ElementHeader* WarningsRoots[] = {&WarningsPanel.header, nullptr};

static MouseRect WarningsMouse[] = {
    MouseParent(0),
    MouseEndParent(),
    MouseEnd(),
};

GaugeHeader WarningsGauge = MakeGaugeHeader("Warnings", 31, WarningsRoots, WarningsMouse, WarningsCallback);
