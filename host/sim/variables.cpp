// The variable store: a double per token, the BCD words as 32-bit integers,
// pins against the aircraft model.
#include "host/sim/sim.h"

#include <cstring>

#include "frame/gauge_model.h"

int32_t StoredInt(double value) { return SaturateInt(value); }

// A token with no cell reads as 0, and reading it adds none.
double VariableStore::GetAbove(uint32_t token) const {
  const Cell* cell = Above(token);
  return cell != nullptr ? cell->value : 0.0;
}

void VariableStore::SetAbove(uint32_t token, double value) { Write(above_[token], value); }

void VariableStore::SetModelAbove(uint32_t token, double value) {
  if (!Pinned(token)) SetAbove(token, value);
}

// The flag makes SetModelAbove drop the model's writes to this token until Unpin clears it.
void VariableStore::Pin(uint32_t token, double value) {
  Set(token, value);
  if (token < kTableTokens) table_[token].pinned = true;
  else above_[token].pinned = true;
}

// Above the table it uses find, since indexing the map would create a cell for a token nobody
// wrote. The value itself stays until the next write.
void VariableStore::Unpin(uint32_t token) {
  if (token < kTableTokens) {
    table_[token].pinned = false;
  } else if (auto it = above_.find(token); it != above_.end()) {
    it->second.pinned = false;
  }
}

// The BCD words, and tokens above the table.
void VariableStore::FillRare(SimVar& var) const {
  const Cell* cell = var.token < kTableTokens ? &table_[var.token] : Above(var.token);
  const double value = cell != nullptr ? cell->value : 0.0;
  // A cell not yet known gives its current value as the previous one, so the first reading shows
  // no change.
  const double previous = cell != nullptr && cell->known ? cell->previous : value;
  if (IsBcd(var.token)) {
    SetSimVarInt(var, StoredInt(value));
    int32_t p = StoredInt(previous);
    // The word fills only four bytes of the double; clearing it first leaves no old bits in the
    // others.
    var.previous = 0.0;
    std::memcpy(&var.previous, &p, sizeof p);
  } else {
    var.value = value;
    var.previous = previous;
  }
}
