// The bounded formatter against the C library's snprintf: every format the
// gauges write, over generated values of the whole range (NaN, infinities,
// negative zero, subnormals, huge values, exact and near rounding ties), into
// windows of every width from none to wider than the text. The formatter
// writes most texts itself, so this is what keeps its texts the library's.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdarg>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "frame/numeric.h"

namespace {
constexpr size_t kWidest = 40;

std::string Shown(double v) {
  char text[64];
  std::snprintf(text, sizeof text, " %a (%.17g)", v, v);
  return text;
}
std::string Shown(int32_t v) { return " " + std::to_string(v); }
std::string Shown(unsigned v) { return " " + std::to_string(v); }
std::string Shown(long v) { return " " + std::to_string(v); }
std::string Shown(const char* v) { return std::string(" \"") + v + "\""; }

// The library's text and the formatter's, into the same window.
template <typename... Args>
void ExpectSame(size_t count, const char* format, Args... args) {
  char expected[kWidest + 2], got[kWidest + 2];
  std::memset(expected, 'x', sizeof expected);
  std::memset(got, 'x', sizeof got);
  std::snprintf(expected, count + 1, format, args...);
  BoundedFormat(got, count, format, args...);
  if (std::memcmp(expected, got, sizeof got) != 0) {
    std::string values;
    (values += ... += Shown(args));
    ADD_FAILURE() << "format \"" << format << "\" window " << count << " values" << values << ": library \""
                  << std::string(expected, strnlen(expected, sizeof expected)) << "\", formatter \""
                  << std::string(got, strnlen(got, sizeof got)) << "\"";
  }
}

struct Generator {
  std::mt19937_64 random{20240613};

  size_t Window() { return std::uniform_int_distribution<size_t>(0, 12)(random); }

  double AnyBits() {
    const uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

  // Values an instrument shows, values next to a decimal of the window, ties,
  // exact binary fractions, huge and tiny ones, and raw bit patterns.
  double Value(int decimals) {
    const double scale = std::pow(10.0, decimals);
    switch (random() % 8) {
      case 0: return AnyBits();
      case 1: return std::uniform_real_distribution<double>(-1e4, 1e4)(random);
      case 2: {  // a few units in the last place from a decimal or a tie
        const double k = static_cast<double>(std::uniform_int_distribution<int64_t>(-2000000, 2000000)(random));
        double v = (k + (random() % 2 ? 0.5 : 0.0)) / scale;
        for (int n = static_cast<int>(random() % 7) - 3; n != 0; n += n > 0 ? -1 : 1) {
          v = std::nextafter(v, n > 0 ? INFINITY : -INFINITY);
        }
        return v;
      }
      case 3: {  // exact binary fractions: true ties at every width
        const double k = static_cast<double>(std::uniform_int_distribution<int64_t>(-100000, 100000)(random));
        return std::ldexp(k, -static_cast<int>(random() % 12));
      }
      case 4: {  // any magnitude
        const double m = std::uniform_real_distribution<double>(1.0, 10.0)(random);
        return (random() % 2 ? -1 : 1) * m * std::pow(10.0, static_cast<int>(random() % 620) - 310);
      }
      case 5: return std::uniform_real_distribution<double>(-1.0, 1.0)(random) * 1e-3;
      case 6: return std::uniform_real_distribution<double>(-3e9, 3e9)(random);
      default: {
        static const double kEdges[] = {0.0, -0.0, NAN, -NAN, INFINITY, -INFINITY, DBL_MAX, -DBL_MAX,
                                        DBL_MIN, -DBL_MIN, DBL_TRUE_MIN, 0.5, 1.5, 2.5, -0.5, -2.5, 0.125,
                                        0.005, 1.005, 0.0005, -0.0004, 999999999.9995, 1e9, -1e9,
                                        2147483647.5, 2147483648.0, -2147483648.5, 1e15, 9.9995, 99.995};
        return kEdges[random() % (sizeof kEdges / sizeof kEdges[0])];
      }
    }
  }

  int32_t Int() {
    switch (random() % 4) {
      case 0: return static_cast<int32_t>(random());
      case 1: return std::uniform_int_distribution<int32_t>(-2000, 2000)(random);
      case 2: return std::uniform_int_distribution<int32_t>(-200000, 200000)(random);
      default: {
        static const int32_t kEdges[] = {0, 1, -1, 9, 10, 99, 100, 999, 1000, -999, -1000, 9999, 99999, 100000,
                                         INT32_MAX, INT32_MIN, INT32_MIN + 1, 0x7FFF, 0xFFFF, -0xFFFF};
        return kEdges[random() % (sizeof kEdges / sizeof kEdges[0])];
      }
    }
  }
};

// Every fixed-point format of the gauges, with its decimals.
TEST(BoundedFormat, FixedPointTextsAreTheLibrarys) {
  const struct {
    const char* format;
    int decimals;
  } kFormats[] = {{"%5.2f", 2}, {"%6.3f", 3}, {"%5.1f", 1},   {"%5.0f", 0},   {"%4.2f", 2},  {"%4.1f", 1},
                  {"%4.0f", 0}, {"%3.2f", 2}, {"%3.1fUP", 1}, {"%3.1fDN", 1}, {"%07.2f", 2}, {"%+8.2f", 2},
                  {"%f", 6},    {"%.4f", 4}};
  Generator g;
  for (const auto& f : kFormats) {
    for (int i = 0; i < 120000; ++i) {
      const double v = g.Value(f.decimals);
      ExpectSame(kWidest, f.format, v);
      ExpectSame(g.Window(), f.format, v);
      if (HasFailure()) return;
    }
  }
}

TEST(BoundedFormat, IntegerTextsAreTheLibrarys) {
  const char* const kOne[] = {"%03d", "%05d", "%06d", "R%03d", "L%03d", "%04d", "%0+5d", "%d", "%i", "%+d", "%8d"};
  const char* const kUnsigned[] = {"%04x", "%02X", "%x", "%08X"};
  Generator g;
  for (int i = 0; i < 200000; ++i) {
    const int32_t v = g.Int();
    for (const char* format : kOne) {
      ExpectSame(kWidest, format, v);
      ExpectSame(g.Window(), format, v);
    }
    for (const char* format : kUnsigned) {
      ExpectSame(kWidest, format, static_cast<unsigned>(v));
      ExpectSame(g.Window(), format, static_cast<unsigned>(v));
    }
    ExpectSame(g.Window(), "%02d:%02d", v, g.Int());
    // The radio windows: one decimal digit each, from nibbles of any value.
    const int n[5] = {v & 15, (v >> 4) & 15, (v >> 8) & 15, (v >> 12) & 15, (v >> 16) & 15};
    ExpectSame(g.Window(), "1%d%d.%d%d", n[0], n[1], n[2], n[3]);
    ExpectSame(g.Window(), "%d%d%d%d.%d0", n[0], n[1], n[2], n[3], n[4]);
    if (HasFailure()) return;
  }
}

TEST(BoundedFormat, PlainTextsAndLiteralsAreTheLibrarys) {
  const char* const kTexts[] = {"", " ", " Std ", "GEAR.......DOWN ", "UNSUFFICENT FUEL", "100%",
                                "a text longer than any window of the panel"};
  for (const char* text : kTexts) {
    for (size_t count = 0; count <= kWidest; ++count) {
      ExpectSame(count, "%s", text);
      ExpectSame(count, "%%%s%%", text);
      ExpectSame(count, "%-6s|", text);  // a form the gauges do not use: the library's
      ExpectSame(count, "%5s", text);
    }
  }
  ExpectSame(10, "%ld", 123456789l);
  ExpectSame(10, "%5.1e", 12345.678);
  ExpectSame(10, "%g", 0.1);
}
}  // namespace

namespace {
// One window formatted again and again, as a gauge does every update, beside
// a mirror the library writes: the formatter leaves a buffer that already
// holds its text as it is, so whatever else happens to the buffer between two
// formats (another writer, a wider or narrower window, other values, the
// same address reused) the bytes must stay the library's.
struct Window {
  char got[kWidest + 2];
  char expected[kWidest + 2];

  Window() {
    std::memset(got, 'x', sizeof got);
    std::memset(expected, 'x', sizeof expected);
  }
  void Poke(size_t at, char c) { got[at] = expected[at] = c; }
  template <typename... Args>
  void Format(size_t count, const char* format, Args... args) {
    std::snprintf(expected, count + 1, format, args...);
    BoundedFormat(got, count, format, args...);
  }
  std::string Got() const { return std::string(got, sizeof got); }
  std::string Expected() const { return std::string(expected, sizeof expected); }
};
}  // namespace

TEST(BoundedFormat, AWindowFormattedAgainHoldsTheLibrarysText) {
  Window w;
  char format[8] = "%03d";
  const struct {
    const char* what;
    void (*step)(Window&, char*);
  } kSteps[] = {
      {"first text", [](Window& w, char* f) { w.Format(5, f, 7); }},
      {"the same again", [](Window& w, char* f) { w.Format(5, f, 7); }},
      {"a digit overwritten by another writer", [](Window& w, char* f) { w.Poke(1, '9'); w.Format(5, f, 7); }},
      {"the zero overwritten", [](Window& w, char* f) { w.Poke(3, 'z'); w.Format(5, f, 7); }},
      {"a byte after the zero kept", [](Window& w, char* f) { w.Poke(4, 'q'); w.Format(5, f, 7); }},
      {"a narrower window", [](Window& w, char* f) { w.Format(2, f, 7); }},
      {"a wider window", [](Window& w, char* f) { w.Format(5, f, 7); }},
      {"another value", [](Window& w, char* f) { w.Format(5, f, 8); }},
      {"the format's characters changed at the same address",
       [](Window& w, char* f) { std::strcpy(f, "%04d"); w.Format(5, f, 8); }},
      {"a literal format", [](Window& w, char*) { w.Format(5, "%04d", 8); }},
      {"fixed point", [](Window& w, char*) { w.Format(6, "%4.1f", 12.25); }},
      {"fixed point again", [](Window& w, char*) { w.Format(6, "%4.1f", 12.25); }},
      {"negative zero, the library's", [](Window& w, char*) { w.Format(6, "%4.1f", -0.0); }},
      {"positive zero", [](Window& w, char*) { w.Format(6, "%4.1f", 0.0); }},
      {"NaN twice", [](Window& w, char*) { w.Format(6, "%4.1f", NAN); w.Format(6, "%4.1f", NAN); }},
      {"five digits", [](Window& w, char*) { w.Format(9, "%d%d%d%d.%d0", 1, 2, 3, 4, 5); }},
      {"five digits, the last changed", [](Window& w, char*) { w.Format(9, "%d%d%d%d.%d0", 1, 2, 3, 4, 6); }},
      {"a text", [](Window& w, char*) { w.Format(9, "%s", "GEAR"); }},
      {"another text of the same format", [](Window& w, char*) { w.Format(9, "%s", "FLAP"); }},
      {"hex", [](Window& w, char*) { w.Format(9, "%04x", 0xBEEFu); w.Format(9, "%04x", 0xBEEEu); }},
  };
  for (const auto& s : kSteps) {
    s.step(w, format);
    EXPECT_EQ(w.Got(), w.Expected()) << s.what;
  }
}

// Random formats, windows, values from a small set (so that most formats
// repeat the text already there) and writes by another between them.
TEST(BoundedFormat, RepeatedFormatsIntoOneWindowAreTheLibrarys) {
  std::mt19937_64 random{7};
  Window w;
  const char* const kInts[] = {"%03d", "%05d", "R%03d", "%02d:%02d"};
  const char* const kFixed[] = {"%4.1f", "%5.2f", "%3.1fUP", "%6.3f"};
  const double kValues[] = {0.0, -0.0, 1.25, 12.35, -7.5, 999.96, NAN, 1e12};
  for (int i = 0; i < 200000; ++i) {
    const size_t count = random() % 12;
    const int kind = static_cast<int>(random() % 3);
    if (kind == 0) {
      w.Format(count, kInts[random() % 4], static_cast<int>(random() % 3) - 1, static_cast<int>(random() % 3));
    } else if (kind == 1) {
      w.Format(count, kFixed[random() % 4], kValues[random() % 8]);
    } else {
      w.Format(count, "%04x", static_cast<unsigned>(random() % 3));
    }
    if (random() % 16 == 0) w.Poke(random() % (kWidest + 2), static_cast<char>('0' + random() % 3));
    if (w.Got() != w.Expected()) {
      ADD_FAILURE() << "step " << i << ": library \"" << w.Expected() << "\", formatter \"" << w.Got() << "\"";
      return;
    }
  }
}

// ---- WriteText ----------------------------------------------------------------
//
// WriteText takes literal formats, told apart by their addresses, and keeps
// the library's texts as well as its own: the same cases through a string
// element, each written twice (the second finds its text already there).
namespace {
// Each format with a writer that hands WriteText the same literal.
#define WRITER(format, type) format, [](StringElement* e, type v) { WriteText(e, format, v); }
const struct {
  const char* format;
  void (*write)(StringElement*, double);
  int decimals;
} kFixedLiterals[] = {
    {WRITER("%5.2f", double), 2}, {WRITER("%6.3f", double), 3},  {WRITER("%5.1f", double), 1},
    {WRITER("%5.0f", double), 0}, {WRITER("%4.2f", double), 2},  {WRITER("%4.1f", double), 1},
    {WRITER("%4.0f", double), 0}, {WRITER("%3.2f", double), 2},  {WRITER("%3.1fUP", double), 1},
    {WRITER("%07.2f", double), 2}, {WRITER("%+8.2f", double), 2}, {WRITER("%f", double), 6},
    {WRITER("%.4f", double), 4},  {WRITER("%e", double), 6},
};
const struct {
  const char* format;
  void (*write)(StringElement*, int32_t);
} kIntLiterals[] = {
    {WRITER("%03d", int32_t)}, {WRITER("%05d", int32_t)}, {WRITER("%06d", int32_t)}, {WRITER("R%03d", int32_t)},
    {WRITER("%0+5d", int32_t)}, {WRITER("%d", int32_t)}, {WRITER("%+d", int32_t)}, {WRITER("%8d", int32_t)},
    {WRITER("%c%%", int32_t)},
};
const struct {
  const char* format;
  void (*write)(StringElement*, unsigned);
} kUnsignedLiterals[] = {
    {WRITER("%04x", unsigned)}, {WRITER("%02X", unsigned)}, {WRITER("%08X", unsigned)}, {WRITER("%u", unsigned)},
};
#undef WRITER

// The library's text of the arguments and WriteText's, into a window of
// `count`, once into a fresh buffer and once more over the text already there.
//
// (The library is called through a va_list, so that the compiler, which
// sees the literal formats, does not warn of the windows' truncations.)
void Library(char* out, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(out, count + 1, format, args);
  va_end(args);
}

template <typename Write, typename... Args>
void ExpectWritten(size_t count, const char* format, Write write, Args... args) {
  char expected[kWidest + 2], got[kWidest + 2];
  std::memset(expected, 'x', sizeof expected);
  std::memset(got, 'x', sizeof got);
  Library(expected, count, format, args...);
  StringElement element{};
  element.text = got;
  element.char_count = static_cast<uint32_t>(count);
  for (const char* pass : {"first", "again"}) {
    write(&element);
    if (std::memcmp(expected, got, sizeof got) != 0) {
      std::string values;
      ((values += Shown(args)), ...);
      ADD_FAILURE() << "WriteText \"" << format << "\" window " << count << " values" << values << " (" << pass
                    << "): library \"" << std::string(expected, strnlen(expected, sizeof expected))
                    << "\", formatter \"" << std::string(got, strnlen(got, sizeof got)) << "\"";
      return;
    }
  }
}

}  // namespace

TEST(WriteText, TextsAreTheLibrarys) {
  Generator g;
  for (int i = 0; i < 60000 && !HasFailure(); ++i) {
    for (const auto& f : kFixedLiterals) {
      const double v = g.Value(f.decimals);
      ExpectWritten(g.random() % 2 ? kWidest : g.Window(), f.format, [&](StringElement* e) { f.write(e, v); }, v);
    }
    const int32_t v = g.Int(), w = g.Int();
    for (const auto& f : kIntLiterals) ExpectWritten(g.Window(), f.format, [&](StringElement* e) { f.write(e, v); }, v);
    const unsigned u = static_cast<unsigned>(v);
    for (const auto& f : kUnsignedLiterals) {
      ExpectWritten(g.Window(), f.format, [&](StringElement* e) { f.write(e, u); }, u);
    }
    ExpectWritten(g.Window(), "%02d:%02d", [v, w](StringElement* e) { WriteText(e, "%02d:%02d", v, w); }, v, w);
    const int n[6] = {v & 15, (v >> 4) & 15, (v >> 8) & 15, (v >> 12) & 15, (v >> 16) & 15, (v >> 20) & 15};
    ExpectWritten(g.Window(), "1%d%d.%d%d%d",
                  [&n](StringElement* e) { WriteText(e, "1%d%d.%d%d%d", n[0], n[1], n[2], n[3], n[4]); }, n[0],
                  n[1], n[2], n[3], n[4]);
    // Six values: more than a kept text holds.
    ExpectWritten(g.Window(), "%d%d%d.%d%d%d",
                  [&n](StringElement* e) { WriteText(e, "%d%d%d.%d%d%d", n[0], n[1], n[2], n[3], n[4], n[5]); },
                  n[0], n[1], n[2], n[3], n[4], n[5]);
    const double d = g.Value(1);
    ExpectWritten(g.Window(), "%d/%5.1f", [v, d](StringElement* e) { WriteText(e, "%d/%5.1f", v, d); }, v, d);
    ExpectWritten(g.Window(), "%*d", [v](StringElement* e) { WriteText(e, "%*d", 6, v); }, 6, v);
  }
  ExpectWritten(kWidest, "NO DATA", [](StringElement* e) { WriteText(e, "NO DATA"); });
  ExpectWritten(3, "100%%", [](StringElement* e) { WriteText(e, "100%%"); });
}

namespace {
// A string element over a Window's buffer, so that WriteText and the other
// writers share it.
struct ElementWindow : Window {
  StringElement element{};
  explicit ElementWindow(size_t count) { Resize(count); }
  void Resize(size_t count) {
    element.text = got;
    element.char_count = static_cast<uint32_t>(count);
  }
  template <typename... Args>
  void Expect(size_t count, const char* format, Args... args) {
    Resize(count);
    Library(expected, count, format, args...);
  }
};
}  // namespace

TEST(WriteText, AWindowWrittenAgainHoldsTheLibrarysText) {
  ElementWindow w(5);
  const struct {
    const char* what;
    void (*step)(ElementWindow&);
  } kSteps[] = {
      {"first text", [](ElementWindow& w) { w.Expect(5, "%03d", 7); WriteText(&w.element, "%03d", 7); }},
      {"the same again", [](ElementWindow& w) { w.Expect(5, "%03d", 7); WriteText(&w.element, "%03d", 7); }},
      {"a digit overwritten by another writer",
       [](ElementWindow& w) { w.Poke(1, '9'); w.Expect(5, "%03d", 7); WriteText(&w.element, "%03d", 7); }},
      {"the zero overwritten",
       [](ElementWindow& w) { w.Poke(3, 'z'); w.Expect(5, "%03d", 7); WriteText(&w.element, "%03d", 7); }},
      {"written by SetText between",
       [](ElementWindow& w) { SetText(&w.element, "007"); w.Expect(5, "%04d", 7); WriteText(&w.element, "%04d", 7); }},
      {"another literal of other characters", [](ElementWindow& w) { w.Expect(5, "%03d", 7); WriteText(&w.element, "%03d", 7); }},
      {"the same characters by BoundedFormat from a buffer",
       [](ElementWindow& w) {
         char format[8] = "%03d";
         w.Expect(5, format, 7);
         BoundedFormat(w.got, 5, format, 7);
       }},
      {"and by the literal again", [](ElementWindow& w) { w.Expect(5, "%03d", 8); WriteText(&w.element, "%03d", 8); }},
      {"a narrower window", [](ElementWindow& w) { w.Expect(2, "%03d", 8); WriteText(&w.element, "%03d", 8); }},
      {"no room at all", [](ElementWindow& w) { w.Expect(0, "%03d", 8); WriteText(&w.element, "%03d", 8); }},
      {"a wider window", [](ElementWindow& w) { w.Expect(5, "%03d", 8); WriteText(&w.element, "%03d", 8); }},
      {"the library's text, twice",
       [](ElementWindow& w) {
         w.Expect(6, "%4.1f", -0.0);
         WriteText(&w.element, "%4.1f", -0.0);
         WriteText(&w.element, "%4.1f", -0.0);
       }},
      {"the library's text overwritten",
       [](ElementWindow& w) { w.Poke(0, '#'); w.Expect(6, "%4.1f", -0.0); WriteText(&w.element, "%4.1f", -0.0); }},
      {"NaN", [](ElementWindow& w) { w.Expect(6, "%4.1f", NAN); WriteText(&w.element, "%4.1f", NAN); }},
      {"zero after NaN", [](ElementWindow& w) { w.Expect(6, "%4.1f", 0.0); WriteText(&w.element, "%4.1f", 0.0); }},
      {"a text", [](ElementWindow& w) { w.Expect(9, "%s!", "GEAR"); WriteText(&w.element, "%s!", "GEAR"); }},
  };
  for (const auto& s : kSteps) {
    s.step(w);
    EXPECT_EQ(w.Got(), w.Expected()) << s.what;
  }
  // A text whose characters change behind the same address is written
  // again, by the formatter or by the library.
  char text[8] = "FLAP";
  WriteText(&w.element, "%s!", static_cast<const char*>(text));
  text[0] = 'S';
  WriteText(&w.element, "%s!", static_cast<const char*>(text));
  w.Expect(9, "%s!", "SLAP");
  EXPECT_EQ(w.Got(), w.Expected()) << "a text changed behind its address";
  WriteText(&w.element, "%5s", static_cast<const char*>(text));
  text[0] = 'F';
  WriteText(&w.element, "%5s", static_cast<const char*>(text));
  w.Expect(9, "%5s", "FLAP");
  EXPECT_EQ(w.Got(), w.Expected()) << "a text changed behind its address, written by the library";
}

// More windows than the formatter keeps texts for, each written in turn
// from a small set of values, with writes by another between: some keep
// their texts from round to round, others share a set with more windows than
// it holds and take turns at its entries; each must still hold the library's
// text.
TEST(WriteText, ManyWindowsHoldTheLibrarysTexts) {
  std::mt19937_64 random{11};
  std::vector<ElementWindow> windows;
  windows.reserve(1200);
  for (size_t i = 0; i < 1200; ++i) windows.emplace_back(1 + i % 9);
  for (int round = 0; round < 40; ++round) {
    for (size_t i = 0; i < windows.size(); ++i) {
      ElementWindow& w = windows[i];
      const size_t count = w.element.char_count;
      const int v = static_cast<int>(random() % 3);
      if (i % 3 == 0) {
        w.Expect(count, "%03d", v);
        WriteText(&w.element, "%03d", v);
      } else if (i % 3 == 1) {
        w.Expect(count, "%4.1f", v * 1.25);
        WriteText(&w.element, "%4.1f", v * 1.25);
      } else {
        w.Expect(count, "R%02d%s", v, "");
        WriteText(&w.element, "R%02d%s", v, "");
      }
      if (random() % 8 == 0) w.Poke(random() % (count + 1), static_cast<char>('0' + random() % 3));
    }
    for (size_t i = 0; i < windows.size(); ++i) {
      if (windows[i].Got() != windows[i].Expected()) {
        ADD_FAILURE() << "round " << round << " window " << i << ": library \"" << windows[i].Expected()
                      << "\", formatter \"" << windows[i].Got() << "\"";
        return;
      }
    }
  }
}

// What the compiler lets WriteText take: each conversion the argument it
// reads, and nothing left over.
static_assert(text_format::FormatFits("%03d", "i") && text_format::FormatFits("%04x", "u") &&
              text_format::FormatFits("%04x", "i") && text_format::FormatFits("%5.2f", "f") &&
              text_format::FormatFits("%s", "s") && text_format::FormatFits("%%", "") &&
              text_format::FormatFits("%*.*f", "iif") && text_format::FormatFits("1%d%d.%d%d%d", "iiiii") &&
              text_format::FormatFits("%-+ #08.3e|", "f"));
static_assert(!text_format::FormatFits("%d", "f") && !text_format::FormatFits("%f", "i") &&
              !text_format::FormatFits("%s", "i") && !text_format::FormatFits("%d", "") &&
              !text_format::FormatFits("%d", "ii") && !text_format::FormatFits("%ld", "i") &&
              !text_format::FormatFits("%p", "s") && !text_format::FormatFits("%n", "i") &&
              !text_format::FormatFits("%", "") && !text_format::FormatFits("%*d", "i") &&
              !text_format::FormatFits("%*5d", "ii"));
