// The two failure lists the module's elements share. The host applies each
// entry's action while the failure of its key is active; the module never
// reads them.
#pragma once

#include "frame/gauge_model.h"

extern const FailureRecord FailuresA[];  // key 20
extern const FailureRecord FailuresB[];  // keys 20 and 21
