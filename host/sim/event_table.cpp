// The event table: every area's rows gathered in one list, in area order.
#include "host/sim/systems.h"

const std::vector<EventRow>& EventTable() {
  static const std::vector<EventRow> table = [] {
    std::vector<EventRow> all;
    for (auto area : {AutopilotEvents, InstrumentEvents, FlapEvents, PedestalEvents}) {
      std::vector<EventRow> rows = area();
      all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
  }();
  return table;
}

const EventRow* FindEvent(uint32_t id) {
  for (const EventRow& row : EventTable()) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

void ApplyEvent(Sim& sim, uint32_t id, uint32_t value) {
  if (const EventRow* row = FindEvent(id)) row->apply(sim, value);
}
