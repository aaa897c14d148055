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

char* Dumper::Room(size_t n) {
  if (used_ + n > piece_.size()) piece_.resize(std::max(2 * piece_.size(), used_ + n + kPiece));
  return piece_.data() + used_;
}

void Dumper::Done(const char* at) { used_ = static_cast<size_t>(at - piece_.data()); }

void Dumper::Flush(std::ostream& out) {
  out.write(piece_.data(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

// ---- the records -----------------------------------------------------------------

void Dumper::Element(const ElementView& view, bool first) {
  const ElementHeader* e = view.element;
  const auto* any = reinterpret_cast<const AnyElement*>(e);
  const char* text = nullptr;
  size_t length = 0;
  if (e->kind == ElementKind::StringElement && any->string.text != nullptr) {
    text = any->string.text;
    length = std::strlen(text);
  }
  char* at = Room(512 + TextRoom(length));
  if (!first) *at++ = ',';
  at = Put(at, "{\"order\":");
  at = PutInteger(at, view.order);
  at = Put(at, ",\"kind\":");
  const char* kind = KindName(e->kind);
  at = PutText(at, kind, std::strlen(kind));
  if (e->kind != ElementKind::StringElement) {
    at = Put(at, ",\"bitmap\":");
    at = PutUnsigned(at, e->bitmap);
  }
  switch (e->kind) {
    case ElementKind::StaticImage: break;
    case ElementKind::StringElement: {
      at = Put(at, ",\"text\":");
      at = PutText(at, text != nullptr ? text : "", length);
      at = Put(at, ",\"colour\":\"");
      Colour(any->string.colour, at);
      at += 7;
      at = Put(at, "\",\"value\":");
      at = PutNumber(at, view.value);
      break;
    }
    case ElementKind::Icon:
      at = Put(at, ",\"picture\":");
      at = PutInteger(at, view.picture);
      at = Put(at, ",\"value\":");
      at = PutNumber(at, view.value);
      break;
    case ElementKind::Needle:
      at = Put(at, ",\"value\":");
      at = PutNumber(at, view.value);
      break;
    case ElementKind::Slider:
    case ElementKind::MovingImage:
      at = Put(at, ",\"x\":");
      at = PutNumber(at, view.value);
      at = Put(at, ",\"y\":");
      at = PutNumber(at, view.value_y);
      break;
    case ElementKind::Sprite:
      at = Put(at, ",\"shift_x\":");
      at = PutNumber(at, view.value);
      at = Put(at, ",\"shift_y\":");
      at = PutNumber(at, view.value_y);
      at = Put(at, ",\"rotation\":");
      at = PutNumber(at, view.value_r);
      break;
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

void Dumper::Gauge(const Placement& p, bool first) {
  // The gauge reads the panel file's bytes; the dump shows them as text.
  const std::string parameters = p.parameters ? Utf8FromAnsi(*p.parameters) : std::string();
  char* at = Room(256 + TextRoom(p.name.size()) + TextRoom(p.window.size()) + TextRoom(parameters.size()));
  if (!first) *at++ = ',';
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
  for (size_t i = 0; i < p.views.size(); ++i) Element(p.views[i], i == 0);
  Done(Put(Room(2), "]}"));
}

void Dumper::Write(Host& host, std::ostream& out) {
  used_ = 0;
  char* at = Room(64);
  at = Put(at, "{\"cycle\":");
  at = PutInteger(at, host.cycle());
  at = Put(at, ",\"gauges\":[");
  Done(at);
  auto& placements = host.placements();
  for (size_t i = 0; i < placements.size(); ++i) Gauge(*placements[i], i == 0);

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
  bool first = true;
  host.sim().vars.ForEach([&](uint32_t token, double value) {
    char* at = Room(64);
    if (!first) *at++ = ',';
    first = false;
    *at++ = '"';
    at = PutUnsigned(at, token);
    at = Put(at, "\":");
    at = VariableStore::IsBcd(token) ? PutInteger(at, StoredInt(value)) : PutNumber(at, value);
    Done(at);
  });

  // A block is listed while it exists and a gauge of the panel opens it (or
  // the script wrote it), so a block left by another run does not show.
  Done(Put(Room(16), "},\"links\":{"));
  first = true;
  for (const LinkBlockLayout* block : kLinkBlocks) {
    const bool used = host.Find(LinkBlockOwner(*block)) != nullptr || linked_.count(block->name) != 0;
    if (!used) continue;
    const auto texts = ReadLinkBlock(*block);
    if (!texts) continue;
    size_t room = 8 + TextRoom(std::strlen(block->name));
    for (const std::string& text : *texts) room += TextRoom(text.size()) + 1;
    at = Room(room);
    if (!first) *at++ = ',';
    first = false;
    at = PutText(at, block->name, std::strlen(block->name));
    at = Put(at, ":[");
    for (size_t i = 0; i < texts->size(); ++i) {
      if (i != 0) *at++ = ',';
      at = PutText(at, (*texts)[i]);
    }
    *at++ = ']';
    Done(at);
  }
  Done(Put(Room(4), "}}\n"));
  Flush(out);
}

Json Dumper::Dump(Host& host) {
  std::ostringstream line;
  Write(host, line);
  return Json::parse(line.str());
}
