// "E/WD": the power-up screen, the take-off and landing checklists on the
// five left lines, and the flight-phase steps that select the checklist.
//
// The crew sees, after the display is installed, a title and credit lines
// for 217 marker updates (55 update cycles); then, in the take-off and
// landing phases and while no master warning is active, a four-item
// checklist whose items turn from cyan to green as they are done.
//
// Reads (looked up): 14 landing lights, 60 on ground, 65 vertical speed, 324
// ground spoilers armed, 329 flap position, 332 first gear leg, 558/568
// throttle levers, 614 height above ground, 743 autobrake (0 RTO), 832
// ground speed (m/s).
// Cells: ChecklistPage (written), MasterWarning, GearDownLocked, SeatBeltsOn,
// NoSmokingOn (read), PowerUpCount, PowerUpDone.
#include "ecam_upper/ewd.h"
#include "frame/cells.h"
#include "frame/elements.h"
#include "frame/host_names.h"
#include "frame/host_services.h"
#include "frame/message_list.h"
#include "frame/numeric.h"


constexpr int32_t kPowerUpTicks = 216;        // done once the count is above this
constexpr double kAutobrakeRto = 0.0;
constexpr double kTakeoffEndHeight = 10.0;
constexpr double kLandingStartHeight = 1000.0;
constexpr double kSixtyKnots = 30.86;          // m/s
constexpr double kGoAroundLever = 0.9;

CyclePacer EwdCycle;
int32_t PowerUpCount = 0;
int32_t PowerUpDone = 0;

static SimVar ChecklistLandingLights = Var(tokens::kLightsLanding);
static SimVar ChecklistSpoilersArmed = Var(tokens::kSpoilersArmed);
static SimVar ChecklistFlap = Var(tokens::kFlapPosition);
static SimVar ChecklistAutobrake = Var(tokens::kAutobrake);
static SimVar PhaseOnGround = Var(tokens::kOnGround);
static SimVar PhaseVerticalSpeed = Var(tokens::kVerticalSpeed);
static SimVar PhaseFlap = Var(tokens::kFlapPosition);
static SimVar PhaseGearLeg1 = Var(tokens::kGearCentre);
static SimVar PhaseThrottle1 = Var(tokens::kThrottleLever);
static SimVar PhaseThrottle2 = Var(tokens::EngineToken(tokens::kThrottleLever, 1));
static SimVar PhaseHeight = Var(tokens::kHeightAboveGround);
static SimVar PhaseGroundSpeed = Var(tokens::kGroundSpeed);

// The credit lines: the module's name and version and its self-test.
static const char* const kPowerUpLines[5] = {
    "- VELDAN GAUGE -", "VARN MODULE 1.0", "DISPLAY TEST", "", "SELF TEST OK",
};

void PowerUpInstall() {
  PowerUpCount = 0;
  PowerUpDone = 0;
  ChecklistPage = 0;
}

// The count is taken by the markers, drawn after the left lines; the lines
// of every copy read the screen's end as it stood at the start of the cycle.
void PowerUpCycle() {
  if (PowerUpCount > kPowerUpTicks) PowerUpDone = 1;
}

void PowerUpTick() {
  if (PowerUpDone == 0) ++PowerUpCount;
}

// One checklist line: the title, or an item with its done test.
struct ChecklistItem {
  const char* text;
  const char* done_text;
  bool (*done)();
};

static bool AutobrakeRto() { return ReadVar(&ChecklistAutobrake) == kAutobrakeRto; }
static bool FlapsTakeoff() {
  const double flap = ReadVar(&ChecklistFlap);
  return flap > FlapStep[2] && flap < FlapStep[4];
}
static bool LandingLightsOn() { return ReadVar(&ChecklistLandingLights) != 0.0; }
static bool SignsOn() { return SeatBeltsOn != 0 && NoSmokingOn != 0; }
static bool GearDown() { return GearDownLocked != 0; }
static bool FlapsLanding() { return ReadVar(&ChecklistFlap) >= FlapStep[4]; }
static bool SpoilersArmed() { return ReadVar(&ChecklistSpoilersArmed) != 0.0; }

static const ChecklistItem kTakeoffChecklist[5] = {
    {"TO CHECKLIST", nullptr, nullptr},
    {"AUTOBRK......RTO", "AUTOBRK......RTO", AutobrakeRto},
    {"FLAPS........TO", "FLAPS........TO", FlapsTakeoff},
    {"LDG LIGHTS...ON", "LDG LIGHTS...ON ", LandingLightsOn},
    {"SIGNS........ON", "SIGNS........ON ", SignsOn},
};

static const ChecklistItem kLandingChecklist[5] = {
    {"LDG CHECKLIST", nullptr, nullptr},
    {"GEAR.......DOWN", "GEAR.......DOWN ", GearDown},
    {"FLAPS......LDG", "FLAPS......LDG", FlapsLanding},
    {"SPOILERS...ARMED", "SPOILERS...ARMED ", SpoilersArmed},
    {"LDG LIGHTS.ON", "LDG LIGHTS.ON ", LandingLightsOn},
};

static void ShowChecklistItem(StringElement* line, const ChecklistItem& item) {
  if (item.done == nullptr) {
    SetText(line, item.text);
    line->colour = kColourWhite;
  } else if (item.done()) {
    SetText(line, item.done_text);
    line->colour = kColourGreen;
  } else {
    SetText(line, item.text);
    line->colour = kColourCyan;
  }
}

bool ChecklistLineContent(StringElement* line, int n) {
  if (n < 0 || n > 4) return false;
  if (PowerUpDone == 0) {
    SetText(line, kPowerUpLines[n]);
    if (n == 0) PriorityColour(line, 1);
    else line->colour = kColourGreen;
    return true;
  }
  const int32_t page = MasterWarning == 0 ? ChecklistPage : 0;
  if (page == 1) ShowChecklistItem(line, kTakeoffChecklist[n]);
  else if (page == 2) ShowChecklistItem(line, kLandingChecklist[n]);
  else return false;
  return true;
}

void FlightPhaseSteps() {
  const double height = ReadVar(&PhaseHeight);
  const double vertical_speed = ReadVar(&PhaseVerticalSpeed);
  const double flap = ReadVar(&PhaseFlap);
  const double gear_leg1 = ReadVar(&PhaseGearLeg1);
  const double on_ground = ReadVar(&PhaseOnGround);
  const double ground_speed = ReadVar(&PhaseGroundSpeed);
  const double throttle1 = ReadVar(&PhaseThrottle1);
  const double throttle2 = ReadVar(&PhaseThrottle2);

  // End of take-off.
  if (ChecklistPage == 1 && height > kTakeoffEndHeight) ChecklistPage = 0;
  // Start of landing.
  if (height < kLandingStartHeight && vertical_speed < 0.0 && (flap > FlapStep[4] || gear_leg1 > 0.0))
    ChecklistPage = 2;
  // End of landing on the ground.
  if (ChecklistPage == 2 && on_ground != 0.0 && ground_speed < kSixtyKnots) ChecklistPage = 0;
  // Go-around.
  if (ChecklistPage == 2 && vertical_speed > 0.0 && throttle1 > kGoAroundLever && throttle2 > kGoAroundLever)
    ChecklistPage = 0;
}
