// The variable store: a double per token, the BCD words as 32-bit integers,
// pins against the aircraft model.
#include "host/sim/sim.h"

#include <cstring>

#include "frame/gauge_model.h"

bool VariableStore::IsBcd(uint32_t token) {
  for (uint32_t bcd : tokens::kBcdTokens) {
    if (token == bcd) return true;
  }
  return false;
}

int32_t StoredInt(double value) { return SaturateInt(value); }

double VariableStore::Get(uint32_t token) const {
  auto it = values_.find(token);
  return it == values_.end() ? 0.0 : it->second;
}

void VariableStore::Set(uint32_t token, double value) {
  if (token == 0) return;
  previous_[token] = Get(token);
  values_[token] = value;
}

void VariableStore::SetModel(uint32_t token, double value) {
  if (!Pinned(token)) Set(token, value);
}

void VariableStore::Pin(uint32_t token, double value) {
  Set(token, value);
  pinned_.insert(token);
}

void VariableStore::Unpin(uint32_t token) { pinned_.erase(token); }

void VariableStore::Fill(SimVar& var) const {
  if (var.token == 0) return;
  const double value = Get(var.token);
  auto it = previous_.find(var.token);
  const double previous = it == previous_.end() ? value : it->second;
  if (IsBcd(var.token)) {
    SetSimVarInt(var, StoredInt(value));
    int32_t p = StoredInt(previous);
    var.previous = 0.0;
    std::memcpy(&var.previous, &p, sizeof p);
  } else {
    var.value = value;
    var.previous = previous;
  }
}

