#include "frame/host_services.h"

#include "frame/linkage.h"

// A host that has not filled the table yet gets no calls: lookups leave the
// slot as it is and events are dropped.
static ServiceSlot* ServiceTable() {
  return static_cast<ServiceSlot*>(ImportTable.entries[0].pointer);
}

void LookupVar(SimVar* var) {
  ServiceSlot* table = ServiceTable();
  if (table == nullptr || table[SERVICE_LOOKUP_VAR] == nullptr) return;
  reinterpret_cast<LookupVarService>(table[SERVICE_LOOKUP_VAR])(var);
}

double ReadVar(SimVar* var) {
  LookupVar(var);
  return var->value;
}

void TriggerKeyEvent(uint32_t id, uint32_t value) {
  ServiceSlot* table = ServiceTable();
  if (table == nullptr || table[SERVICE_TRIGGER_KEY_EVENT] == nullptr) return;
  reinterpret_cast<TriggerKeyEventService>(table[SERVICE_TRIGGER_KEY_EVENT])(id, value);
}

uintptr_t CallElementListService(int n, ElementHeader* element, uint32_t argument) {
  ServiceSlot* table = ServiceTable();
  if (table == nullptr || n < 1 || n > 7) return 0;
  ServiceSlot slot = table[SERVICE_ELEMENT_LIST[n - 1]];
  if (slot == nullptr) return 0;
  if (n == 2 || n == 5) return reinterpret_cast<ElementListService1>(slot)(element, argument);
  return reinterpret_cast<ElementListService0>(slot)(element);
}
