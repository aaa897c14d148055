// The display colours the gauges draw their texts in, as 0x00BBGGRR words.
#pragma once

#include <cstdint>

constexpr uint32_t kColourGreen = 0x40FF40;   // 64,255,64
constexpr uint32_t kColourAmber = 0x3287FF;   // 255,135,50
constexpr uint32_t kColourRed = 0x1E1EFF;     // 255,30,30
constexpr uint32_t kColourYellow = 0x00FFFF;  // 255,255,0
constexpr uint32_t kColourCyan = 0xFFFF00;    // 0,255,255
constexpr uint32_t kColourBlue = 0xD17812;    // 18,120,209
constexpr uint32_t kColourWhite = 0xFFFFFF;
