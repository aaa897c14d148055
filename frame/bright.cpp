// The panel-lighting rule lives in frame/bright.h: it runs for every lit
// element and gauge on every update, inline in each caller.
#include "frame/bright.h"
