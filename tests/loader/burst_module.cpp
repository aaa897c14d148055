// A gauge module that breaks a rule of the soak: its one gauge, "Burst",
// looks up a host variable above the table every update and, once the value
// is hostile (not finite, or beyond 1e7), floods the host with events. The
// soak reaches it only through the values it sets, so the script it writes
// must carry them for the replay to break the rule again.
#include <cmath>

#include "frame/gauge_model.h"

extern "C" {
__attribute__((visibility("default"))) ImportTableRecord ImportTable = {{{IMPORT_PANELS, nullptr}, {0, nullptr}}};
}

namespace {
constexpr uint32_t kWatchedToken = 4000;
constexpr uint32_t kFloodEvent = 0x1F00F;  // no event of the host's table
constexpr int kFlood = 100;

SimVar Watched{kWatchedToken, 0, 0, 0.0, 0.0};

void Callback(GaugeHeader*, int32_t service, uintptr_t) {
  if (service != SVC_UPDATE) return;
  auto* services = static_cast<ServiceSlot*>(ImportTable.entries[0].pointer);
  if (services == nullptr) return;
  reinterpret_cast<LookupVarService>(services[SERVICE_LOOKUP_VAR])(&Watched);
  if (std::isfinite(Watched.value) && std::fabs(Watched.value) < 1e7) return;
  const auto send = reinterpret_cast<TriggerKeyEventService>(services[SERVICE_TRIGGER_KEY_EVENT]);
  for (int i = 0; i < kFlood; ++i) send(kFloodEvent, static_cast<uint32_t>(i));
}

StaticImage Background{{ElementKind::StaticImage, NO_BITMAP, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr,
                        0, 0, 0}};
ElementHeader* Roots[] = {&Background.header, nullptr};
GaugeHeader Burst{GAUGE_HEADER_VERSION, "Burst", Roots, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, 0, 40, {}, nullptr, Callback, 0, nullptr, {}};
}  // namespace

extern "C" {
__attribute__((visibility("default"))) LinkageRecord<1> Linkage = {{MODULE_IDENTIFIER, nullptr, nullptr, {}},
                                                                    {&Burst, nullptr}};
}
