// The two helpers through which every gauge turns host values into integers
// and text: one saturating conversion and one bounded formatter.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "frame/gauge_model.h"

// SaturateInt and SaturateInt64 come with the record header.

// Absolute value of a 32-bit integer without overflow.
inline int64_t WideAbs(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

// Writes at most `count` characters and the terminating zero into `out`,
// keeping the leading characters of the formatted text.
void BoundedFormat(char* out, size_t count, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Copies a plain text into a string element, bounded the same way.
void SetText(StringElement* element, const char* text);

// ---- WriteText ---------------------------------------------------------------
//
// WriteText(element, "%03d", value) writes a string element's text as
// BoundedFormat would, bounded by the element's character count, and does
// nothing while the host has not given the element a buffer. Its format is a
// literal the compiler reads: each conversion must take the argument given
// (d i u o x X c an int or unsigned, f F e E g G a A a double, s a text), so a
// format that does not fit its arguments does not build.
namespace text_format {

template <typename T>
inline constexpr bool kNotAnArgument = false;

// The argument as the C library's formatting reads it: 'i' an int (smaller
// integers are promoted to one), 'u' an unsigned, 'f' a double, 's' a text.
template <typename T>
consteval char KindOf() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, double> || std::is_same_v<U, float>) return 'f';
  else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) return 's';
  else if constexpr (std::is_same_v<U, unsigned>) return 'u';
  else if constexpr (std::is_integral_v<U> && sizeof(U) <= sizeof(int)) return 'i';
  else static_assert(kNotAnArgument<T>, "WriteText takes int, unsigned, double and text arguments");
}

// Reached only by a format that does not fit its arguments: not a constant
// expression, so such a format stops the build where it is written.
void FormatDoesNotFitItsArguments();

// True when every conversion of `format` takes the next of `kinds` (a
// zero-terminated list of KindOf letters) and none is left over.
consteval bool FormatFits(const char* format, const char* kinds) {
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
    if (*p == '*') {  // the width from an int
      if (*kinds++ != 'i') return false;
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {  // the precision from an int
        if (*kinds++ != 'i') return false;
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') ++p;
      }
    }
    const char kind = *kinds;
    switch (*p) {
      case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c':
        if (kind != 'i' && kind != 'u') return false;
        break;
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        if (kind != 'f') return false;
        break;
      case 's':
        if (kind != 's') return false;
        break;
      default: return false;  // a length modifier, a conversion not taken here, or the format's end
    }
    ++kinds;
  }
  return *kinds == '\0';
}

// A format read by the compiler for arguments Args.
template <typename... Args>
struct Checked {
  static constexpr char kKinds[] = {KindOf<Args>()..., '\0'};
  const char* text;
  consteval Checked(const char* format) : text(format) {
    if (!FormatFits(format, kKinds)) FormatDoesNotFitItsArguments();
  }
};

// Each argument as the 64 bits the formatter remembers it by: an int sign
// extended, an unsigned as it is, a double's bits, a text's address.
template <typename T>
inline uint64_t BitsOf(T v) {
  if constexpr (KindOf<T>() == 'f') return std::bit_cast<uint64_t>(static_cast<double>(v));
  else if constexpr (KindOf<T>() == 's') return reinterpret_cast<uintptr_t>(v);
  else if constexpr (KindOf<T>() == 'u') return v;
  else return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int>(v)));
}

// Each argument back from its bits, as the C library's formatting reads it.
template <typename T>
inline auto FromBits(uint64_t bits) {
  if constexpr (KindOf<T>() == 'f') return std::bit_cast<double>(bits);
  else if constexpr (KindOf<T>() == 's') return reinterpret_cast<const char*>(static_cast<uintptr_t>(bits));
  else if constexpr (KindOf<T>() == 'u') return static_cast<unsigned>(bits);
  else return static_cast<int>(static_cast<uint32_t>(bits));
}

struct KeptText;

// Writes the library's text of `format` into the window, and keeps it where
// its arguments are all numbers.
void WriteLibraryText(KeptText* kept, bool numbers, const uint64_t* values, size_t value_count, char* out,
                      size_t count, const char* format, ...);

// WriteLibraryText with the arguments of types Args, from their bits.
using LibraryWriter = void (*)(KeptText* kept, char* out, size_t count, const char* format, const uint64_t* values);
template <typename... Args, size_t... I>
void WriteLibraryTextFrom(KeptText* kept, char* out, size_t count, const char* format, const uint64_t* values,
                          std::index_sequence<I...>) {
  constexpr bool kNumbers = ((KindOf<Args>() != 's') && ...);
  WriteLibraryText(kept, kNumbers, values, sizeof...(Args), out, count, format, FromBits<Args>(values[I])...);
}
template <typename... Args>
void WriteLibraryTextOf(KeptText* kept, char* out, size_t count, const char* format, const uint64_t* values) {
  WriteLibraryTextFrom<Args...>(kept, out, count, format, values, std::index_sequence_for<Args...>{});
}

// Writes `format` of `values` into the window, or leaves it as it is where it
// already holds that text; where the C library must write the text, through
// `library`.
void WriteLiteral(char* out, size_t count, const char* format, const uint64_t* values, size_t value_count,
                  LibraryWriter library);
// The same for a format of one argument.
void WriteLiteral(char* out, size_t count, const char* format, uint64_t value, LibraryWriter library);

}  // namespace text_format

template <typename... Args>
inline void WriteText(StringElement* element, text_format::Checked<std::type_identity_t<Args>...> format,
                      Args... args) {
  if constexpr (sizeof...(Args) == 0) {
    // Without an argument there is nothing the formatter leaves to the library.
    text_format::WriteLiteral(element->text, element->char_count, format.text, nullptr, 0, nullptr);
  } else if constexpr (sizeof...(Args) == 1) {
    text_format::WriteLiteral(element->text, element->char_count, format.text, text_format::BitsOf(args...),
                              &text_format::WriteLibraryTextOf<Args...>);
  } else {
    const uint64_t values[] = {text_format::BitsOf(args)...};
    text_format::WriteLiteral(element->text, element->char_count, format.text, values, sizeof...(Args),
                              &text_format::WriteLibraryTextOf<Args...>);
  }
}
