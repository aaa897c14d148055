// The panel-lighting rule. Each element that follows the panel lighting keeps
// one lighting-state cell; the rule writes the element's flags only when
// PanelBright and the element's own lit bit disagree, so each change of the
// switch costs each element one redraw.
//
// The rule runs for every lit element and gauge on every update, so it is
// written here, inline.
#pragma once

#include <cstdint>

#include "frame/cells.h"
#include "frame/gauge_model.h"

// The decision is taken from the element's own lit bit, not from the cell: a
// gauge placed twice has two copies of its elements but one cell, and both
// copies must light. Returns the new state for the caller's cell: 0 while the
// panel is dark; while it is bright 1 on a change, else the cell as it was
// (1 for a cell at 0).
inline int32_t ApplyBrightFlags(uint32_t& flags, int32_t state) {
  const bool lit = (flags & DRAW_LIT) != 0;
  if (PanelBright != 0) {
    if (!lit) {
      flags = (flags & ~DRAW_DRAWN) | DRAW_LIT;
      return 1;
    }
    return state == 0 ? 1 : state;
  }
  if (lit) flags &= ~(DRAW_DRAWN | DRAW_LIT);
  return 0;
}

// Each form returns the new state for the caller's cell.
inline int32_t ApplyBright(Icon* element, int32_t state) { return ApplyBrightFlags(element->header.flags, state); }
inline int32_t ApplyBright(StringElement* element, int32_t state) {
  return ApplyBrightFlags(element->header.flags, state);
}
inline int32_t ApplyBright(MovingImage* element, int32_t state) {
  return ApplyBrightFlags(element->header.flags, state);
}
inline int32_t ApplyBright(Sprite* element, int32_t state) { return ApplyBrightFlags(element->header.flags, state); }

// The gauge form acts on the root element of the gauge's element list.
inline int32_t ApplyBright(GaugeHeader* gauge, int32_t state) {
  if (gauge == nullptr || gauge->elements == nullptr || gauge->elements[0] == nullptr) return state;
  return ApplyBrightFlags(gauge->elements[0]->flags, state);
}
