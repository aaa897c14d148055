#include "host/mouse.h"

const MouseRect* HitTest(const MouseRect* list, int x, int y) {
  for (const MouseRect* r = list; r != nullptr && r->type != MOUSE_END; ++r) {
    if (r->type != MOUSE_CHILD) continue;
    if ((r->flags & MOUSE_LEFT_CLICK) == 0) continue;
    if (x >= r->x && x < r->x + r->w && y >= r->y && y < r->y + r->h) return r;
  }
  return nullptr;
}

bool FiresWhileHeld(const MouseRect& rect, int cycles_held) {
  if (cycles_held == 0) return true;
  return (rect.flags & MOUSE_REPEAT_BIT) != 0 && cycles_held > 0 && cycles_held % kRepeatCycles == 0;
}
