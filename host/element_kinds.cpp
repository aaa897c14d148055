/*
 * Holds the constant table that tells generic code where each kind of element record keeps its
 * value slots and update callbacks. Small template functions turn member pointers into plain
 * function pointers, which the rows store. KindRow picks the row by the kind's number, and callers
 * then walk its slots and channels up to the row's counts.
 */
#include "host/element_kinds.h"

#include "host/host.h"

namespace {
// The field Slot of the record Record holds.
template <auto Record, auto Slot>
SimVar& SlotIn(AnyElement& a) {
  return (a.*Record).*Slot;
}
template <auto Record, auto Update>
ElementCallback& UpdateIn(AnyElement& a) {
  return (a.*Record).*Update;
}
// Needed beside SlotIn because a member pointer can name the slots array but not one element of
// it.
template <size_t I>
SimVar& StringSlot(AnyElement& a) {
  return a.string.slots[I];
}

// The first number in a channel is an index into the same row's slots. StringElement has three
// slots but one channel, so slots 1 and 2 are reached by ForEachSlot and by no channel.
constexpr ElementKindRow kRows[] = {
    {"StaticImage", sizeof(StaticImage), 0, {}, 0, {}},
    {"Needle", sizeof(Needle), 1, {SlotIn<&AnyElement::needle, &Needle::var>},
     1, {{0, UpdateIn<&AnyElement::needle, &Needle::update>, &ElementView::value, "value"}}},
    {"StringElement", sizeof(StringElement), 3, {StringSlot<0>, StringSlot<1>, StringSlot<2>},
     1, {{0, UpdateIn<&AnyElement::string, &StringElement::update>, &ElementView::value, "value"}}},
    {"Slider", sizeof(Slider), 2,
     {SlotIn<&AnyElement::slider, &Slider::x_var>, SlotIn<&AnyElement::slider, &Slider::y_var>},
     2,
     {{0, UpdateIn<&AnyElement::slider, &Slider::x_update>, &ElementView::value, "x"},
      {1, UpdateIn<&AnyElement::slider, &Slider::y_update>, &ElementView::value_y, "y"}}},
    {"Icon", sizeof(Icon), 1, {SlotIn<&AnyElement::icon, &Icon::var>},
     1, {{0, UpdateIn<&AnyElement::icon, &Icon::update>, &ElementView::value, "value"}}},
    {"MovingImage", sizeof(MovingImage), 2,
     {SlotIn<&AnyElement::moving_image, &MovingImage::x_var>, SlotIn<&AnyElement::moving_image, &MovingImage::y_var>},
     2,
     {{0, UpdateIn<&AnyElement::moving_image, &MovingImage::x_update>, &ElementView::value, "x"},
      {1, UpdateIn<&AnyElement::moving_image, &MovingImage::y_update>, &ElementView::value_y, "y"}}},
    // The standby attitude's ball: the rotation is its bank.
    {"Sprite", sizeof(Sprite), 3,
     {SlotIn<&AnyElement::sprite, &Sprite::h_var>, SlotIn<&AnyElement::sprite, &Sprite::v_var>,
      SlotIn<&AnyElement::sprite, &Sprite::r_var>},
     3,
     {{0, UpdateIn<&AnyElement::sprite, &Sprite::h_update>, &ElementView::value, "shift_x"},
      {1, UpdateIn<&AnyElement::sprite, &Sprite::v_update>, &ElementView::value_y, "shift_y"},
      {2, UpdateIn<&AnyElement::sprite, &Sprite::r_update>, &ElementView::value_r, "rotation"}}},
};
constexpr size_t kKnownKinds = sizeof kRows / sizeof kRows[0];
// Proves the number of rows, with Sprite as the last kind; the order within the table must be kept
// by hand.
static_assert(kKnownKinds == static_cast<size_t>(ElementKind::Sprite) + 1, "a row for every kind, in kind order");

constexpr ElementKindRow kUnknown = {"Unknown", sizeof(ElementHeader), 0, {}, 0, {}};
}  // namespace

const ElementKindRow& KindRow(ElementKind kind) {
  const auto i = static_cast<size_t>(kind);
  // A number past Sprite gets kUnknown, whose zero counts make loops over slots or channels do
  // nothing.
  return i < kKnownKinds ? kRows[i] : kUnknown;
}

const char* KindName(ElementKind kind) { return KindRow(kind).name; }
