#include "frame/numeric.h"

#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// The gauges format a few kinds of text, every update: integers with a width
// and zero padding ("%03d", "%0+5d", "%04x"), fixed-point numbers of a few
// decimals ("%5.2f", "%07.2f"), plain texts ("%s"). Those are written here
// directly. Anything else, and every value whose text the C library could
// spell in its own way (NaN, infinities, negative zero, magnitudes beyond
// 2^31, a number within a hair of a rounding tie), goes to vsnprintf, so the
// text is always the one the platform's C library would give.
//
// Most windows show the same text update after update, so the formatter
// keeps, per buffer, the last text it wrote and what made it; a window that
// still holds that text is left as it is (see KeptText below).
namespace {

uint64_t Load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
uint32_t Load4(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store8(char* p, uint64_t v) { std::memcpy(p, &v, sizeof v); }
void Store4(char* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

// 1 to 24 bytes the same, read without a byte past either end.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, size_t n) {
  if (n >= 8) {
    if (Load8(a) != Load8(b) || Load8(a + n - 8) != Load8(b + n - 8)) return false;
    return n <= 16 || Load8(a + 8) == Load8(b + 8);
  }
  if (n >= 4) return Load4(a) == Load4(b) && Load4(a + n - 4) == Load4(b + n - 4);
  return a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
}

// 1 to 24 bytes copied the same way.
constexpr size_t kFewBytes = 24;
void CopyBytes(char* to, const char* from, size_t n) {
  if (n >= 8) {
    const uint64_t first = Load8(from);
    const uint64_t middle = Load8(from + (n > 16 ? 8 : 0));
    const uint64_t last = Load8(from + n - 8);
    Store8(to, first);
    Store8(to + (n > 16 ? 8 : 0), middle);
    Store8(to + n - 8, last);
  } else if (n >= 4) {
    const uint32_t first = Load4(from);
    const uint32_t last = Load4(from + n - 4);
    Store4(to, first);
    Store4(to + n - 4, last);
  } else {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// The text so far: characters beyond the window's count are counted, not
// written, as vsnprintf does.
struct Sink {
  char* out;
  size_t room;  // characters the window takes
  size_t length = 0;

  void Put(char c) {
    if (length < room) out[length] = c;
    ++length;
  }
  void Repeat(char c, int n) {
    for (; n > 0; --n) Put(c);
  }
  // Texts here are a few characters: a few loads and stores beat a call
  // into the library.
  void Append(const char* text, size_t n) {
    if (length < room) {
      const size_t fits = n < room - length ? n : room - length;
      char* to = out + length;
      if (fits - 1 < kFewBytes) CopyBytes(to, text, fits);  // 1 to 24
      else std::memcpy(to, text, fits);
    }
    length += n;
  }
  size_t Written() const { return length < room ? length : room; }
  void Finish() { out[Written()] = '\0'; }
};

struct Directive {
  bool zero = false;  // '0': pad with zeros after the sign
  bool plus = false;  // '+': a sign also for positive numbers
  int width = 0;
  int precision = -1;
  char conversion = 0;
};

// Parses one conversion after its '%'; false for anything not handled here.
[[gnu::always_inline]] inline bool ParseDirective(const char*& p, Directive& directive) {
  for (;; ++p) {
    if (*p == '0') directive.zero = true;
    else if (*p == '+') directive.plus = true;
    else break;
  }
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (directive.width > 99) return false;
    directive.width = directive.width * 10 + (*p - '0');
  }
  if (*p == '.') {
    ++p;
    directive.precision = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
      if (directive.precision > 9) return false;
      directive.precision = directive.precision * 10 + (*p - '0');
    }
  }
  directive.conversion = *p;
  if (*p != '\0') ++p;
  return true;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Digits of `magnitude`, most significant first, ending at `end`; where they
// start.
char* DecimalDigits(uint32_t magnitude, char* end) {
  while (magnitude >= 100) {
    const uint32_t pair = magnitude % 100;
    magnitude /= 100;
    end -= 2;
    end[0] = kDigitPairs[2 * pair];
    end[1] = kDigitPairs[2 * pair + 1];
  }
  if (magnitude >= 10) {
    end -= 2;
    end[0] = kDigitPairs[2 * magnitude];
    end[1] = kDigitPairs[2 * magnitude + 1];
  } else {
    *--end = static_cast<char>('0' + magnitude);
  }
  return end;
}

char* HexDigits(uint32_t magnitude, bool upper, char* end) {
  const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    *--end = symbols[magnitude & 15];
    magnitude >>= 4;
  } while (magnitude != 0);
  return end;
}

// A number as sign, integer digits and `decimals` fraction digits, padded to
// the width with blanks before the sign or zeros after it.
void PutNumber(Sink& sink, const Directive& directive, bool negative, uint32_t whole, bool hex, bool upper,
               uint32_t fraction, int decimals) {
  // The number at the end of `text`, with room before it for a short pad:
  // ten digits, the point, three decimals and the sign take 15.
  constexpr int kShortPad = 16;
  char text[kShortPad + 16];
  char* const end = text + sizeof text;
  char* start = end;
  if (decimals > 0) {
    for (int i = 0; i < decimals; ++i) {
      *--start = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    *--start = '.';
  }
  start = hex ? HexDigits(whole, upper, start) : DecimalDigits(whole, start);
  const char sign = negative ? '-' : (directive.plus ? '+' : '\0');
  const int length = static_cast<int>(end - start) + (sign != '\0');
  int pad = directive.width > length ? directive.width - length : 0;
  if (pad <= kShortPad) {
    if (directive.zero) {
      for (; pad > 0; --pad) *--start = '0';
      if (sign != '\0') *--start = sign;
    } else {
      if (sign != '\0') *--start = sign;
      for (; pad > 0; --pad) *--start = ' ';
    }
    sink.Append(start, static_cast<size_t>(end - start));
    return;
  }
  if (!directive.zero) sink.Repeat(' ', pad);
  if (sign != '\0') sink.Put(sign);
  if (directive.zero) sink.Repeat('0', pad);
  sink.Append(start, static_cast<size_t>(end - start));
}

constexpr uint64_t kPowersOfTen[] = {1, 10, 100, 1000};
constexpr int kMostDecimals = 3;
// Beyond this the digits come near the end of what a double holds, where a
// library may print a shorter decimal expansion.
constexpr double kLargestFixed = 1e9;

// A double with `decimals` fraction digits, rounded exactly: false where the
// C library may spell it otherwise or round it by another rule.
bool PutFixed(Sink& sink, const Directive& directive, double value) {
  const int decimals = directive.precision < 0 ? 6 : directive.precision;
  if (decimals > kMostDecimals || !(value > -kLargestFixed && value < kLargestFixed)) return false;
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint64_t scale = kPowersOfTen[decimals];
  if (bits == 0) {  // +0.0; -0.0 is the library's
    PutNumber(sink, directive, false, 0, false, false, 0, decimals);
    return true;
  }
  const bool negative = (bits >> 63) != 0;
  const int exponent_field = static_cast<int>((bits >> 52) & 0x7FF);
  if (exponent_field == 0) return false;  // subnormal
  // |value| = mantissa x 2^-shift exactly, with 2^52 <= mantissa < 2^53; below
  // 1e9 the shift is at least 23, and mantissa x 1000 stays below 2^63.
  const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int shift = 1075 - exponent_field;
  if (shift > 62) return false;  // below 2^-9: left to the library
  const uint64_t product = mantissa * scale;
  const uint64_t unit = uint64_t{1} << shift;
  const uint64_t rest = product & (unit - 1);
  const uint64_t half = unit >> 1;
  uint64_t scaled = product >> shift;
  // Within 1/10000 of the last digit from a tie: a library that rounds a
  // shorter decimal expansion, or breaks ties another way, may differ.
  const uint64_t distance = rest > half ? rest - half : half - rest;
  if (distance <= unit / 10000 + 1) return false;
  if (rest > half) ++scaled;
  if (negative && scaled == 0) return false;  // "-0.00"
  // Below 1e9 the whole part, at most 1e9 once rounded, fits 32 bits.
  uint64_t whole = scaled;
  uint32_t fraction = 0;
  switch (decimals) {
    case 1: whole = scaled / 10; fraction = static_cast<uint32_t>(scaled % 10); break;
    case 2: whole = scaled / 100; fraction = static_cast<uint32_t>(scaled % 100); break;
    case 3: whole = scaled / 1000; fraction = static_cast<uint32_t>(scaled % 1000); break;
    default: break;
  }
  PutNumber(sink, directive, negative, static_cast<uint32_t>(whole), false, false, fraction, decimals);
  return true;
}

double DoubleOf(uint64_t bits) { return std::bit_cast<double>(bits); }

// The whole format of `values` (each argument's bits, in order), or false
// (and nothing that counts written) for the library to do. `remembered`
// turns false for a format that took a text, whose characters count;
// `format_length` is the format's length.
bool FastFormat(Sink& sink, const char* format, const uint64_t* values, size_t value_count, bool& remembered,
                size_t& format_length) {
  size_t next = 0;
  const char* p = format;
  while (*p != '\0') {
    if (*p != '%') {
      sink.Put(*p++);
      continue;
    }
    ++p;
    if (*p == '%') {
      sink.Put(*p++);
      continue;
    }
    Directive directive;
    if (!ParseDirective(p, directive) || next == value_count) return false;
    const uint64_t bits = values[next++];
    switch (directive.conversion) {
      case 'd':
      case 'i': {
        if (directive.precision >= 0) return false;
        const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(bits));
        const uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
        PutNumber(sink, directive, v < 0, magnitude, false, false, 0, 0);
        break;
      }
      case 'x':
      case 'X': {
        if (directive.precision >= 0 || directive.plus) return false;
        PutNumber(sink, directive, false, static_cast<uint32_t>(bits), true, directive.conversion == 'X', 0, 0);
        break;
      }
      case 'f':
        if (!PutFixed(sink, directive, DoubleOf(bits))) return false;
        break;
      case 's': {
        if (directive.zero || directive.plus || directive.width != 0 || directive.precision >= 0) return false;
        const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(bits));
        remembered = false;
        if (text == nullptr) return false;
        sink.Append(text, std::strlen(text));
        break;
      }
      default: return false;
    }
  }
  format_length = static_cast<size_t>(p - format);
  return true;
}

// Each argument a format takes, read from `args` as its conversion says, for
// the conversions FastFormat writes; false for a format left to the library
// as a whole. `numbers` turns false for a format that takes a text.
constexpr size_t kMostGathered = 8;
bool Gather(const char* format, va_list args, uint64_t* values, size_t& value_count, bool& numbers) {
  value_count = 0;
  numbers = true;
  for (const char* p = format; *p != '\0';) {
    if (*p++ != '%') continue;
    if (*p == '%') {
      ++p;
      continue;
    }
    Directive directive;
    if (!ParseDirective(p, directive) || value_count == kMostGathered) return false;
    switch (directive.conversion) {
      case 'd':
      case 'i': values[value_count++] = static_cast<uint64_t>(static_cast<int64_t>(va_arg(args, int))); break;
      case 'x':
      case 'X': values[value_count++] = va_arg(args, unsigned); break;
      case 'f': values[value_count++] = std::bit_cast<uint64_t>(va_arg(args, double)); break;
      case 's':
        values[value_count++] = reinterpret_cast<uintptr_t>(va_arg(args, const char*));
        numbers = false;
        break;
      default: return false;
    }
  }
  return true;
}

// False where nothing is written: no buffer, or no room for the zero (as
// vsnprintf with size 0).
bool Writable(const char* out, size_t count) { return out != nullptr && count != static_cast<size_t>(-1); }

constexpr size_t kLongestKeptFormat = 15;
constexpr size_t kLongestKeptText = 23;
constexpr size_t kMostKeptValues = 5;  // the radio windows take five digits
}  // namespace

// The last text the formatter wrote into a buffer, with what made it: the
// format's characters, the window and the arguments' bits. The same format
// with the same window and arguments always makes the same text, so a buffer
// that still holds exactly that text is left as it is: what formatting would
// have written is already there, byte for byte. A buffer that another wrote
// into, or a new buffer at an old address, holds other bytes and is
// formatted. What the library wrote is kept the same way, since it too
// gives the same arguments the same text; a format that took a text is not
// kept: the text's characters may change behind the same address.
//
// The format is told by its characters. A literal's characters cannot
// change, so once a literal has made the text its address alone tells it;
// any other format is compared character by character.
struct alignas(128) text_format::KeptText {
  // What the common case reads comes first, within 64 bytes.
  const char* out;      // the buffer; null for an entry no buffer took yet
  const char* literal;  // the literal that made the text, or null
  size_t count;         // the window
  uint8_t written;      // bytes of text, its zero included
  uint8_t value_count;
  uint8_t format_length;
  bool holds;           // false: nothing kept
  char text[kLongestKeptText + 1];
  uint64_t values[kMostKeptValues];
  char format[kLongestKeptFormat + 1];
};

namespace {
using text_format::KeptText;

// The kept texts in sets of four by the buffer's address: the panel's few
// dozen windows each find a place, so no two take turns at one entry.
constexpr int kKeptSetBits = 8;
constexpr size_t kKeptSets = size_t{1} << kKeptSetBits;
constexpr size_t kKeptWays = 4;
KeptText KeptTexts[kKeptSets][kKeptWays];
uint8_t KeptTextTurn[kKeptSets];  // the way a new buffer takes next in a full set

uint32_t KeptSetOf(const char* out) {
  const auto key = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(out));
  return (key * 0x9E3779B1u) >> (32 - kKeptSetBits);  // the product's top bits mix all of the address's
}

// The entry of a buffer, or null for one not seen yet.
[[gnu::always_inline]] inline KeptText* FindKept(const char* out) {
  KeptText* ways = KeptTexts[KeptSetOf(out)];
  for (size_t i = 0; i < kKeptWays; ++i) {
    if (ways[i].out == out) return &ways[i];
  }
  return nullptr;
}

// A buffer not seen yet takes a free entry of its set, or the next in turn.
KeptText& TakeKept(const char* out) {
  const uint32_t set = KeptSetOf(out);
  KeptText* ways = KeptTexts[set];
  KeptText* taken = nullptr;
  for (size_t i = 0; i < kKeptWays && taken == nullptr; ++i) {
    if (ways[i].out == nullptr) taken = &ways[i];
  }
  if (taken == nullptr) taken = &ways[KeptTextTurn[set]++ % kKeptWays];
  taken->out = out;
  taken->holds = false;
  taken->literal = nullptr;
  return *taken;
}

void Forget(KeptText& kept) {
  kept.holds = false;
  kept.literal = nullptr;
}

bool SameFormat(const KeptText& kept, const char* format) {
  // Stops at the first difference, so never reads past a shorter format.
  for (size_t i = 0; i <= kept.format_length; ++i) {
    if (kept.format[i] != format[i]) return false;
  }
  return true;
}

[[gnu::always_inline]] inline bool SameValues(const KeptText& kept, const uint64_t* values, size_t value_count) {
  if (kept.value_count != value_count) return false;
  for (size_t i = 0; i < value_count; ++i) {
    if (kept.values[i] != values[i]) return false;
  }
  return true;
}

// True when the buffer still holds what `format` of `values` makes in it.
bool StillHolds(KeptText& kept, const char* out, size_t count, const char* format, bool literal,
                const uint64_t* values, size_t value_count) {
  if (kept.count != count || !SameValues(kept, values, value_count)) return false;
  if (kept.literal != format) {
    if (!kept.holds || !SameFormat(kept, format)) return false;
  }
  if (!SameBytes(out, kept.text, kept.written)) return false;
  if (literal) kept.literal = format;
  return true;
}

[[gnu::always_inline]] inline void Keep(KeptText& kept, const char* out, size_t count, const char* format, size_t format_length, bool literal,
          const uint64_t* values, size_t value_count, size_t written) {
  if (value_count > kMostKeptValues || format_length > kLongestKeptFormat || written > kLongestKeptText + 1) {
    Forget(kept);
    return;
  }
  // A literal that made the kept text left its characters there already.
  if (!(kept.holds && kept.literal == format && literal)) std::memcpy(kept.format, format, format_length + 1);
  CopyBytes(kept.text, out, written);
  for (size_t i = 0; i < value_count; ++i) kept.values[i] = values[i];
  kept.count = count;
  kept.format_length = static_cast<uint8_t>(format_length);
  kept.value_count = static_cast<uint8_t>(value_count);
  kept.written = static_cast<uint8_t>(written);
  kept.literal = literal ? format : nullptr;
  kept.holds = true;
}

// Formats into a writable buffer whose kept text does not hold; the entry
// when the library must write the text.
[[gnu::always_inline]] inline KeptText* Format(KeptText& kept, char* out, size_t count, const char* format, bool literal, const uint64_t* values,
                 size_t value_count) {
  Sink sink{out, count};
  bool remembered = true;
  size_t format_length = 0;
  if (!FastFormat(sink, format, values, value_count, remembered, format_length)) {
    Forget(kept);
    return &kept;
  }
  sink.Finish();
  if (remembered) Keep(kept, out, count, format, format_length, literal, values, value_count, sink.Written() + 1);
  else Forget(kept);
  return nullptr;
}

// Keeps what the library wrote, where its arguments were all numbers.
void KeepLibrarys(KeptText& kept, const char* out, size_t count, const char* format, bool literal,
                  const uint64_t* values, size_t value_count) {
  size_t format_length = 0;
  while (format_length <= kLongestKeptFormat && format[format_length] != '\0') ++format_length;
  // The library wrote at most `count` characters and the zero.
  size_t length = 0;
  while (length <= kLongestKeptText && length < count && out[length] != '\0') ++length;
  Keep(kept, out, count, format, format_length, literal, values, value_count, length + 1);
}

void VBoundedFormat(char* out, size_t count, const char* format, va_list args) {
  if (!Writable(out, count)) return;
  uint64_t values[kMostGathered];
  size_t value_count = 0;
  bool numbers = true;
  va_list look;
  va_copy(look, args);
  const bool gathered = Gather(format, look, values, value_count, numbers);
  va_end(look);
  if (!gathered) {
    std::vsnprintf(out, count + 1, format, args);
    return;
  }
  KeptText* found = FindKept(out);
  KeptText& kept = found != nullptr ? *found : TakeKept(out);
  if (StillHolds(kept, out, count, format, false, values, value_count)) return;
  if (Format(kept, out, count, format, false, values, value_count) == nullptr) return;
  std::vsnprintf(out, count + 1, format, args);
  if (numbers) KeepLibrarys(kept, out, count, format, false, values, value_count);
}

// WriteLiteral past its common case.
[[gnu::noinline, gnu::cold]] void WriteLiteralAgain(KeptText* found, char* out, size_t count, const char* format,
                                         const uint64_t* values, size_t value_count,
                                         text_format::LibraryWriter library) {
  KeptText& kept = found != nullptr ? *found : TakeKept(out);
  // Kept by this literal: WriteLiteral has seen that it no longer holds.
  if (kept.literal != format && StillHolds(kept, out, count, format, true, values, value_count)) return;
  KeptText* const left = Format(kept, out, count, format, true, values, value_count);
  if (left != nullptr && library != nullptr) library(left, out, count, format, values);
}
}  // namespace

void BoundedFormat(char* out, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VBoundedFormat(out, count, format, args);
  va_end(args);
}

// The common case, a window that still holds the text the same literal made
// of the same values, costs a few comparisons.
// (Kept by the same literal, the text took as many values.)
void text_format::WriteLiteral(char* out, size_t count, const char* format, const uint64_t* values,
                               size_t value_count, LibraryWriter library) {
  if (!Writable(out, count)) return;
  KeptText* kept = FindKept(out);
  if (kept != nullptr && kept->literal == format && kept->count == count) {
    size_t i = 0;
    while (i < value_count && kept->values[i] == values[i]) ++i;
    if (i == value_count && SameBytes(out, kept->text, kept->written)) return;
  }
  WriteLiteralAgain(kept, out, count, format, values, value_count, library);
}

void text_format::WriteLiteral(char* out, size_t count, const char* format, uint64_t value, LibraryWriter library) {
  if (!Writable(out, count)) return;
  KeptText* kept = FindKept(out);
  if (kept != nullptr && kept->literal == format && kept->count == count && kept->values[0] == value &&
      SameBytes(out, kept->text, kept->written)) {
    return;
  }
  WriteLiteralAgain(kept, out, count, format, &value, 1, library);
}

void text_format::WriteLibraryText(KeptText* kept, bool numbers, const uint64_t* values, size_t value_count,
                                   char* out, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(out, count + 1, format, args);
  va_end(args);
  if (numbers) KeepLibrarys(*kept, out, count, format, true, values, value_count);
}

namespace {
// The bounded formatter, for a call whose arguments the compiler need not
// check (SetText's null text, which the library spells its own way).
void FormatUnchecked(char* out, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VBoundedFormat(out, count, format, args);
  va_end(args);
}
}  // namespace

// As BoundedFormat(element's buffer, its count, "%s", text), without reading
// a format.
void SetText(StringElement* element, const char* text) {
  if (text == nullptr) {
    FormatUnchecked(element->text, element->char_count, "%s", text);
    return;
  }
  char* const out = element->text;
  const size_t count = element->char_count;
  if (!Writable(out, count)) return;
  size_t length = std::strlen(text);
  if (length <= count && length < kFewBytes) {
    CopyBytes(out, text, length + 1);  // with its zero
    return;
  }
  if (length > count) length = count;
  std::memcpy(out, text, length);
  out[length] = '\0';
}
