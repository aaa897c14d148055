// Events of the flight control unit's panels.
#include "host/sim.h"

namespace {
// Steps from the stored setting, with no limit applied here. Derive comes last so that the
// dependent values follow the new setting.
void StepSetting(Sim& sim, double hpa) {
  sim.vars.Set(tokens::kBaroHpa, sim.vars.Get(tokens::kBaroHpa) + hpa);
  sim.Derive();
}
}  // namespace

std::vector<EventRow> FcuEvents() {
  return {
      {65883, "BARO_SETTING_UP", "75 += 1 hPa; 76 and 74 follow",
       [](Sim& sim, uint32_t) { StepSetting(sim, 1.0); }},
      {65884, "BARO_SETTING_DOWN", "75 -= 1 hPa; 76 and 74 follow",
       [](Sim& sim, uint32_t) { StepSetting(sim, -1.0); }},
      {66040, "BARO_SETTING_SET", "75 := value / 16 (sixteenths of a hPa); 76 and 74 follow",
       [](Sim& sim, uint32_t value) {
         // Converted before dividing to keep the fraction: 16212 gives 1013.25, where integer
         // division would give 1013.
         sim.vars.Set(tokens::kBaroHpa, static_cast<double>(value) / 16.0);
         sim.Derive();
       }},
  };
}
