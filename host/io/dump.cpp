#include "host/io/dump.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>

#include "host/devices/link_blocks.h"
#include "host/io/text.h"

namespace {
// Written out whenever the line has grown this long.
constexpr size_t kPiece = 64 * 1024;

// Decimal digits of a magnitude into the end of `digits`; where they start.
char* Decimal(uint64_t magnitude, char* end) {
  do {
    *--end = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  return end;
}

// "#RRGGBB" of a colour reference stored as 0x00BBGGRR, into 7 characters.
void Colour(uint32_t colour_ref, char* text) {
  static const char kHex[] = "0123456789ABCDEF";
  text[0] = '#';
  for (int byte = 0; byte < 3; ++byte) {
    const uint32_t v = (colour_ref >> (8 * byte)) & 0xFF;
    text[1 + 2 * byte] = kHex[v >> 4];
    text[2 + 2 * byte] = kHex[v & 15];
  }
}

// A text the JSON library writes as it is: printable ASCII without quote or
// backslash (every text the module writes). Anything else takes the library's
// own escaping and replacement of what is not UTF-8.
bool Plain(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
  }
  return true;
}
}  // namespace

std::string ColourText(uint32_t colour_ref) {
  char text[7];
  Colour(colour_ref, text);
  return std::string(text, sizeof text);
}

// ---- the pieces of the line ----------------------------------------------------
// Each record makes room first and then writes its members through a plain
// pointer: the keys are copied as literals, with the comma before them.

namespace {
template <size_t N>
char* Put(char* at, const char (&literal)[N]) {
  std::memcpy(at, literal, N - 1);
  return at + N - 1;
}

char* PutUnsigned(char* at, uint64_t value) {
  char digits[24];
  char* end = digits + sizeof digits;
  const char* start = Decimal(value, end);
  const size_t n = static_cast<size_t>(end - start);
  std::memcpy(at, start, n);
  return at + n;
}

char* PutInteger(char* at, int64_t value) {
  if (value < 0) *at++ = '-';
  return PutUnsigned(at, value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value));
}

char* PutBool(char* at, bool value) { return value ? Put(at, "true") : Put(at, "false"); }

// Below this a whole number is written with all its digits and ".0", as the
// JSON library writes it.
constexpr double kWholeDigits = 1e15;

// NaN and infinities are not JSON numbers; they are written as null. Others
// in the JSON library's own shortest form ("1.0", "0.1", "1e+20"); at most 32
// characters.
char* PutNumber(char* at, double value) {
  if (!std::isfinite(value)) return Put(at, "null");
  if (value == std::trunc(value) && std::fabs(value) < kWholeDigits) {
    if (std::signbit(value)) *at++ = '-';
    at = PutUnsigned(at, static_cast<uint64_t>(std::fabs(value)));
    return Put(at, ".0");
  }
  return nlohmann::detail::to_chars(at, at + 32, value);
}

// At most 6 characters for each of the text's and 2 quotes.
size_t TextRoom(size_t length) { return 6 * length + 2; }

char* PutText(char* at, const char* text, size_t length) {
  if (Plain(text, length)) {
    *at++ = '"';
    std::memcpy(at, text, length);
    at += length;
    *at++ = '"';
    return at;
  }
  const std::string escaped = Json(std::string(text, length)).dump(-1, ' ', false, Json::error_handler_t::replace);
  std::memcpy(at, escaped.data(), escaped.size());
  return at + escaped.size();
}

char* PutText(char* at, const std::string& text) { return PutText(at, text.data(), text.size()); }
}  // namespace

void Dumper::Grow(size_t n) { piece_.resize(std::max(2 * piece_.size(), used_ + n + kPiece)); }

void Dumper::Flush(std::ostream& out) {
  out.write(piece_.data(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

// ---- the records -----------------------------------------------------------------

void Dumper::NoteLink(const LinkBlockLayout& block) {
  for (size_t i = 0; i < std::size(kLinkBlocks); ++i) {
    if (std::strcmp(kLinkBlocks[i]->name, block.name) == 0) linked_[i] = true;
  }
}

namespace {
uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

void Dumper::Element(const ElementView& view) {
  const ElementHeader* e = view.element;
  const auto* any = reinterpret_cast<const AnyElement*>(e);
  const bool string = e->kind == ElementKind::StringElement;
  const char* text = string ? any->string.text : nullptr;
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  char* at = Room(512 + TextRoom(length));
  at = Put(at, "{\"order\":");
  at = PutInteger(at, view.order);
  at = Put(at, ",\"kind\":");
  const char* kind = KindName(e->kind);
  at = PutText(at, kind, std::strlen(kind));
  if (!string) {
    at = Put(at, ",\"bitmap\":");
    at = PutUnsigned(at, e->bitmap);
  }
  if (string) {
    at = Put(at, ",\"text\":");
    at = PutText(at, text != nullptr ? text : "", length);
    at = Put(at, ",\"colour\":\"");
    Colour(any->string.colour, at);
    at += 7;
    *at++ = '"';
  } else if (e->kind == ElementKind::Icon) {
    at = Put(at, ",\"picture\":");
    at = PutInteger(at, view.picture);
  }
  const ElementKindRow& row = KindRow(e->kind);
  for (int c = 0; c < row.channel_count; ++c) {
    const std::string_view name = row.channels[c].name;
    at = Put(at, ",\"");
    std::memcpy(at, name.data(), name.size());
    at = Put(at + name.size(), "\":");
    at = PutNumber(at, view.*row.channels[c].result);
  }
  at = Put(at, ",\"flags\":");
  at = PutUnsigned(at, e->flags);
  at = Put(at, ",\"hidden\":");
  at = PutBool(at, (e->flags & DRAW_HIDDEN) != 0);
  at = Put(at, ",\"lit\":");
  at = PutBool(at, (e->flags & DRAW_LIT) != 0);
  *at++ = '}';
  Done(at);
}

void Dumper::Gauge(const Placement& p, size_t index, uint64_t look) {
  if (index >= gauges_.size()) gauges_.resize(index + 1);
  GaugeRecord& g = gauges_[index];
  const size_t count = p.views.size();
  if (g.elements.size() < count) g.elements.resize(count);
  const size_t kept_count = g.made ? g.count : 0;
  const bool head = g.made && g.id == p.id && g.name == p.name && g.window == p.window && g.x == p.x && g.y == p.y &&
                    g.w == p.w && g.h == p.h && g.parameters == p.parameters;
  // The elements, from the first, that are written as they were.
  size_t same = 0;
  if (head) {
    const size_t both = std::min(count, kept_count);
    while (same < both && !ChangedSince(p, same, g.look)) ++same;
  }
  if (index != 0) Append(",", 1);
  if (head && same == count && count == kept_count) {
    Append(g.record.data(), g.record.size());
    g.look = look;
    return;
  }

  g.made = false;  // until the record is whole again
  const size_t start = used_;
  if (head) {
    // The head and the elements that stayed, as they were.
    Append(g.record.data(), same == 0 ? g.head : g.elements[same - 1].at + g.elements[same - 1].length);
  } else {
    // The gauge reads the panel file's bytes; the dump shows them as text.
    const std::string parameters = p.parameters ? Utf8FromAnsi(*p.parameters) : std::string();
    char* at = Room(256 + TextRoom(p.name.size()) + TextRoom(p.window.size()) + TextRoom(parameters.size()));
    at = Put(at, "{\"name\":");
    at = PutText(at, p.name);
    at = Put(at, ",\"window\":");
    at = PutText(at, p.window);
    at = Put(at, ",\"x\":");
    at = PutInteger(at, p.x);
    at = Put(at, ",\"y\":");
    at = PutInteger(at, p.y);
    at = Put(at, ",\"w\":");
    at = PutInteger(at, p.w);
    at = Put(at, ",\"h\":");
    at = PutInteger(at, p.h);
    at = Put(at, ",\"param\":");
    at = p.parameters ? PutText(at, parameters) : Put(at, "null");
    at = Put(at, ",\"elements\":[");
    Done(at);
    g.id = p.id;
    g.name = p.name;
    g.window = p.window;
    g.x = p.x;
    g.y = p.y;
    g.w = p.w;
    g.h = p.h;
    g.parameters = p.parameters;
    g.head = used_ - start;
  }
  for (size_t i = same; i < count; ++i) {
    ElementRecord& kept = g.elements[i];
    if (i != 0) Append(",", 1);
    const size_t at = used_ - start;
    if (head && i < kept_count && !ChangedSince(p, i, g.look)) {
      Append(g.record.data() + kept.at, kept.length);
    } else {
      Element(p.views[i]);
    }
    kept.at = at;
    kept.length = used_ - start - at;
  }
  Append("]}", 2);
  g.record.assign(piece_.data() + start, used_ - start);
  g.count = count;
  g.look = look;
  g.made = true;
}

// From the first variable that differs on, each is written (or copied from
// the kept bytes) and its place kept.
void Dumper::Var(size_t n, uint32_t token, double value, uint64_t bits, bool same, size_t start) {
  if (n >= vars_.size()) vars_.resize(n + 1);
  VarRecord& kept = vars_[n];
  if (n != 0) Append(",", 1);
  const size_t at = used_ - start;
  if (same) {
    Append(vars_record_.data() + kept.at, kept.length);
  } else {
    char* out = Room(64);
    *out++ = '"';
    out = PutUnsigned(out, token);
    out = Put(out, "\":");
    out = VariableStore::IsBcd(token) ? PutInteger(out, StoredInt(value)) : PutNumber(out, value);
    Done(out);
    kept.token = token;
    kept.bits = bits;
  }
  kept.at = at;
  kept.length = used_ - start - at;
}

void Dumper::Vars(Host& host) {
  const size_t kept_count = var_count_;
  const VarRecord* kept = vars_.data();
  size_t n = 0;
  bool writing = false;  // from the first variable that differs
  const size_t start = used_;
  host.sim().vars.ForEach([&](uint32_t token, double value) {
    const uint64_t bits = Bits(value);
    const bool same = n < kept_count && kept[n].token == token && kept[n].bits == bits;
    if (!writing) {
      if (same) {
        ++n;
        return;
      }
      writing = true;
      var_count_ = 0;  // until the record is whole again
      // Those before it, as they were.
      if (n != 0) Append(vars_record_.data(), kept[n - 1].at + kept[n - 1].length);
    }
    Var(n, token, value, bits, same, start);
    kept = vars_.data();
    ++n;
  });
  if (!writing) {
    // All as they were, or the first n of them.
    Append(vars_record_.data(), n == 0 ? 0 : kept[n - 1].at + kept[n - 1].length);
    if (n == kept_count) return;
  }
  vars_record_.assign(piece_.data() + start, used_ - start);
  var_count_ = n;
}

// A block is listed while it exists and a gauge of the panel opens it (or
// the script wrote it), so a block left by another run does not show.
void Dumper::Links(Host& host) {
  bool first = true;
  for (size_t b = 0; b < std::size(kLinkBlocks); ++b) {
    LinkBlockReader& reader = links_[b];
    const LinkBlockLayout& block = reader.block();
    const bool used = host.Find(LinkBlockOwner(block)) != nullptr || linked_[b];
    if (!used || !reader.Read()) continue;
    size_t room = 8 + TextRoom(std::strlen(block.name));
    for (size_t i = 0; i < block.field_count; ++i) room += TextRoom(kLinkFieldSize) + 1;
    char* at = Room(room);
    if (!first) *at++ = ',';
    first = false;
    at = PutText(at, block.name, std::strlen(block.name));
    at = Put(at, ":[");
    for (size_t i = 0; i < block.field_count; ++i) {
      if (i != 0) *at++ = ',';
      const char* text = reader.text(i);
      at = PutText(at, text, std::strlen(text));
    }
    *at++ = ']';
    Done(at);
  }
}

void Dumper::Write(Host& host, std::ostream& out) {
  used_ = 0;
  char* at = Room(64);
  at = Put(at, "{\"cycle\":");
  at = PutInteger(at, host.cycle());
  at = Put(at, ",\"gauges\":[");
  Done(at);
  auto& placements = host.placements();
  const uint64_t look = host.Look();
  for (size_t i = 0; i < placements.size(); ++i) Gauge(*placements[i], i, look);

  if (!seen_) seen_ = host.OpenLogCursor(true);
  Done(Put(Room(16), "],\"events\":["));
  for (bool first = true; seen_->events < host.events.end_index(); ++seen_->events, first = false) {
    const EventLogEntry& e = host.events.at(seen_->events);
    at = Room(96);
    if (!first) *at++ = ',';
    at = Put(at, "{\"cycle\":");
    at = PutInteger(at, e.cycle);
    at = Put(at, ",\"id\":");
    at = PutUnsigned(at, e.id);
    at = Put(at, ",\"value\":");
    at = PutUnsigned(at, e.value);
    *at++ = '}';
    Done(at);
    if (used_ >= kPiece) Flush(out);
  }
  Done(Put(Room(16), "],\"sounds\":["));
  for (bool first = true; seen_->sounds < host.sounds.end_index(); ++seen_->sounds, first = false) {
    const SoundLogEntry& s = host.sounds.at(seen_->sounds);
    at = Room(64 + TextRoom(s.cue.size()));
    if (!first) *at++ = ',';
    at = Put(at, "{\"cycle\":");
    at = PutInteger(at, s.cycle);
    at = Put(at, ",\"cue\":");
    at = PutText(at, s.cue);
    *at++ = '}';
    Done(at);
    if (used_ >= kPiece) Flush(out);
  }
  host.TrimLogs();

  Done(Put(Room(16), "],\"vars\":{"));
  Vars(host);
  Done(Put(Room(16), "},\"links\":{"));
  Links(host);
  Done(Put(Room(4), "}}\n"));
  Flush(out);
}
