#include "frame/numeric.h"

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
namespace {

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
  // Texts here are a few characters: a loop beats a call into the library.
  void Append(const char* text, size_t n) {
    const size_t fits = length < room ? (n < room - length ? n : room - length) : 0;
    for (size_t i = 0; i < fits; ++i) out[length + i] = text[i];
    length += n;
  }
  void Finish() { out[length < room ? length : room] = '\0'; }
};

struct Directive {
  bool zero = false;  // '0': pad with zeros after the sign
  bool plus = false;  // '+': a sign also for positive numbers
  int width = 0;
  int precision = -1;
  char conversion = 0;
};

// Parses one conversion after its '%'; false for anything not handled here.
bool ParseDirective(const char*& p, Directive& directive) {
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

// Digits of `magnitude`, most significant first, at the end of `end`'s
// buffer; where they start.
char* DecimalDigits(uint64_t magnitude, char* end) {
  do {
    *--end = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  return end;
}

char* HexDigits(uint64_t magnitude, bool upper, char* end) {
  const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    *--end = symbols[magnitude & 15];
    magnitude >>= 4;
  } while (magnitude != 0);
  return end;
}

// A number as sign, integer digits and `decimals` fraction digits, padded to
// the width with blanks before the sign or zeros after it.
void PutNumber(Sink& sink, const Directive& directive, bool negative, uint64_t whole, bool hex, bool upper,
               uint64_t fraction, int decimals) {
  char text[48];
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
  const int pad = directive.width > length ? directive.width - length : 0;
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
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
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
  PutNumber(sink, directive, negative, scaled / scale, false, false, scaled % scale, decimals);
  return true;
}

// What a format took from its arguments, in order: the kind of each
// ('i' int, 'u' unsigned, 'f' double) and its bits. A text also took a
// string, whose characters count: such a format is `remembered` false.
constexpr int kMostArguments = 5;  // the radio windows take five digits
struct Arguments {
  int count = 0;
  bool remembered = true;
  char kinds[kMostArguments];
  uint64_t bits[kMostArguments];

  void Take(char kind, uint64_t value) {
    if (count == kMostArguments) {
      remembered = false;
      return;
    }
    kinds[count] = kind;
    bits[count++] = value;
  }
};

uint64_t BitsOf(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// The whole format, or false (and nothing that counts written) for the
// library to do.
bool FastFormat(Sink& sink, const char* format, va_list args, Arguments& taken) {
  for (const char* p = format; *p != '\0';) {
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
    if (!ParseDirective(p, directive)) return false;
    switch (directive.conversion) {
      case 'd':
      case 'i': {
        if (directive.precision >= 0) return false;
        const int64_t v = va_arg(args, int);
        taken.Take('i', static_cast<uint64_t>(v));
        PutNumber(sink, directive, v < 0, static_cast<uint64_t>(v < 0 ? -v : v), false, false, 0, 0);
        break;
      }
      case 'x':
      case 'X': {
        if (directive.precision >= 0 || directive.plus) return false;
        const unsigned v = va_arg(args, unsigned);
        taken.Take('u', v);
        PutNumber(sink, directive, false, v, true, directive.conversion == 'X', 0, 0);
        break;
      }
      case 'f': {
        const double v = va_arg(args, double);
        taken.Take('f', BitsOf(v));
        if (!PutFixed(sink, directive, v)) return false;
        break;
      }
      case 's': {
        if (directive.zero || directive.plus || directive.width != 0 || directive.precision >= 0) return false;
        const char* text = va_arg(args, const char*);
        taken.remembered = false;
        if (text == nullptr) return false;
        sink.Append(text, std::strlen(text));
        break;
      }
      default: return false;
    }
  }
  return true;
}

// False where nothing is written: no buffer, or no room for the zero (as
// vsnprintf with size 0).
bool Writable(const char* out, size_t count) { return out != nullptr && count != static_cast<size_t>(-1); }

// The last text the formatter wrote into a buffer, with what made it: the
// format's characters, the window and the arguments. The same format with
// the same window and arguments always makes the same text, so a buffer
// that still holds exactly that text is left as it is: what formatting
// would have written is already there, byte for byte. The buffer's address
// only picks the entry; a buffer that another wrote into, or a new buffer at
// an old address, holds other bytes and is formatted. Only the formatter's
// own texts are kept, not the library's.
constexpr size_t kLongestKeptFormat = 15;
constexpr size_t kLongestKeptText = 23;
struct KeptText {
  char format[kLongestKeptFormat + 1];  // zero-terminated; "" for an empty entry
  size_t count;                         // the window
  Arguments arguments;
  char text[kLongestKeptText + 1];
  size_t written;                       // bytes of text written, its zero included
};
constexpr size_t kKeptTexts = 512;  // a power of two above the panel's text windows
KeptText LastTexts[kKeptTexts];

KeptText& LastTextOf(const char* out) {
  const auto address = reinterpret_cast<uintptr_t>(out);
  return LastTexts[(address ^ (address >> 9)) & (kKeptTexts - 1)];
}

// True when the arguments and the buffer are those of the kept text.
bool StillHolds(const KeptText& kept, const char* out, size_t count, const char* format, va_list args) {
  if (kept.format[0] == '\0' || kept.count != count || std::strcmp(kept.format, format) != 0) return false;
  const Arguments& a = kept.arguments;
  for (int i = 0; i < a.count; ++i) {
    uint64_t bits = 0;
    switch (a.kinds[i]) {
      case 'i': bits = static_cast<uint64_t>(static_cast<int64_t>(va_arg(args, int))); break;
      case 'u': bits = va_arg(args, unsigned); break;
      default: bits = BitsOf(va_arg(args, double)); break;
    }
    if (bits != a.bits[i]) return false;
  }
  return std::memcmp(out, kept.text, kept.written) == 0;
}

void Keep(KeptText& kept, const Sink& sink, const char* format, const Arguments& taken) {
  const size_t format_length = std::strlen(format);
  const size_t written = (sink.length < sink.room ? sink.length : sink.room) + 1;
  if (!taken.remembered || format_length > kLongestKeptFormat || written > kLongestKeptText + 1) {
    kept.format[0] = '\0';
    return;
  }
  std::memcpy(kept.format, format, format_length + 1);
  kept.count = sink.room;
  kept.arguments = taken;
  std::memcpy(kept.text, sink.out, written);
  kept.written = written;
}

void VBoundedFormat(char* out, size_t count, const char* format, va_list args) {
  if (!Writable(out, count)) return;
  KeptText& kept = LastTextOf(out);
  va_list look;
  va_copy(look, args);
  const bool unchanged = StillHolds(kept, out, count, format, look);
  va_end(look);
  if (unchanged) return;
  va_list copy;
  va_copy(copy, args);
  Sink sink{out, count};
  Arguments taken;
  if (FastFormat(sink, format, copy, taken)) {
    sink.Finish();
    Keep(kept, sink, format, taken);
  } else {
    std::vsnprintf(out, count + 1, format, args);
    kept.format[0] = '\0';
  }
  va_end(copy);
}
}  // namespace

void BoundedFormat(char* out, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VBoundedFormat(out, count, format, args);
  va_end(args);
}

void WriteText(StringElement* element, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VBoundedFormat(element->text, element->char_count, format, args);
  va_end(args);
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

// As WriteText(element, "%s", text), without reading a format.
void SetText(StringElement* element, const char* text) {
  if (text == nullptr) {
    FormatUnchecked(element->text, element->char_count, "%s", text);
    return;
  }
  if (!Writable(element->text, element->char_count)) return;
  Sink sink{element->text, element->char_count};
  sink.Append(text, std::strlen(text));
  sink.Finish();
}
