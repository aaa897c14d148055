// The host's look at its elements: one comparison of every element's state
// with what it showed at the last look, read by every reader of the panel.
#include <cstring>

#include "host/host.h"

namespace {
uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Whether the n bytes at a and at b are the same. Short runs (the texts of
// the gauges' windows, compared at every look) are compared as two words
// that may overlap, never reading beyond the n bytes; longer ones by memcmp.
bool SameBytes(const char* a, const char* b, size_t n) {
  auto same = [&](auto word) {
    decltype(word) x, y, u, v;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    std::memcpy(&u, a + n - sizeof u, sizeof u);
    std::memcpy(&v, b + n - sizeof v, sizeof v);
    return ((x ^ y) | (u ^ v)) == 0;
  };
  if (n >= 8) return n <= 16 ? same(uint64_t{}) : std::memcmp(a, b, n) == 0;
  if (n >= 4) return same(uint32_t{});
  if (n >= 2) return same(uint16_t{});
  return n == 0 || *a == *b;
}

// Whether a string element's text is the marked one. The marked bytes are
// compared at once only with the buffer they were read from (which then had
// that many) and while the element's buffer holds that many (its own buffer
// has char_count + 1 bytes, so a buffer made since at the same place cannot
// be shorter); any other text is read only as far as it matches, never
// beyond its terminating zero.
bool SameText(const StringElement& s, ElementMark& m) {
  if (s.text == nullptr || m.text_null) return s.text == nullptr && m.text_null;
  const std::string& kept = m.text;
  if (s.text == m.from && kept.size() <= s.char_count) return SameBytes(s.text, kept.c_str(), kept.size() + 1);
  size_t i = 0;
  for (; i < kept.size(); ++i) {
    if (s.text[i] != kept[i]) return false;
  }
  if (s.text[i] != '\0') return false;
  m.from = s.text;
  return true;
}

double AngleOf(const ElementHeader* e) {
  return e->kind == ElementKind::Needle ? reinterpret_cast<const Needle*>(e)->host_angle : 0.0;
}

bool Same(ElementMark& m, const ElementView& view) {
  const ElementHeader* e = view.element;
  if (m.kind != static_cast<uint32_t>(e->kind) || m.bitmap != e->bitmap || m.flags != e->flags || m.x != e->x ||
      m.y != e->y ||
      m.picture != view.picture || m.value != Bits(view.value) || m.value_y != Bits(view.value_y) ||
      m.value_r != Bits(view.value_r) || m.angle != Bits(AngleOf(e)))
    return false;
  if (e->kind != ElementKind::StringElement) return true;
  const StringElement& s = reinterpret_cast<const AnyElement*>(e)->string;
  return m.colour == s.colour && SameText(s, m);
}

void Take(ElementMark& m, const ElementView& view, uint64_t look) {
  const ElementHeader* e = view.element;
  m.changed = look;
  m.kind = static_cast<uint32_t>(e->kind);
  m.bitmap = e->bitmap;
  m.flags = e->flags;
  m.x = e->x;
  m.y = e->y;
  m.picture = view.picture;
  m.value = Bits(view.value);
  m.value_y = Bits(view.value_y);
  m.value_r = Bits(view.value_r);
  m.angle = Bits(AngleOf(e));
  const bool string = e->kind == ElementKind::StringElement;
  const char* text = string ? reinterpret_cast<const AnyElement*>(e)->string.text : nullptr;
  m.colour = string ? reinterpret_cast<const AnyElement*>(e)->string.colour : 0;
  m.text_null = text == nullptr;
  m.text.assign(text != nullptr ? text : "");
  m.from = text;
}
}  // namespace

uint64_t Host::Look() {
  if (looked_) return looks_;
  const uint64_t look = ++looks_;
  for (auto& p : placements_) {
    const size_t n = p->views.size();
    if (p->marks.size() != n) p->marks.assign(n, ElementMark{});
    const ElementView* views = p->views.data();
    ElementMark* marks = p->marks.data();
    for (size_t i = 0; i < n; ++i) {
      if (marks[i].changed == 0 || !Same(marks[i], views[i])) Take(marks[i], views[i], look);
    }
  }
  looked_ = true;
  return look;
}

bool AnyChangedSince(const Placement& p, uint64_t seen) {
  if (p.marks.size() != p.views.size()) return true;
  for (const ElementMark& m : p.marks) {
    if (m.changed > seen) return true;
  }
  return false;
}
