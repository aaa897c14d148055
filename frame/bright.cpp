#include "frame/bright.h"

#include "frame/cells.h"

// The decision is taken from the element's own lit bit, not from the cell: a
// gauge placed twice has two copies of its elements but one cell, and both
// copies must light.
static int32_t ApplyBrightFlags(uint32_t& flags, int32_t state) {
  const bool lit = (flags & DRAW_LIT) != 0;
  if (PanelBright != 0 && !lit) {
    flags &= ~DRAW_DRAWN;
    flags |= DRAW_LIT;
    return 1;
  }
  if (PanelBright == 0 && lit) {
    flags &= ~DRAW_DRAWN;
    flags &= ~DRAW_LIT;
    return 0;
  }
  if (PanelBright != 0 && state == 0) return 1;
  if (PanelBright == 0 && state != 0) return 0;
  return state;
}

int32_t ApplyBright(Icon* element, int32_t state) { return ApplyBrightFlags(element->header.flags, state); }
int32_t ApplyBright(StringElement* element, int32_t state) {
  return ApplyBrightFlags(element->header.flags, state);
}
int32_t ApplyBright(MovingImage* element, int32_t state) {
  return ApplyBrightFlags(element->header.flags, state);
}
int32_t ApplyBright(Sprite* element, int32_t state) { return ApplyBrightFlags(element->header.flags, state); }

int32_t ApplyBright(GaugeHeader* gauge, int32_t state) {
  if (gauge == nullptr || gauge->elements == nullptr || gauge->elements[0] == nullptr) return state;
  return ApplyBrightFlags(gauge->elements[0]->flags, state);
}
