// The two helpers through which every gauge turns host values into integers
// and text: one saturating conversion and one bounded formatter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/gauge_model.h"

// SaturateInt and SaturateInt64 come with the record header.

// Absolute value of a 32-bit integer without overflow.
inline int64_t WideAbs(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

// Writes at most `count` characters and the terminating zero into `out`,
// keeping the leading characters of the formatted text.
void BoundedFormat(char* out, size_t count, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Writes a string element's text, bounded by its character count. Does
// nothing while the host has not given the element a buffer.
void WriteText(StringElement* element, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Copies a plain text into a string element, bounded the same way.
void SetText(StringElement* element, const char* text);
