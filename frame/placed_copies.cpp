#include "frame/placed_copies.h"

#include <cstring>

#include "frame/numeric.h"

namespace {
// Callers are kept as numbers: a killed copy's address is only ever compared.
uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Installs and kills since the module was loaded.
uint32_t PlacementServices = 0;

// The slot a caller's probe starts at: the top bits of a multiplicative hash
// of its address, which mix the address's low bits (the copies of a gauge's
// elements lie a record apart).
static_assert(kPacerSlots == 256 && kPacerCallers < 256, "the hash gives 8 bits; a slot holds 1 + a place");
uint8_t FirstSlot(uintptr_t caller) {
  uint32_t folded = static_cast<uint32_t>(caller);
  if constexpr (sizeof(uintptr_t) > sizeof(uint32_t)) folded ^= static_cast<uint32_t>(static_cast<uint64_t>(caller) >> 32);
  return static_cast<uint8_t>((folded * 0x9E3779B9u) >> 24);
}

// Puts the cycle's call at position into the table, at the first free slot
// from the caller's own.
void Remember(CyclePacer& pacer, int32_t position, uint8_t from) {
  uint8_t at = from;
  while (pacer.seen[at] != 0) ++at;  // wraps at the table's end
  pacer.seen[at] = static_cast<uint8_t>(position + 1);
  pacer.calls[position].slot = at;
}

// The entry of copies for the copy, added when it has not called yet.
int32_t CopyEntry(CyclePacer& pacer, uintptr_t copy) {
  int32_t entry = pacer.last_copy;
  if (entry < pacer.copy_count && pacer.copies[entry].copy == copy) return entry;
  for (entry = 0; entry < pacer.copy_count; ++entry) {
    if (pacer.copies[entry].copy == copy) break;
  }
  if (entry == pacer.copy_count) {
    pacer.copies[entry].copy = copy;
    pacer.copies[entry].calls = 0;
    ++pacer.copy_count;
  }
  pacer.last_copy = entry;
  return entry;
}

// Begins a cycle that the caller leads.
void BeginCycle(CyclePacer& pacer, uintptr_t caller, uintptr_t copy) {
  const int32_t ended = pacer.caller_count;
  if (!pacer.repeating) {
    for (int32_t i = 0; i < ended; ++i) pacer.seen[pacer.calls[i].slot] = 0;
  }
  ++pacer.cycle;
  pacer.leader = copy;
  pacer.previous_count = ended;
  pacer.caller_count = 1;
  PacerCall& first = pacer.calls[0];
  pacer.repeating = ended > 0 && first.caller == caller && first.copy == copy;
  if (pacer.repeating) return;
  first.caller = caller;
  first.copy = copy;
  first.place = 0;
  first.leads = true;
  Remember(pacer, 0, FirstSlot(caller));
  pacer.copies[0].copy = copy;
  pacer.copies[0].calls = 1;
  pacer.copy_count = 1;
  pacer.last_copy = 0;
}

// The cycle's calls so far into the table and the list of copies, where a
// cycle stops repeating the one before.
void StopRepeating(CyclePacer& pacer) {
  pacer.repeating = false;
  pacer.copy_count = 0;
  pacer.last_copy = 0;
  for (int32_t i = 0; i < pacer.caller_count; ++i) {
    Remember(pacer, i, FirstSlot(pacer.calls[i].caller));
    ++pacer.copies[CopyEntry(pacer, pacer.calls[i].copy)].calls;
  }
}

// A call that does not repeat the cycle before: looked up by address.
bool LeadNew(CyclePacer& pacer, uintptr_t caller, uintptr_t copy, int32_t& place) {
  place = 0;
  const int32_t position = pacer.caller_count;
  // A cycle begins after an install or a kill, at the first call, and where
  // a caller does not fit.
  if (pacer.placements_seen != PlacementServices || position == 0 || position >= kPacerCallers) {
    pacer.placements_seen = PlacementServices;
    BeginCycle(pacer, caller, copy);
    return true;
  }
  if (pacer.repeating) {
    if (caller == pacer.calls[0].caller) {
      BeginCycle(pacer, caller, copy);
      return true;
    }
    StopRepeating(pacer);
  }
  const uint8_t from = FirstSlot(caller);
  for (uint8_t at = from; pacer.seen[at] != 0; ++at) {
    if (pacer.calls[pacer.seen[at] - 1].caller == caller) {
      BeginCycle(pacer, caller, copy);
      return true;
    }
  }
  pacer.caller_count = position + 1;
  PacerCall& call = pacer.calls[position];
  call.caller = caller;
  call.copy = copy;
  call.place = static_cast<int16_t>(pacer.copies[CopyEntry(pacer, copy)].calls++);
  call.leads = copy == pacer.leader;
  Remember(pacer, position, from);
  place = call.place;
  return call.leads;
}

// The call's place in its copy's turn: how many paced calls the same copy
// made before it in this cycle.
inline bool Lead(CyclePacer& pacer, uintptr_t caller, uintptr_t copy, int32_t& place) {
  if (pacer.repeating && pacer.placements_seen == PlacementServices) {
    // The next call of the cycle before, or its first call again (which
    // begins a cycle that the same copy leads).
    const int32_t position = pacer.caller_count;
    if (position < pacer.previous_count) {
      const PacerCall& next = pacer.calls[position];
      if (next.caller == caller && next.copy == copy) {
        pacer.caller_count = position + 1;
        place = next.place;
        return next.leads;
      }
    }
    const PacerCall& first = pacer.calls[0];
    if (first.caller == caller && first.copy == copy) {
      ++pacer.cycle;
      pacer.previous_count = position;
      pacer.caller_count = 1;
      place = 0;
      return true;
    }
  }
  return LeadNew(pacer, caller, copy, place);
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
      // The text ends within its window (the formatter terminates it there):
      // the window's characters as far as the kept room goes, then a
      // terminator, keep the text as far as its own terminator.
      if (s->text != nullptr) {
        const size_t length = s->char_count < kShownTextSize - 1 ? s->char_count : kShownTextSize - 1;
        std::memcpy(kept.text, s->text, length);
        kept.text[length] = '\0';
      } else {
        kept.text[0] = '\0';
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
