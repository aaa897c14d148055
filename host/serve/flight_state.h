// The flight as the page's status line and pilot's controls show it: part of
// the cockpit's state message.
#pragma once

#include "host/io/dump.h"
#include "host/sim/sim.h"

// `gained` is the simulated time (seconds) the pace has gained over the wall
// clock since it last left 1x.
Json FlightState(const Sim& sim, double gained);
