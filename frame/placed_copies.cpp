#include "frame/placed_copies.h"

#include "frame/numeric.h"

namespace {
// Callers are kept as numbers: a killed copy's address is only ever compared.
uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Installs and kills since the module was loaded.
uint32_t PlacementServices = 0;

// The call's place in its copy's turn: how many paced calls the same copy
// made before it in this cycle.
bool Lead(CyclePacer& pacer, uintptr_t caller, uintptr_t copy, int32_t& place) {
  bool seen = false;
  for (int32_t i = 0; i < pacer.caller_count && !seen; ++i) seen = pacer.callers[i] == caller;
  const bool placements_changed = pacer.placements_seen != PlacementServices;
  pacer.placements_seen = PlacementServices;
  if (seen || placements_changed || pacer.caller_count == 0 || pacer.caller_count >= kPacerCallers) {
    pacer.callers[0] = caller;
    pacer.copies[0] = copy;
    pacer.caller_count = 1;
    pacer.leader = copy;
    ++pacer.cycle;
    place = 0;
    return true;
  }
  place = 0;
  for (int32_t i = 0; i < pacer.caller_count; ++i) place += pacer.copies[i] == copy ? 1 : 0;
  pacer.callers[pacer.caller_count] = caller;
  pacer.copies[pacer.caller_count++] = copy;
  return copy == pacer.leader;
}

constexpr uint32_t kShownFlags = DRAW_LIT | DRAW_HIDDEN;
}  // namespace

bool LeadsCycle(CyclePacer& pacer, const ElementHeader* element) {
  int32_t place = 0;
  return Lead(pacer, Address(element), Address(element->gauge), place);
}

bool LeadsCycle(CyclePacer& pacer, const GaugeHeader* gauge) {
  int32_t place = 0;
  return Lead(pacer, Address(gauge), Address(gauge), place);
}

double ShowAsLeader(CyclePacer& pacer, ShownInCycle& shown, ElementHeader* element, ElementCallback rule) {
  int32_t place = 0;
  const bool leads = Lead(pacer, Address(element), Address(element->gauge), place);
  ShownElement& kept = shown.places[place];
  const bool text = element->kind == ElementKind::StringElement;
  if (leads || kept.cycle != pacer.cycle) {
    const double value = rule(element);
    if (!leads) return value;
    kept.cycle = pacer.cycle;
    kept.value = value;
    kept.flags = element->flags & kShownFlags;
    if (text) {
      const StringElement* s = reinterpret_cast<const StringElement*>(element);
      kept.colour = s->colour;
      kept.text[0] = '\0';
      for (int32_t i = 0; i + 1 < kShownTextSize && s->text != nullptr && s->text[i] != '\0'; ++i) {
        kept.text[i] = s->text[i];
        kept.text[i + 1] = '\0';
      }
    }
    return value;
  }
  if ((element->flags & kShownFlags) != kept.flags) {
    element->flags = (element->flags & ~(kShownFlags | DRAW_DRAWN)) | kept.flags;
  }
  if (text) {
    StringElement* s = reinterpret_cast<StringElement*>(element);
    s->colour = kept.colour;
    SetText(s, kept.text);
  }
  return kept.value;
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
