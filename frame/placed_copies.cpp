#include "frame/placed_copies.h"

#include "frame/numeric.h"

namespace {
// Callers are kept as numbers: a killed copy's address is only ever compared.
uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Installs and kills since the module was loaded.
uint32_t PlacementServices = 0;

// The slot a caller's probe starts at: the top bits of a multiplicative hash
// of its address, which mix the address's low bits (copies of one gauge's
// elements lie a record apart).
static_assert((kPacerSlots & (kPacerSlots - 1)) == 0 && kPacerSlots == 256, "the hash gives 8 bits");
uint32_t FirstSlot(uintptr_t caller) {
  uint32_t folded = static_cast<uint32_t>(caller);
  if constexpr (sizeof(uintptr_t) > sizeof(uint32_t)) folded ^= static_cast<uint32_t>(static_cast<uint64_t>(caller) >> 32);
  return (folded * 0x9E3779B9u) >> 24;
}

// Begins a cycle that the caller leads.
void BeginCycle(CyclePacer& pacer, uintptr_t caller, uintptr_t copy) {
  ++pacer.cycle;
  // Every slot is now of an earlier cycle, so the first one is free.
  PacerSlot& slot = pacer.seen[FirstSlot(caller)];
  slot.caller = caller;
  slot.cycle = pacer.cycle;
  pacer.caller_count = 1;
  pacer.copies[0].copy = copy;
  pacer.copies[0].calls = 1;
  pacer.copy_count = 1;
  pacer.last_copy = 0;
  pacer.leader = copy;
}

// The call's place in its copy's turn: how many paced calls the same copy
// made before it in this cycle.
bool Lead(CyclePacer& pacer, uintptr_t caller, uintptr_t copy, int32_t& place) {
  const bool placements_changed = pacer.placements_seen != PlacementServices;
  pacer.placements_seen = PlacementServices;
  place = 0;
  // The cycle has callers (the table holds them) and room for one more.
  if (placements_changed || pacer.caller_count == 0 || pacer.caller_count >= kPacerCallers) {
    BeginCycle(pacer, caller, copy);
    return true;
  }
  // At most kPacerCallers - 1 slots carry this cycle, so the probe ends at a
  // free one.
  uint32_t at = FirstSlot(caller);
  while (pacer.seen[at].cycle == pacer.cycle) {
    if (pacer.seen[at].caller == caller) {
      BeginCycle(pacer, caller, copy);
      return true;
    }
    at = (at + 1) & (kPacerSlots - 1);
  }
  pacer.seen[at].caller = caller;
  pacer.seen[at].cycle = pacer.cycle;
  ++pacer.caller_count;
  // The copy's calls run together, so it is nearly always the last copy that
  // called; otherwise one of the few copies of this cycle, or a new one.
  int32_t entry = pacer.last_copy;
  if (pacer.copies[entry].copy != copy) {
    entry = 0;
    while (entry < pacer.copy_count && pacer.copies[entry].copy != copy) ++entry;
    if (entry == pacer.copy_count) {
      pacer.copies[entry].copy = copy;
      pacer.copies[entry].calls = 0;
      ++pacer.copy_count;
    }
    pacer.last_copy = entry;
  }
  place = pacer.copies[entry].calls++;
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
      int32_t length = 0;
      if (const char* from = s->text; from != nullptr) {
        while (length + 1 < kShownTextSize && from[length] != '\0') {
          kept.text[length] = from[length];
          ++length;
        }
      }
      kept.text[length] = '\0';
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
