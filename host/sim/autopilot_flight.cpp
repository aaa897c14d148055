// The autopilot flying the aircraft: while the aircraft lets it
// (Aircraft::autopilot_flies, set by the browser cockpit) and the autopilot
// is engaged (103), the modes of the autopilot panel turn its selections into
// the flight's targets before the flight advances:
//
//   speed     Mach hold (117): the selected Mach (118) as an indicated speed;
//             else speed hold (115) or the autothrottle (123): the selected
//             speed (116)
//   lateral   heading hold (106): the selected heading (107); track hold
//             (105): the course (45)
//   vertical  LVL (104): level flight; altitude hold (108): towards the
//             selected altitude (109) at the selected vertical speed (120),
//             or 1500 fpm when none is selected, levelling off as it nears
//             it; otherwise a selected vertical speed other than 0, which
//             captures the selected altitude too when that lies ahead (or
//             within kCaptureBandFt behind, so a level-off stays level):
//             within kCapturedFt of it the autopilot holds it, and says so
//             in its altitude-hold variable (108), which the panel shows
//
// Near the selected altitude the vertical speed falls with the height still
// to go, faster over the last kCapturedFt, so that it reaches 0 at the
// altitude instead of creeping towards it.
//
// A target no mode holds stays where the crew's flight controls put it.
#include <algorithm>
#include <cmath>

#include "host/sim/systems.h"

namespace {
constexpr double kDefaultClimbFpm = 1500.0;
// Vertical speed wanted per foot still to climb or descend: the capture
// slows the climb over the last few hundred feet.
constexpr double kCaptureFpmPerFoot = 3.0;
// A selected vertical speed away from a selected altitude less than this far
// behind the aircraft holds it (the capture's overshoot); farther behind,
// the vertical speed is flown as selected.
constexpr double kCaptureBandFt = 100.0;
// Within this of the selected altitude it is captured: the hold, with more
// vertical speed per foot to go.
constexpr double kCapturedFt = 20.0;
constexpr double kHoldFpmPerFoot = 10.0;
// The least vertical speed of a capture still outside kCapturedFt.
constexpr double kCaptureLeastFpm = 200.0;
// Speed of sound at sea level in knots, and the standard atmosphere's
// temperature (kelvin) at sea level, its lapse per foot and the tropopause's.
constexpr double kSoundSeaLevelKt = 661.47;
constexpr double kSeaLevelKelvin = 288.15;
constexpr double kLapseKelvinPerFoot = 0.0019812;
constexpr double kTropopauseKelvin = 216.65;

// The indicated speed that gives the Mach number at the altitude, with the
// flight's rule that true airspeed grows 2 % per 1000 ft over the indicated.
double IndicatedForMach(double mach, double altitude_ft) {
  const double kelvin = std::max(kTropopauseKelvin, kSeaLevelKelvin - kLapseKelvinPerFoot * altitude_ft);
  const double tas = mach * kSoundSeaLevelKt * std::sqrt(kelvin / kSeaLevelKelvin);
  return tas / (1.0 + 0.02 * std::max(0.0, altitude_ft) / 1000.0);
}

bool On(const VariableStore& vars, uint32_t token) { return vars.Get(token) != 0.0; }

// Sets the target when the value is a number; a pinned NaN leaves it alone.
void Aim(double& target, double value) {
  if (std::isfinite(value)) target = value;
}

void InitAutopilotFlight(Sim&) {}

// Vertical speed wanted with `to_go` feet still to climb (negative: to
// descend), at most `rate`.
double CaptureFpm(double to_go, double rate) {
  const double gain = std::abs(to_go) <= kCapturedFt ? kHoldFpmPerFoot : kCaptureFpmPerFoot;
  double wanted = std::min(rate, std::abs(to_go) * gain);
  if (std::abs(to_go) > kCapturedFt) wanted = std::max(wanted, std::min(rate, kCaptureLeastFpm));
  return to_go < 0.0 ? -wanted : wanted;
}

void AdvanceAutopilotFlight(Sim& sim, double) {
  Aircraft& a = sim.aircraft;
  VariableStore& vars = sim.vars;
  if (!a.autopilot_flies || !On(vars, tokens::kApEngaged)) return;

  if (On(vars, tokens::kApMachHold)) {
    Aim(a.target_ias_kt, IndicatedForMach(vars.Get(tokens::kApSelectedMach), a.altitude_ft));
  } else if (On(vars, tokens::kApSpeedHold) || On(vars, tokens::kAutothrottle)) {
    Aim(a.target_ias_kt, vars.Get(tokens::kApSelectedSpeed));
  }

  if (On(vars, tokens::kApHeadingHold)) Aim(a.target_heading_deg, vars.Get(tokens::kApSelectedHeading));
  else if (On(vars, tokens::kApTrackHold)) Aim(a.target_heading_deg, vars.Get(tokens::kCourse));

  const double selected_vs = vars.Get(tokens::kApSelectedVs);
  const double to_go = vars.Get(tokens::kApSelectedAltitude) - vars.Get(tokens::kIndicatedAltitude);
  if (On(vars, tokens::kApLevel)) {
    a.target_vs_fpm = 0.0;
  } else if (On(vars, tokens::kApAltitudeHold)) {
    const double rate = std::isfinite(selected_vs) && selected_vs != 0.0 ? std::abs(selected_vs) : kDefaultClimbFpm;
    if (std::isfinite(to_go)) Aim(a.target_vs_fpm, CaptureFpm(to_go, rate));
  } else if (selected_vs != 0.0) {
    // Distance still to go in the direction of the selected vertical speed.
    const double ahead = selected_vs > 0.0 ? to_go : -to_go;
    if (std::isfinite(ahead) && ahead > -kCaptureBandFt) {
      if (std::abs(ahead) <= kCapturedFt) {
        vars.Set(tokens::kApAltitudeHold, 1.0);  // captured: the hold takes over
        Aim(a.target_vs_fpm, CaptureFpm(to_go, std::abs(selected_vs)));
      } else {
        const double rate = std::max(0.0, ahead) > 0.0 ? std::abs(CaptureFpm(ahead, std::abs(selected_vs))) : 0.0;
        Aim(a.target_vs_fpm, selected_vs > 0.0 ? rate : -rate);
      }
    } else {
      Aim(a.target_vs_fpm, selected_vs);
    }
  }
}
}  // namespace

ModelSystem AutopilotFlight() { return {"autopilot flight", InitAutopilotFlight, AdvanceAutopilotFlight}; }
