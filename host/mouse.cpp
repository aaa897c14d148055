#include "host/mouse.h"

#include <cstdint>

bool TakesClick(const MouseRect& rect) { return rect.type == MOUSE_CHILD && (rect.flags & MOUSE_LEFT_CLICK) != 0; }

const MouseRect* HitTest(const MouseRect* list, int x, int y) {
  for (const MouseRect* r = list; r != nullptr && r->type != MOUSE_END; ++r) {
    if (!TakesClick(*r)) continue;
    // In 64 bits: a rectangle near the end of the range does not wrap round.
    const int64_t right = int64_t{r->x} + r->w, bottom = int64_t{r->y} + r->h;
    if (x >= r->x && x < right && y >= r->y && y < bottom) return r;
  }
  return nullptr;
}

bool FiresWhileHeld(const MouseRect& rect, int cycles_held) {
  if (cycles_held == 0) return true;
  return (rect.flags & MOUSE_REPEAT_BIT) != 0 && cycles_held > 0 && cycles_held % kRepeatCycles == 0;
}
