#include "instruments/radio_conversions.h"

namespace {
constexpr int64_t kDigitsModulus = 100000;
constexpr int64_t kComNavBase = 100000;  // the implied leading hundred MHz

// The five decimal digits of v modulo 100000, most significant first.
int64_t FiveDigits(int64_t v) { return ((v % kDigitsModulus) + kDigitsModulus) % kDigitsModulus; }

uint32_t Nibble(uint32_t w, int shift) { return (w >> shift) & 0xF; }

uint32_t PackFourDigits(int64_t d4) {
  const uint32_t d = static_cast<uint32_t>(d4);
  return ((d / 1000) % 10) << 12 | ((d / 100) % 10) << 8 | ((d / 10) % 10) << 4 | (d % 10);
}
}  // namespace

uint32_t ComNavToBcd(uint32_t f) {
  // The first four of five digits: drop the units of kHz.
  return PackFourDigits(FiveDigits(static_cast<int64_t>(f) - kComNavBase) / 10);
}

uint32_t BcdToComNav(uint32_t w) {
  uint32_t f = 100000 + 10000 * Nibble(w, 12) + 1000 * Nibble(w, 8) + 100 * Nibble(w, 4) + 10 * Nibble(w, 0);
  const uint32_t last = Nibble(w, 0);
  if (last == 2 || last == 7) f += 5;
  return f;
}

uint32_t AdfToBcd(uint32_t f) {
  // Digits 2 to 5: the thousands digit only selects the host event.
  return PackFourDigits(FiveDigits(f) % 10000);
}

uint32_t BcdToAdf(uint32_t m, uint32_t x) {
  return 10000 * Nibble(x, 8) + 1000 * Nibble(m, 8) + 100 * Nibble(m, 4) + 10 * Nibble(m, 0) + Nibble(x, 0);
}
