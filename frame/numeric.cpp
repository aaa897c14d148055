#include "frame/numeric.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

int32_t SaturateInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int64_t SaturateInt64(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exactly representable; anything at or above it saturates.
  if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

static void VBoundedFormat(char* out, size_t count, const char* format, va_list args) {
  if (out == nullptr) return;
  std::vsnprintf(out, count + 1, format, args);
}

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

void SetText(StringElement* element, const char* text) {
  WriteText(element, "%s", text);
}
