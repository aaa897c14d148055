/*
 * Turns the text of a panel file into a PanelConfig: windows with their gauges, sizes and screen
 * positions, plus warnings for what was skipped or read differently than written. ParsePanel
 * checks the encoding and feeds PanelReader line by line; the reader only collects while lines
 * arrive, and Finish, called once after the last, decides which windows exist, drops unknown
 * gauges and measures the rest. Most bad input becomes a warning; UserError is kept for text that
 * cannot be read as a panel and for a panel none of whose own gauge lines can be placed.
 * PanelReport later orders and condenses the warnings for printing.
 */
#include "host/io/panel.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "frame/gauge_model.h"
#include "host/errors.h"
#include "host/io/bmp.h"
#include "host/io/gauge_needs.h"
#include "host/io/text.h"
#include "host/words.h"

namespace fs = std::filesystem;

namespace {
// Narrows a half-open range from both ends; the second loop stops at b, so a string of blanks
// gives "". The casts matter because isspace is undefined for negative values, which bytes above
// 127 are where char is signed.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// With a start position of 0, rfind can match only at the front, so the rest of the string is not
// searched.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// False when nothing follows `from`, so a bare "window" has no number and stoi is not handed an
// empty string.
bool AllDigits(const std::string& s, size_t from) {
  if (from >= s.size()) return false;
  for (size_t i = from; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// "window07" -> 7; none for anything else ("window titles", "window_a").
std::optional<int> WindowNumber(const std::string& lower) {
  // Six letters and at most four digits, so stoi cannot overflow. Leading zeros vanish: "window7"
  // and "window07" are the same window.
  if (!StartsWith(lower, "window") || lower.size() > 10 || !AllDigits(lower, 6)) return std::nullopt;
  return std::stoi(lower.substr(6));
}

// "vcockpit01" -> 1.
std::optional<int> VcockpitNumber(const std::string& lower) {
  // The same bound as for windows: eight letters and up to four digits.
  if (!StartsWith(lower, "vcockpit") || lower.size() > 12 || !AllDigits(lower, 8)) return std::nullopt;
  return std::stoi(lower.substr(8));
}

// gauge00, gauge29b: "gauge", a number, perhaps letters.
bool IsGaugeKey(const std::string& lower) {
  // A bare "gauge" and "gaugex" fail here, as a digit has to come first.
  if (!StartsWith(lower, "gauge") || lower.size() == 5 || !std::isdigit(static_cast<unsigned char>(lower[5])))
    return false;
  // After that digit letters and digits may mix, but a blank or a sign rejects the key: "gauge 1"
  // ends up in Line's warning instead.
  for (size_t i = 5; i < lower.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(lower[i]))) return false;
  }
  return true;
}

// A number of a gauge line as the simulator reads one: blanks, a sign,
// digits, and whatever follows them ignored ("20.5" is 20, "0x20" is 0,
// "" is 0). `exact` when nothing was ignored; `huge` beyond the bound.
struct SimNumber {
  int value = 0;
  bool exact = false;
  // When this is set, value is still 0 and exact is false, so a caller that reads only value sees
  // 0.
  bool huge = false;
};
// Takes the longest run of digits after an optional sign. "-12px" gives -12 and not exact; "+ 5"
// gives 0, as the blank after the sign ends the number before it starts.
SimNumber ReadSimNumber(const std::string& text) {
  const std::string t = Trim(text);
  SimNumber n;
  size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  const size_t digits_from = i;
  long long v = 0;
  for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
    v = v * 10 + (t[i] - '0');
    // Tested after each digit, so v stops growing just past the bound and a line of a hundred
    // digits cannot overflow it. The test is on the magnitude, before the sign is applied, so it
    // limits negative numbers alike.
    if (v > kMaxPanelCoordinate) {
      n.huge = true;
      return n;
    }
  }
  n.value = static_cast<int>(!t.empty() && t[0] == '-' ? -v : v);
  // Asking for at least one digit keeps "" and a lone "-" from counting as exact zeros.
  n.exact = i == t.size() && i > digits_from;
  return n;
}

// Keeps empty fields, since a field's place gives its meaning. An empty string gives no fields at
// all, which callers have to check before taking the first.
std::vector<std::string> SplitCommas(const std::string& s) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(s);
  while (std::getline(in, field, ',')) out.push_back(field);
  // getline reports no field after a final comma, so "a,b," would come out as two fields; this
  // adds the empty third.
  if (!s.empty() && s.back() == ',') out.emplace_back();
  return out;
}

// The simulator finds a module by its file name, whatever the case, the
// folder or the extension: "..\Gauges\VARN.gau" names VARN.
bool NamesThisModule(const std::string& module) {
  std::string name = module;
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  name = Lower(Trim(name));
  // Longer than four, so that a file called just ".gau" keeps its name and is not cut down to
  // nothing.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".gau") == 0) name.resize(name.size() - 4);
  return name == "varn";
}

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// Holds the state of one reading: the section the current line belongs to, the windows gathered so
// far, and the config being filled. Line is called in file order, then Finish once; Finish moves
// the windows and the config out, so the reader is spent afterwards.
class PanelReader {
 public:
  PanelReader(const std::string& file, const PanelReading& reading) : reading_(reading) {
    config_.file = file;
    config_.screen = reading.screen;
  }

  void Line(std::string raw, int line);
  PanelConfig Finish();

 private:
  enum class Section { None, Titles, Window, Skipped };
  void Warn(int line, const std::string& what, WarningAbout about = WarningAbout::Panel, std::string module = "") {
    const std::string text = (line > 0 ? Where(config_.file, line) : config_.file + ": ") + what;
    config_.warnings.push_back(text);
    config_.notes.push_back(PanelWarning{about, text, std::move(module), line});
  }
  void Frame(PanelWindow& w, int line);
  void Needs();
  void BeginSection(const std::string& s, int line);
  void Gauge(const std::string& key, const std::string& value, int line);

  struct Window {
    PanelWindow window;
    int line = 0;                       // of its section
    // Serves only to report repeated gauge numbers; the window's other key=value lines go into
    // window.keys.
    std::map<std::string, int> keys;    // gauge key -> its first line
  };
  struct Title {
    std::string text;
    int line = 0;
  };
  PanelConfig config_;
  Section section_ = Section::None;
  std::map<int, Window> windows_;     // by number
  // Needed because the map is sorted by number, while the windows are handed on in the order the
  // file opens them.
  std::vector<int> window_order_;     // numbers, in file order
  std::map<int, Title> titles_;
  std::map<int, Window> vcockpits_;  // by number
  // Points at the entry of windows_ or vcockpits_ being filled, and is null outside such a
  // section. Adding further entries leaves it valid, as a std::map does not move its elements.
  Window* window_ = nullptr;
  PanelReading reading_;
  // Counts the lines even when they cannot be placed, so that Finish can tell a panel whose own
  // gauges all failed from one that names none.
  int varn_lines_ = 0;        // lines that name this module
  int first_varn_line_ = 0;
  std::string first_unplaced_;  // why the first VARN line that is not placed is not
};

// Chooses where the following lines go. Expects a trimmed line that starts with '['; without a
// closing bracket there is no telling which section the next lines belong to, so that is an error
// and not a warning.
void PanelReader::BeginSection(const std::string& s, int line) {
  const size_t close = s.find(']');
  if (close == std::string::npos) throw UserError(config_.file, line, "expected a section name in [brackets]");
  if (!Trim(s.substr(close + 1)).empty()) Warn(line, "text after the section name ignored");
  const std::string name = Trim(s.substr(1, close - 1));
  const std::string lower = Lower(name);
  // Cleared before the name is looked at, so that a titles or skipped section cannot leave the
  // previous window open for writing.
  window_ = nullptr;
  if (lower == "window titles") {
    section_ = Section::Titles;
  } else if (std::optional<int> number = WindowNumber(lower)) {
    section_ = Section::Window;
    // A second section with the same number finds the first one's entry and adds to it, keeping
    // the first name and line. The number is what counts, so [Window1] continues [Window01].
    auto [it, fresh] = windows_.try_emplace(*number);
    if (fresh) {
      it->second.window.section = name;
      it->second.line = line;
      window_order_.push_back(*number);
    } else {
      Warn(line, "[" + name + "] repeats the section of line " + std::to_string(it->second.line) +
                     "; its lines are read into that window");
    }
    window_ = &it->second;
  } else if (std::optional<int> vc = VcockpitNumber(lower)) {
    // The simulator creates a virtual cockpit's gauges as it does a window's
    // and draws them on a texture of the 3-D cockpit.
    section_ = Section::Window;
    // Kept apart from the windows, since numbers may coincide and a virtual cockpit needs no title
    // to be used by Finish.
    auto [it, fresh] = vcockpits_.try_emplace(*vc);
    if (fresh) {
      it->second.window.section = name;
      it->second.window.virtual_cockpit = true;
      it->second.line = line;
    }
    window_ = &it->second;
  } else {
    // Views, colours, the simulator's business.
    section_ = Section::Skipped;
  }
}

// Reads one gauge line into the open window. The module is checked first, so a foreign line is
// skipped without a word about its numbers; then the name, the four numbers and the parameter
// text. A gauge is added only at the very end, so an early return leaves nothing half read behind.
void PanelReader::Gauge(const std::string& key, const std::string& value, int line) {
  // A repeated number is only warned about; both gauges are still read.
  auto [first, fresh] = window_->keys.try_emplace(key, line);
  if (!fresh) Warn(line, key + " repeats the gauge number of line " + std::to_string(first->second));
  if (value.empty()) {
    Warn(line, "empty gauge line skipped");
    return;
  }
  // The value is not empty here, so there is at least one field and fields[0] exists.
  const std::vector<std::string> fields = SplitCommas(value);
  const std::string id = Trim(fields[0]);
  const size_t bang = id.find('!');
  // Without a '!' bang is npos and the whole id is the module, so a line saying just VARN is
  // recognised as ours and then refused for its missing name.
  const std::string module = Trim(id.substr(0, bang));
  const std::string name = bang == std::string::npos ? "" : Trim(id.substr(bang + 1));
  if (!NamesThisModule(module)) {
    Warn(line,
         "gauge " + Quoted(Utf8FromAnsi(bang == std::string::npos ? id : name)) + " of module " +
             Quoted(Utf8FromAnsi(module)) + " skipped",
         WarningAbout::OtherModule, Utf8FromAnsi(module));
    return;
  }
  ++varn_lines_;
  if (first_varn_line_ == 0) first_varn_line_ = line;
  const std::string shown = Quoted(id);
  // A VARN line the simulator cannot use is left out, and said so; what it
  // can use it uses as it reads it.
  auto unplaced = [&](const std::string& why) {
    const std::string text = why + "; the simulator creates no gauge for this line, so it is not placed";
    Warn(line, text, WarningAbout::Varn);
    // Only the first reason is kept; Finish quotes it if nothing at all can be placed.
    if (first_unplaced_.empty()) first_unplaced_ = Where(config_.file, line) + text;
  };
  if (name.empty()) {
    unplaced("expected VARN!Gauge, x, y[, w[, h]][, parameters], found " + shown);
    return;
  }
  PanelGauge gauge;
  gauge.name = name;
  gauge.line = line;
  const std::string limit = std::to_string(kMaxPanelCoordinate);
  const char* what[] = {"x", "y", "width", "height"};
  // Unset means that the line gives no usable value, which for a size lets the gauge's own size
  // apply. A position ends up set on every path that leaves the loop, which is what allows the
  // plain dereference below.
  std::optional<int> read[4];
  for (size_t k = 0; k < 4; ++k) {
    const bool position = k < 2;
    if (fields.size() <= 1 + k) {
      if (position) {
        Warn(line, std::string("no ") + what[k] + " for " + shown + ": the simulator reads 0", WarningAbout::Varn);
        read[k] = 0;
      }
      continue;
    }
    const std::string field = Trim(fields[1 + k]);
    // A size left empty is a normal way to reach later fields and draws no warning. An empty
    // position goes on, reads as 0 and is warned about.
    if (!position && field.empty()) continue;
    const SimNumber n = ReadSimNumber(field);
    if (n.huge) {
      unplaced(std::string("the ") + what[k] + " of " + shown + " is beyond " + limit);
      return;
    }
    if (!n.exact)
      Warn(line,
           std::string("the ") + what[k] + " " + Quoted(field) + " of " + shown + " is no whole number: the simulator reads " +
               std::to_string(n.value),
           WarningAbout::Varn);
    // Zero and negative sizes are dropped, so a size stored in a gauge is positive.
    if (!position && n.value <= 0) {
      Warn(line,
           std::string("a ") + what[k] + " of " + std::to_string(n.value) + " for " + shown +
               " is taken as none: the gauge's own " + (k == 2 ? "width" : "proportions"),
           WarningAbout::Varn);
      continue;
    }
    read[k] = n.value;
  }
  gauge.x = *read[0];
  gauge.y = *read[1];
  gauge.w = read[2];
  gauge.h = read[3];
  if (fields.size() > 5) {
    std::string parameters;
    // Puts back the commas that SplitCommas took out, as the parameter text may contain them.
    // "VARN!Radio,10,20,,,a,b" gives x 10, y 20, no size and the parameters "a,b".
    for (size_t i = 5; i < fields.size(); ++i) parameters += (i > 5 ? "," : "") + fields[i];
    gauge.parameters = Trim(parameters);
  }
  window_->window.gauges.push_back(std::move(gauge));
}

// Sends one raw line where the open section wants it. The order of the tests matters: headers are
// seen in every state, or a skipped section could not end, and skipped sections are left before
// their content is judged.
void PanelReader::Line(std::string raw, int line) {
  // A comment runs to the end of the line; what is left is trimmed.
  const size_t comment = std::min(raw.find("//"), raw.find(';'));
  const std::string s = Trim(comment == std::string::npos ? raw : raw.substr(0, comment));
  if (s.empty()) return;
  if (s.front() == '[') {
    if (s.find('\0') != std::string::npos) throw UserError(config_.file, line, "expected text, found a NUL byte");
    BeginSection(s, line);
    return;
  }
  // Before the NUL test, so odd bytes in sections that are not used do not stop the reading.
  if (section_ == Section::Skipped) return;
  if (s.find('\0') != std::string::npos) throw UserError(config_.file, line, "expected text, found a NUL byte");
  if (section_ == Section::None) {
    Warn(line, "line before the first [section] skipped");
    return;
  }
  const size_t eq = s.find('=');
  // A line without '=' and one that starts with it both leave the key empty and share the warning
  // below. Past that point eq is a real position.
  const std::string key = eq == std::string::npos ? "" : Lower(Trim(s.substr(0, eq)));
  if (key.empty()) {
    Warn(line, "expected key=value; line skipped");
    return;
  }
  const std::string value = Trim(s.substr(eq + 1));
  if (section_ == Section::Titles) {
    if (std::optional<int> number = WindowNumber(key)) {
      // A later title for the same number replaces the earlier one.
      titles_[*number] = Title{Utf8FromAnsi(value), line};
    } else {
      Warn(line, "expected a window title WindowNN=; line skipped");
    }
  } else if (IsGaugeKey(key)) {
    Gauge(key, value, line);
  } else if (StartsWith(key, "gauge")) {
    Warn(line, Quoted(key) + " is not a gauge line (gaugeNN=); skipped");
  } else {
    // Everything else is kept by its lower-case key, the last value winning; Frame looks up
    // size_mm, the file keys and the placement there. window_ is set whenever the section is
    // Window.
    window_->window.keys[key] = value;
  }
}

namespace {
// "1000,680" -> the two numbers when both are positive (a single number
// gives only the width).
std::pair<std::optional<int>, std::optional<int>> PositivePair(const std::string& text) {
  const std::vector<std::string> f = SplitCommas(text);
  std::pair<std::optional<int>, std::optional<int>> out;
  if (!f.empty()) {
    const SimNumber a = ReadSimNumber(f[0]);
    // Each half is judged alone: "1000" gives only a width, "0,680" only a height.
    if (!a.huge && a.value > 0) out.first = a.value;
  }
  if (f.size() > 1) {
    const SimNumber b = ReadSimNumber(f[1]);
    if (!b.huge && b.value > 0) out.second = b.value;
  }
  return out;
}

// "0.5,0.25" -> fractions; none unless both read as numbers.
std::optional<std::pair<double, double>> Fractions(const std::string& text) {
  const std::vector<std::string> f = SplitCommas(text);
  if (f.size() < 2) return std::nullopt;
  double v[2];
  for (int k = 0; k < 2; ++k) {
    const std::string t = Trim(f[static_cast<size_t>(k)]);
    char* end = nullptr;
    v[k] = std::strtod(t.c_str(), &end);
    // end still at the start means that strtod found no number; text after a number is ignored.
    // The other tests turn away "nan", "inf" and values too far out to be fractions of a screen.
    if (t.empty() || end == t.c_str() || !std::isfinite(v[k]) || std::fabs(v[k]) > 100.0) return std::nullopt;
  }
  return std::make_pair(v[0], v[1]);
}

// Halves go away from zero: 312.5 becomes 313 and -0.5 becomes -1.
int Round(double v) { return SaturateInt(std::round(v)); }

// A file the panel names, found in its folder as the simulator finds it:
// backslashes are folders, letters match whatever their case, and the path
// stays inside the folder (no root, no drive, no "..", no link that leads
// out). Empty with `why` set when there is none.
fs::path FindInFolder(const fs::path& folder, const std::string& named, std::string& why) {
  std::string text = named;
  std::replace(text.begin(), text.end(), '\\', '/');
  if (text.empty()) {
    why = "is empty";
    return {};
  }
  if (text[0] == '/' || (text.size() > 1 && text[1] == ':')) {
    why = "is not a path inside the panel's folder";
    return {};
  }
  // The path is built up one part at a time, so each folder on the way can be matched without
  // regard to case, not just the file's name.
  fs::path at = folder;
  std::error_code ec;
  std::istringstream parts(text);
  std::string part;
  while (std::getline(parts, part, '/')) {
    // Doubled slashes and "." parts change nothing, so "art//./back.bmp" is looked for as
    // "art/back.bmp".
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      why = "leads out of the panel's folder";
      return {};
    }
    // The spelling as written is tried first; the folder is listed only when that fails.
    if (!fs::exists(at / part, ec)) {
      // Windows finds a file whatever the case of its letters.
      bool found = false;
      // With an error code a folder that cannot be opened gives an empty listing instead of an
      // exception, and the part is then reported as not found.
      for (const fs::directory_entry& e : fs::directory_iterator(at, ec)) {
        if (Lower(e.path().filename().string()) == Lower(part)) {
          at = e.path();
          found = true;
          break;
        }
      }
      if (!found) {
        why = "is not in the panel's folder " + Quoted(folder.string());
        return {};
      }
    } else {
      at /= part;
    }
  }
  const fs::path real = fs::weakly_canonical(at, ec);
  const fs::path root = fs::weakly_canonical(folder, ec);
  const std::string r = root.string(), f = real.string();
  if (ec || f.size() <= r.size() || f.compare(0, r.size(), r) != 0) {
    why = "leads out of the panel's folder";
    return {};
  }
  // A name that leads to a folder, such as "art", gets this far and is turned away here.
  if (!fs::is_regular_file(real, ec)) {
    why = "is not a file";
    return {};
  }
  return real;
}

// The background a window names for this screen: file_1024= on a screen
// 1024 wide, else file=, else the widest file_NNN= the screen holds.
std::string BackgroundKey(const std::map<std::string, std::string>& keys, int screen_w) {
  const std::string exact = "file_" + std::to_string(screen_w);
  if (keys.count(exact) != 0) return exact;
  if (keys.count("file") != 0) return "file";
  std::string best;
  int best_w = -1;
  for (const auto& [key, value] : keys) {
    // At most ten characters, hence five digits, so the stoi below stays in range; "file_night" is
    // passed over.
    if (!StartsWith(key, "file_") || !AllDigits(key, 5) || key.size() > 10) continue;
    const int w = std::stoi(key.substr(5));
    if ((w <= screen_w && w > best_w) || best.empty()) {
      best = key;
      best_w = w;
    }
  }
  return best;
}

const char* WhereOnScreen(int n) {
  static const char* const kNames[] = {"top left", "top centre", "top right", "middle left", "centre",
                                       "middle right", "bottom left", "bottom centre", "bottom right"};
  // Numbers outside the grid give the name of corner 0, the same corner Frame falls back to.
  return n >= 0 && n < 9 ? kNames[n] : "top left";
}
}  // namespace

// Works out a window's design size, warns about gauges that reach beyond it and, for windows on
// the screen, computes the rectangle they take. Finish calls it after the unknown gauges are gone,
// as each one left is measured here. `line` is the window's section, used for warnings about the
// window itself; those about a gauge use the gauge's own line.
void PanelReader::Frame(PanelWindow& w, int line) {
  WindowFrame& f = w.frame;
  const std::string label = "[" + w.section + "]";
  auto key = [&](const char* k) -> const std::string* {
    auto it = w.keys.find(k);
    return it != w.keys.end() ? &it->second : nullptr;
  };
  // What the gauges cover, at the size each will have.
  auto size_of = [&](const PanelGauge& g) -> std::pair<int, int> {
    // Two sizes on the line settle it. Otherwise the module is asked, with the width if one was
    // given, so that it can work out the height; without an answer a missing size counts as 0.
    if (g.w && g.h) return {*g.w, *g.h};
    if (reading_.gauge_size) {
      if (auto s = reading_.gauge_size(g.name, g.w)) return *s;
    }
    return {g.w.value_or(0), g.h.value_or(0)};
  };
  // Starting at 1 keeps a window without gauges from having no size. The sums are 64-bit so that a
  // position plus a size cannot overflow an int.
  int64_t extent_w = 1, extent_h = 1;
  for (const PanelGauge& g : w.gauges) {
    const auto [gw, gh] = size_of(g);
    extent_w = std::max<int64_t>(extent_w, int64_t{g.x} + gw);
    extent_h = std::max<int64_t>(extent_h, int64_t{g.y} + gh);
  }
  // The background.
  std::optional<std::pair<int, int>> bitmap;
  const std::string file_key = BackgroundKey(w.keys, reading_.screen.w);
  if (!file_key.empty()) {
    // The name is kept even if the file cannot be used; background_file is what tells whether
    // there is a picture.
    f.background = w.keys.at(file_key);
    std::string why;
    if (!reading_.folder) {
      why = "cannot be looked for (the panel has no folder)";
    } else {
      const fs::path found = FindInFolder(*reading_.folder, f.background, why);
      if (!found.empty()) {
        // Only the dimensions and the error text are taken from this image.
        const BmpImage head = ReadBmp(found, false);
        if (head) {
          f.background_file = found;
          bitmap = std::make_pair(head.width, head.height);
        } else {
          why = "cannot be drawn: " + head.error;
        }
      }
    }
    if (f.background_file.empty())
      Warn(line, label + " background " + file_key + "=" + Quoted(Utf8FromAnsi(f.background)) + " " + why +
                     "; the window is drawn without it", WarningAbout::Window);
  }
  // The design size.
  const std::string* size_mm = key("size_mm");
  const auto [mm_w, mm_h] = size_mm ? PositivePair(*size_mm) : std::pair<std::optional<int>, std::optional<int>>{};
  const int cap = 8192;
  // Three sources in turn: size_mm, the background, what the gauges cover. A size_mm with only a
  // width is enough if a background can supply the proportions: 1000 with a 1024 x 768 bitmap
  // gives 1000 x 750.
  if (mm_w && (mm_h || bitmap)) {
    f.size_from = DesignSize::SizeMm;
    f.w = *mm_w;
    // A width alone keeps the background's proportions.
    f.h = mm_h ? *mm_h : std::max(1, Round(static_cast<double>(*mm_w) * bitmap->second / bitmap->first));
  } else if (bitmap) {
    f.size_from = DesignSize::Background;
    f.w = bitmap->first;
    f.h = bitmap->second;
    Warn(line, label + " has no size_mm=: its design size " + std::to_string(f.w) + " x " + std::to_string(f.h) +
                   " is its background's, " + Quoted(Utf8FromAnsi(f.background)),
         WarningAbout::Window);
  } else {
    f.size_from = DesignSize::Gauges;
    // Cut to the cap while still 64-bit, so the conversion to int cannot lose anything.
    f.w = static_cast<int>(std::min<int64_t>(extent_w, cap));
    f.h = static_cast<int>(std::min<int64_t>(extent_h, cap));
    Warn(line, label + (size_mm ? " has a size_mm= without two positive sizes (" + Quoted(*size_mm) + ")"
                                : std::string(" has neither size_mm= nor a background")) +
                   ": its design size " + std::to_string(f.w) + " x " + std::to_string(f.h) +
                   " is what its gauges cover",
         WarningAbout::Window);
  }
  // Applies whichever source was used and keeps both sizes at least 1, which the divisions for the
  // screen size below depend on.
  f.w = std::clamp(f.w, 1, cap);
  f.h = std::clamp(f.h, 1, cap);
  // Gauges that reach past the window's edges are clipped by the simulator.
  for (const PanelGauge& g : w.gauges) {
    const auto [gw, gh] = size_of(g);
    const int64_t right = int64_t{g.x} + gw, bottom = int64_t{g.y} + gh;
    // Ending exactly on the edge is still inside: in a window 1000 wide, a gauge at x 900 and 100
    // wide passes.
    if (g.x >= 0 && g.y >= 0 && right <= f.w && bottom <= f.h) continue;
    // Tells a gauge that cannot be seen from one that is cut. With a width of 1000, a gauge 100
    // wide at x 950 reaches 1050 and is partly outside; at x 1000 it is wholly outside.
    const bool none = right <= 0 || bottom <= 0 || g.x >= f.w || g.y >= f.h;
    std::string edges;
    auto edge = [&](bool past, const std::string& what) {
      if (past) edges += (edges.empty() ? "" : ", ") + what;
    };
    edge(g.x < 0, "left of x 0");
    edge(g.y < 0, "above y 0");
    edge(right > f.w, "to x " + std::to_string(right) + " past the width " + std::to_string(f.w));
    edge(bottom > f.h, "to y " + std::to_string(bottom) + " past the height " + std::to_string(f.h));
    Warn(g.line,
         "VARN!" + g.name + " at " + std::to_string(g.x) + "," + std::to_string(g.y) + " (" + std::to_string(gw) +
             " x " + std::to_string(gh) + ") lies " + (none ? "wholly" : "partly") + " outside " + label + " (" +
             std::to_string(f.w) + " x " + std::to_string(f.h) + "): " + edges + "; the simulator " +
             (none ? "shows none of it" : "cuts it off at the edge"),
         WarningAbout::Varn);
  }
  // A virtual cockpit's texture has no place on the screen, so its screen fields are left as they
  // were.
  if (w.virtual_cockpit) return;
  // On the screen.
  const ScreenSize& screen = reading_.screen;
  // Only a plain 0 hides the window; other text, even an empty value, shows it.
  if (const std::string* v = key("visible")) f.visible = Trim(*v) != "0";
  const std::optional<std::pair<double, double>> size = key("window_size") ? Fractions(*key("window_size")) : std::nullopt;
  if (size && size->first > 0 && size->second > 0) {
    f.screen_w = std::max(1, Round(size->first * screen.w));
    f.screen_h = std::max(1, Round(size->second * screen.h));
  } else {
    // Without a usable window_size the window keeps its design size, or shrinks with its
    // proportions until it fits; the 1.0 keeps it from being enlarged. 1600 x 1200 on a 1024 x 768
    // screen gives 0.64 and so 1024 x 768.
    const double shrink = std::min({1.0, static_cast<double>(screen.w) / f.w, static_cast<double>(screen.h) / f.h});
    f.screen_w = std::max(1, Round(f.w * shrink));
    f.screen_h = std::max(1, Round(f.h * shrink));
  }
  const std::optional<std::pair<double, double>> pos = key("window_pos") ? Fractions(*key("window_pos")) : std::nullopt;
  std::string placed_by;
  if (pos) {
    f.screen_x = Round(pos->first * screen.w);
    f.screen_y = Round(pos->second * screen.h);
    placed_by = "window_pos=" + Trim(*key("window_pos"));
  } else {
    int anchor = 0;
    if (const std::string* p = key("position")) {
      const SimNumber n = ReadSimNumber(*p);
      // A number outside 0 to 8 means the top left corner, as does one too big to read, whose
      // value is 0.
      anchor = n.value >= 0 && n.value <= 8 ? n.value : 0;
    }
    // The nine positions run row by row. 7 is column 1, row 2, the bottom centre: a 400 x 200
    // window on a 1024 x 768 screen goes to 312,568.
    const int col = anchor % 3, row = anchor / 3;
    f.screen_x = col == 0 ? 0 : col == 1 ? (screen.w - f.screen_w) / 2 : screen.w - f.screen_w;
    f.screen_y = row == 0 ? 0 : row == 1 ? (screen.h - f.screen_h) / 2 : screen.h - f.screen_h;
    placed_by = std::string("position=") + std::to_string(anchor) + " (" + WhereOnScreen(anchor) + ")";
  }
  // A pixel of rounding is no fault.
  if (f.screen_x < -1 || f.screen_y < -1 || f.screen_x + f.screen_w > screen.w + 1 ||
      f.screen_y + f.screen_h > screen.h + 1) {
    Warn(line,
         label + " would be off the " + std::to_string(screen.w) + " x " + std::to_string(screen.h) + " screen: " +
             std::to_string(f.screen_w) + " x " + std::to_string(f.screen_h) + " at " + std::to_string(f.screen_x) +
             "," + std::to_string(f.screen_y) + " (" + placed_by +
             (size ? ", window_size=" + Trim(*key("window_size")) : std::string()) + ")",
         WarningAbout::Window);
  }
}

// Warns about gauges that rely on another one the panel leaves out. It looks at the panel as a
// whole, so a gauge in one window serves those in every other, and it has to run after the unknown
// names are removed.
void PanelReader::Needs() {
  // A set, so a gauge placed twice is named once in the warning and the names come out sorted.
  std::set<std::string> placed;
  for (const PanelWindow& w : config_.windows) {
    for (const PanelGauge& g : w.gauges) placed.insert(g.name);
  }
  if (placed.empty()) return;
  for (const GaugeLink& link : kGaugeLinks) {
    if (link.without == nullptr || placed.count(link.from) != 0) continue;
    std::string users;
    for (const std::string& name : placed) {
      // A link without a `to` concerns whatever else is placed, so all those gauges are listed;
      // otherwise only the named one counts.
      if (link.to == nullptr ? name != link.from : name == link.to) users += (users.empty() ? "" : ", ") + name;
    }
    if (users.empty()) continue;
    Warn(0, "the panel places " + users + " but no " + link.from + ": " + link.without, WarningAbout::Varn);
  }
}

// Turns what was collected into the result, in an order that matters: pick the windows that are
// shown, add the virtual cockpits, remove unknown gauges, make the names unique, then measure each
// window and count. Needs comes last because it looks at the gauges that are left.
PanelConfig PanelReader::Finish() {
  // The simulator creates Window00, Window01, ... while their titles run
  // without a gap.
  int shown = 0;
  while (titles_.count(shown) != 0) ++shown;
  auto section_name = [](int n) {
    char name[24];
    std::snprintf(name, sizeof name, "Window%02d", n);
    return std::string(name);
  };
  const std::string gap = "the simulator stops creating windows at the missing title " + section_name(shown) + "=";
  // Runs parallel to config_.windows, one section line for each window; whoever adds a window has
  // to add its line too, as the Frame call pairs them by index.
  std::vector<int> lines;
  for (int number : window_order_) {
    Window& w = windows_.at(number);
    if (number >= shown) {
      Warn(w.line,
           "[" + w.window.section + "] is not shown: " +
               (titles_.count(number) != 0 ? gap : "it has no title line " + section_name(number) + "= in [Window Titles]") +
               (w.window.gauges.empty() ? "" : "; its " + std::to_string(w.window.gauges.size()) + (w.window.gauges.size() == 1 ? " VARN gauge is" : " VARN gauges are") + " not placed"),
           WarningAbout::Window);
      continue;
    }
    // Every number below shown has a title, so at() cannot throw here.
    const std::string& title = titles_.at(number).text;
    w.window.title = title.empty() ? w.window.section : title;
    w.window.frame.number = number;
    config_.windows.push_back(std::move(w.window));
    lines.push_back(w.line);
  }
  for (const auto& [number, title] : titles_) {
    // Titles past the gap that do have a section were reported in the loop above; this covers
    // those without one.
    if (number > shown && windows_.count(number) == 0)
      Warn(title.line, "window " + section_name(number) + " is not shown: " + gap, WarningAbout::Window);
  }
  // Virtual cockpits after the windows: the simulator creates their gauges
  // too; here they are drawn as windows named after their sections.
  for (auto& [number, vc] : vcockpits_) {
    vc.window.title = vc.window.section;
    // A virtual cockpit without any of this module's gauges is left out without a warning.
    if (!vc.window.gauges.empty()) {
      auto texture = vc.window.keys.find("texture");
      Warn(vc.line,
           "[" + vc.window.section + "] places " + std::to_string(vc.window.gauges.size()) +
               " VARN gauge" + (vc.window.gauges.size() == 1 ? "" : "s") + " on the virtual cockpit's texture " +
               (texture != vc.window.keys.end() ? Quoted(texture->second) : std::string("(no texture=)")) +
               ": the simulator creates and runs them as it does a window's, and so does varn-panel, which "
               "draws the texture as the window " + Quoted(vc.window.section),
           WarningAbout::Varn);
      config_.windows.push_back(std::move(vc.window));
      lines.push_back(vc.line);
    }
  }
  // Names the module does not have.
  if (reading_.gauge_size) {
    for (PanelWindow& w : config_.windows) {
      auto& gauges = w.gauges;
      for (auto it = gauges.begin(); it != gauges.end();) {
        // An empty answer means that the module does not know the name. Without the callback,
        // names are taken as they stand.
        if (reading_.gauge_size(it->name, it->w)) {
          ++it;
          continue;
        }
        std::string text = "the module has no gauge named " + Quoted(it->name);
        const std::vector<std::string> nearest =
            reading_.nearest_names ? reading_.nearest_names(it->name) : std::vector<std::string>{};
        for (size_t i = 0; i < nearest.size(); ++i) text += (i ? " or \"" : "; did you mean \"") + nearest[i] + "\"";
        text += nearest.empty() ? "" : "?";
        text += " The simulator creates no gauge for this line, so it is not placed";
        Warn(it->line, text, WarningAbout::Varn);
        if (first_unplaced_.empty()) first_unplaced_ = Where(config_.file, it->line) + text;
        // erase returns the next element, which is why the iterator is advanced only for gauges
        // that stay.
        it = gauges.erase(it);
      }
    }
  }
  std::map<std::string, int> titles;
  for (const PanelWindow& w : config_.windows) ++titles[w.title];
  size_t placed = 0;
  for (size_t i = 0; i < config_.windows.size(); ++i) {
    PanelWindow& w = config_.windows[i];
    // Titles that occur more than once get their section added, so two windows titled Main become
    // "Main [Window00]" and "Main [Window01]" and can be told apart by name.
    w.name = titles[w.title] > 1 ? w.title + " [" + w.section + "]" : w.title;
    placed += w.gauges.size();
    Frame(w, lines[i]);
  }
  // An error only if some line was refused for a reason of its own. If the gauges just sit in
  // windows that are not shown, there is no such reason and the warning below is all that follows.
  if (placed == 0 && varn_lines_ > 0 && !first_unplaced_.empty())
    throw UserError(config_.file, 0, "none of its " + std::to_string(varn_lines_) + " VARN line" +
                                         (varn_lines_ == 1 ? "" : "s") + " can be placed; the first: " + first_unplaced_);
  if (placed == 0) Warn(0, "the panel places no VARN gauge", WarningAbout::Varn);
  Needs();
  // The move is needed because config_ is a member: a plain return would copy it.
  return std::move(config_);
}
}  // namespace

PanelConfig ParsePanel(const std::string& text, const std::string& file, const PanelReading& reading) {
  std::string_view rest = text;
  // Catches UTF-16 by its byte order mark in either order or, without one, by a zero second byte
  // after a first that is not, as in a file starting with '['. Reported here, the message names
  // the encoding instead of a stray NUL byte.
  if (rest.size() >= 2 && ((rest[0] == '\xFF' && rest[1] == '\xFE') || (rest[0] == '\xFE' && rest[1] == '\xFF') ||
                           (rest[0] != '\0' && rest[1] == '\0')))
    throw UserError(file, 1, "expected ANSI or UTF-8 text, found UTF-16: save the file as ANSI or UTF-8");
  // Left in place, the mark would stand before the first '[' and that section would not be
  // recognised.
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  // Ctrl-Z ends a text file.
  rest = rest.substr(0, rest.find('\x1A'));
  PanelReader reader(file, reading);
  int line = 0;
  while (!rest.empty()) {
    // Only the newline is cut off; the carriage return of a Windows file stays on the line and is
    // trimmed in Line.
    const size_t end = rest.find('\n');
    reader.Line(std::string(rest.substr(0, end)), ++line);
    // A last line without a newline has just been read whole, so nothing is left to remove.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return reader.Finish();
}

PanelConfig ReadPanelFile(const std::string& path, PanelReading reading) {
  const std::string text = ReadTextFile(path, "panel file");
  // A folder set by the caller wins; otherwise backgrounds are looked for beside the panel file.
  // `reading` is taken by value so that filling this in does not change the caller's.
  if (!reading.folder) {
    std::error_code ec;
    reading.folder = fs::absolute(fs::path(path), ec).parent_path();
  }
  return ParsePanel(text, path, reading);
}

// Builds the lines to print from the notes. Quiet gives only those about this module's gauge lines
// and the windows; the full report adds the panel's own and one summary for each foreign module.
std::vector<std::string> PanelReport(const PanelConfig& panel, bool quiet) {
  // Those about VARN lines and windows in the file's order, the panel's own last.
  std::vector<const PanelWarning*> first;
  for (const PanelWarning& w : panel.notes) {
    if (w.about == WarningAbout::Varn || w.about == WarningAbout::Window) first.push_back(&w);
  }
  std::stable_sort(first.begin(), first.end(), [](const PanelWarning* a, const PanelWarning* b) {
    return (a->line == 0 ? INT_MAX : a->line) < (b->line == 0 ? INT_MAX : b->line);
  });
  std::vector<std::string> lines;
  for (const PanelWarning* w : first) lines.push_back(w->text);
  if (quiet) return lines;
  // Other modules' lines: one line per module, in the order first met.
  std::vector<std::string> modules;
  std::map<std::string, std::vector<int>> skipped;
  for (const PanelWarning& w : panel.notes) {
    if (w.about == WarningAbout::Panel) lines.push_back(w.text);
    if (w.about != WarningAbout::OtherModule) continue;
    // Grouped by the lower-case name, so lines that spell one module differently are counted
    // together; the summary shows the first spelling met.
    const std::string key = Lower(w.module);
    if (skipped.count(key) == 0) modules.push_back(key);
    skipped[key].push_back(w.line);
  }
  for (const std::string& key : modules) {
    const std::vector<int>& at = skipped[key];
    std::string module;
    for (const PanelWarning& w : panel.notes) {
      if (w.about == WarningAbout::OtherModule && Lower(w.module) == key) {
        module = w.module;
        break;
      }
    }
    std::string where;
    // At most five line numbers are listed: seven skipped lines read as "3, 4, 5, 6, 7 and 2
    // more".
    const size_t shown = std::min<size_t>(at.size(), 5);
    for (size_t i = 0; i < shown; ++i) where += (i ? ", " : "") + std::to_string(at[i]);
    if (at.size() > shown) where += " and " + std::to_string(at.size() - shown) + " more";
    lines.push_back(panel.file + ": " + std::to_string(at.size()) + " gauge" + (at.size() == 1 ? "" : "s") +
                    " of module " + Quoted(module) + " skipped (line" + (at.size() == 1 ? " " : "s ") + where +
                    "): another module's gauges are its own");
  }
  return lines;
}

// Accepts blanks around the numbers and a capital X. Unlike a gauge line nothing may be ignored:
// "1024x768x2" leaves "768x2" as the height, which is not exact and is refused.
ScreenSize ParseScreenSize(const std::string& text, const std::string& where) {
  const size_t x = Lower(text).find('x');
  // Without an 'x' both halves are read from "", which is not exact either. A number beyond the
  // reader's bound is caught the same way.
  const SimNumber w = ReadSimNumber(x == std::string::npos ? "" : text.substr(0, x));
  const SimNumber h = ReadSimNumber(x == std::string::npos ? "" : text.substr(x + 1));
  if (x == std::string::npos || !w.exact || !h.exact || w.value < 320 || h.value < 200 || w.value > 16384 ||
      h.value > 16384)
    throw UserError(where, 0, "expected a screen size WIDTHxHEIGHT such as 1024x768 (320x200 to 16384x16384), found " +
                                  Quoted(text));
  return ScreenSize{w.value, h.value};
}
