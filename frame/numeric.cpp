#include "frame/numeric.h"

#include <cstdarg>
#include <cstdio>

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
