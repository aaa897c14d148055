// Room host/ (the root): the kinds of element record as the host reads them,
// one row a kind: the record's name and size, its value slots in record
// order, and its update channels, each of which reads one slot through the
// record's callback into one of the view's values. The host's cycle, the
// dump, the soak, the gauge reference and the renderer all go through it, so
// a slot is named here once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frame/gauge_model.h"

union AnyElement {
  StaticImage static_image;
  Needle needle;
  StringElement string;
  Slider slider;
  Icon icon;
  MovingImage moving_image;
  Sprite sprite;
};

struct ElementView;

using SlotField = SimVar& (*)(AnyElement&);
using UpdateField = ElementCallback& (*)(AnyElement&);

struct ElementChannel {
  int slot;                     // of the row's slots
  UpdateField update;           // the callback field; a null callback gives the slot's value
  double ElementView::*result;  // value, value_y or value_r
  std::string_view name;        // as the dump writes it
};

struct ElementKindRow {
  const char* name;  // as the dump writes it
  size_t record_size;
  int slot_count;
  SlotField slots[3];
  int channel_count;
  ElementChannel channels[3];  // in record order: x before y, shifts before rotation
};

// The row of a kind; a kind the host does not know has no slots, no channels
// and a bare header's size.
const ElementKindRow& KindRow(ElementKind kind);

// The slot a channel of the element reads.
inline SimVar& SlotOf(ElementHeader* e, const ElementChannel& channel) {
  return KindRow(e->kind).slots[channel.slot](*reinterpret_cast<AnyElement*>(e));
}
inline const SimVar& SlotOf(const ElementHeader* e, const ElementChannel& channel) {
  return SlotOf(const_cast<ElementHeader*>(e), channel);
}

// Whether anything drives the channel: a token in its slot or a callback.
inline bool Driven(const ElementHeader* e, const ElementChannel& channel) {
  auto* record = const_cast<ElementHeader*>(e);
  return SlotOf(record, channel).token != 0 || channel.update(*reinterpret_cast<AnyElement*>(record)) != nullptr;
}

// Every value slot of the element record, in record order.
template <typename Visit>
void ForEachSlot(ElementHeader* e, Visit&& visit) {
  const ElementKindRow& row = KindRow(e->kind);
  auto& any = *reinterpret_cast<AnyElement*>(e);
  for (int i = 0; i < row.slot_count; ++i) visit(row.slots[i](any));
}
template <typename Visit>
void ForEachSlot(const ElementHeader* e, Visit&& visit) {
  ForEachSlot(const_cast<ElementHeader*>(e), [&](const SimVar& slot) { visit(slot); });
}
