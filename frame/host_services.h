// The module's way to the host: the panel-service table that the host places
// in ImportTable entry 0x0F. Nothing else of the host is used.
#pragma once

#include <cstdint>

#include "frame/gauge_model.h"

// Refreshes a stand-alone slot's value from the host.
void LookupVar(SimVar* var);

// Refreshes a slot and returns its value, for the common read-at-once case.
double ReadVar(SimVar* var);

// Sends a numbered host event with a 32-bit value.
void TriggerKeyEvent(uint32_t id, uint32_t value);

// Element-list service n (1 to 7); services 2 and 5 take the extra argument.
uintptr_t CallElementListService(int n, ElementHeader* element, uint32_t argument);
