// Short forms for declaring element records and mouse rectangles as rows of
// their tables.
#pragma once

#include "frame/gauge_model.h"

constexpr ElementHeader Element(ElementKind kind, uint32_t bitmap, int32_t x, int32_t y,
                                uint32_t flags, GaugeHeader* gauge, ElementHeader** children,
                                const FailureRecord* failures = nullptr, int32_t offset_x = 0,
                                int32_t offset_y = 0) {
  return ElementHeader{
      .kind = kind,
      .bitmap = bitmap,
      .x = x,
      .y = y,
      .host_x = 0,
      .host_y = 0,
      .offset_x = offset_x,
      .offset_y = offset_y,
      .gauge = gauge,
      .host_link = nullptr,
      .children = children,
      .failures = failures,
      .flags = flags,
      .special = 0,
      .reserved = 0,
  };
}

// The draw-flag words of the element declarations. Bits 0, 1, 4 and 14 are
// drawing options the host interprets; the module declares them as its data
// gives them and never changes them. Bit 2 is DRAW_LIT: an element declared
// lit that does not follow the lighting rule stays lit.
constexpr uint32_t kDrawOption0 = 0x1;
constexpr uint32_t kDrawOption1 = 0x2;
constexpr uint32_t kDrawOption4 = 0x10;
constexpr uint32_t kDrawOption14 = 0x4000;
constexpr uint32_t kDrawBackground = kDrawOption0;                // a gauge's background
constexpr uint32_t kDrawElement = kDrawOption0 | kDrawOption1;    // an element drawn over it
constexpr uint32_t kDrawElementLit = kDrawElement | DRAW_LIT;     // the same, declared lit
constexpr uint32_t kDrawBare = kDrawOption1;                      // an element without option 0
constexpr uint32_t kDrawBareLit = kDrawBare | DRAW_LIT;           // the same, declared lit
static_assert(kDrawBackground == 0x1 && kDrawElement == 0x3 && kDrawElementLit == 0x7 && kDrawBare == 0x2 &&
              kDrawBareLit == 0x6);

constexpr SimVar Var(uint32_t token) { return SimVar{token, 0, 0, 0.0, 0.0}; }

// The look of a text window: its face, weight, colours and alignment (0x24
// left, 0x25 centred).
struct TextLook {
  const char* font;
  uint32_t weight;
  uint32_t colour;
  uint32_t background;
  uint32_t format;
};

// A text window as every string element of the module declares it: the
// highlight colour 0x5A5A5A and the system default character set.
constexpr StringElement TextWindow(const ElementHeader& header, SimVar slot0, SimVar slot1, SimVar slot2,
                                   uint32_t box_w, uint32_t box_h, uint32_t chars, const TextLook& look,
                                   ElementCallback update) {
  StringElement e{
      .header = header,
      .slots = {slot0, slot1, slot2},
      .text = nullptr,
      .host_work = {},
      .box_w = box_w,
      .box_h = box_h,
      .colour = look.colour,
      .background = look.background,
      .highlight = 0x5A5A5A,
      .font = {},
      .weight = look.weight,
      .charset = 1,
      .format = look.format,
      .char_count = chars,
      .update = update,
  };
  for (size_t i = 0; i + 1 < FONT_FACE_SIZE && look.font[i] != '\0'; ++i) e.font[i] = look.font[i];
  return e;
}

constexpr MouseRect MouseParent(uint32_t help_id = 0) {
  return MouseRect{MOUSE_PARENT, 0, 0, 0, 0, CURSOR_NONE, help_id, 0, 0, nullptr, 0};
}
constexpr MouseRect MouseChild(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cursor,
                               uint32_t flags, MouseCallback callback) {
  return MouseRect{MOUSE_CHILD, x, y, w, h, cursor, 0, flags, 0, callback, 0};
}
constexpr MouseRect MouseEvent(int32_t x, int32_t y, int32_t w, int32_t h, int32_t cursor,
                               uint32_t flags, uint32_t event_id) {
  return MouseRect{MOUSE_CHILD, x, y, w, h, cursor, 0, flags, event_id, nullptr, 0};
}
constexpr MouseRect MouseEndParent() {
  return MouseRect{MOUSE_END_PARENT, 0, 0, 0, 0, CURSOR_NONE, 0, 0, 0, nullptr, 0};
}
constexpr MouseRect MouseEnd() { return MouseRect{MOUSE_END, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0}; }

// An icon as every icon of the module declares it: no scale and no offset.
// Switch type 0 on lamps, keys and labels, 3 on the multi-position knobs.
constexpr Icon IconElement(const ElementHeader& header, SimVar var, uint32_t switch_type, uint32_t pictures,
                           ElementCallback update) {
  return Icon{
      .header = header,
      .var = var,
      .switch_type = switch_type,
      .scale = 0.0,
      .offset = 0.0,
      .picture_count = pictures,
      .update = update,
  };
}

// The element record behind a header the host passes to a callback.
template <typename Record>
Record* As(ElementHeader* element) {
  return reinterpret_cast<Record*>(element);
}

// Sets or clears the hidden bit.
inline void SetHidden(ElementHeader* element, bool hidden) {
  if (hidden) element->flags |= DRAW_HIDDEN;
  else element->flags &= ~DRAW_HIDDEN;
}
