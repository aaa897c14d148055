// The module's bitmap resources: every id the gauges name, with its size in
// pixels and what it depicts. The artwork generator draws each one at exactly
// this size; the host and the tests look sizes up here.
//
// Pictures follow the simulator's colour key: pure black (0,0,0) is
// transparent wherever the picture is not a gauge's background, near-black
// (1,1,1) is opaque black.
#pragma once

#include <cstdint>
#include <span>

struct BitmapEntry {
  uint32_t id;
  int width;
  int height;
  const char* gauge;    // the gauge that draws it (the first, where pictures are shared)
  const char* depicts;
};

std::span<const BitmapEntry> BitmapList();

// The entry of an id, or null when the module has no such bitmap.
const BitmapEntry* FindBitmap(uint32_t id);

// "1A00": the id in four upper-case hexadecimal digits, as the files are named.
void BitmapFileStem(uint32_t id, char (&stem)[9]);
