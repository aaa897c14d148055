#include "frame/placed_copies.h"

namespace {
// Callers are kept as numbers: a killed copy's address is only ever compared.
uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Installs and kills since the module was loaded.
uint32_t PlacementServices = 0;

bool Lead(CyclePacer& pacer, uintptr_t caller, uintptr_t copy) {
  bool seen = false;
  for (int32_t i = 0; i < pacer.caller_count && !seen; ++i) seen = pacer.callers[i] == caller;
  const bool placements_changed = pacer.placements_seen != PlacementServices;
  pacer.placements_seen = PlacementServices;
  if (seen || placements_changed || pacer.caller_count == 0 || pacer.caller_count >= kPacerCallers) {
    pacer.callers[0] = caller;
    pacer.caller_count = 1;
    pacer.leader = copy;
    return true;
  }
  pacer.callers[pacer.caller_count++] = caller;
  return copy == pacer.leader;
}
}  // namespace

bool LeadsCycle(CyclePacer& pacer, const ElementHeader* element) {
  return Lead(pacer, Address(element), Address(element->gauge));
}

bool LeadsCycle(CyclePacer& pacer, const GaugeHeader* gauge) {
  return Lead(pacer, Address(gauge), Address(gauge));
}

void NotePlacementService(int32_t service) {
  if (service == SVC_INSTALL || service == SVC_KILL) ++PlacementServices;
}

bool AddPlacement(PlacementSet& set, const GaugeHeader* gauge) {
  const uintptr_t copy = Address(gauge);
  for (int32_t i = 0; i < set.count; ++i) {
    if (set.copies[i] == copy) return false;
  }
  if (set.count >= kPlacementSetSize) return false;
  set.copies[set.count++] = copy;
  return true;
}

bool RemovePlacement(PlacementSet& set, const GaugeHeader* gauge) {
  const uintptr_t copy = Address(gauge);
  for (int32_t i = 0; i < set.count; ++i) {
    if (set.copies[i] != copy) continue;
    set.copies[i] = set.copies[--set.count];
    return true;
  }
  return false;
}
