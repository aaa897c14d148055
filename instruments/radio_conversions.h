// The radio management panel's frequency conversions between the panel's own
// standby values (kHz for COM and NAV, tenths of kHz for the ADF) and the
// host's BCD words. Digits are always taken from the value modulo 100000, so
// a value out of its band still gives a word of four BCD digits.
#pragma once

#include <cstdint>

// COM or NAV kHz -> four BCD digits of f - 100000, the units of kHz dropped
// (118025 -> 0x1802).
uint32_t ComNavToBcd(uint32_t f);

// Host COM or NAV word -> kHz; a last digit of 2 or 7 stands for x.xx25 or
// x.xx75 (0x2152 -> 121525). Nibbles are used as they come.
uint32_t BcdToComNav(uint32_t w);

// ADF tenths of kHz -> hundreds, tens, units and tenths as four BCD digits;
// the thousands digit is not encoded (12345 -> 0x2345).
uint32_t AdfToBcd(uint32_t f);

// Host ADF words -> tenths of kHz: m holds hundreds, tens and units (bits
// 8-11, 4-7, 0-3), x the thousands (bits 8-11) and the tenths (bits 0-3).
uint32_t BcdToAdf(uint32_t m, uint32_t x);
