#include "host/io/panel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>

#include "host/errors.h"
#include "host/io/text.h"
#include "host/words.h"

namespace {
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool AllDigits(const std::string& s, size_t from) {
  if (from >= s.size()) return false;
  for (size_t i = from; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// "window07" -> 7; none for anything else ("window titles", "window_a").
std::optional<int> WindowNumber(const std::string& lower) {
  if (!StartsWith(lower, "window") || lower.size() > 10 || !AllDigits(lower, 6)) return std::nullopt;
  return std::stoi(lower.substr(6));
}

// gauge00, gauge29b: "gauge", a number, perhaps letters.
bool IsGaugeKey(const std::string& lower) {
  if (!StartsWith(lower, "gauge") || lower.size() == 5 || !std::isdigit(static_cast<unsigned char>(lower[5])))
    return false;
  for (size_t i = 5; i < lower.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(lower[i]))) return false;
  }
  return true;
}

std::optional<int> ParseInt(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
    v = v * 10 + (t[i] - '0');
    if (v > kMaxPanelCoordinate) return std::nullopt;
  }
  return static_cast<int>(t[0] == '-' ? -v : v);
}

std::vector<std::string> SplitCommas(const std::string& s) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(s);
  while (std::getline(in, field, ',')) out.push_back(field);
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
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".gau") == 0) name.resize(name.size() - 4);
  return name == "varn";
}

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

class PanelReader {
 public:
  explicit PanelReader(const std::string& file) { config_.file = file; }

  void Line(std::string raw, int line);
  PanelConfig Finish();

 private:
  enum class Section { None, Titles, Window, Skipped };
  void Warn(int line, const std::string& what) { config_.warnings.push_back(Where(config_.file, line) + what); }
  void BeginSection(const std::string& s, int line);
  void Gauge(const std::string& key, const std::string& value, int line);

  struct Window {
    PanelWindow window;
    int line = 0;                       // of its section
    std::map<std::string, int> keys;    // gauge key -> its first line
  };
  struct Title {
    std::string text;
    int line = 0;
  };
  PanelConfig config_;
  Section section_ = Section::None;
  std::map<int, Window> windows_;     // by number
  std::vector<int> window_order_;     // numbers, in file order
  std::map<int, Title> titles_;
  Window* window_ = nullptr;
};

void PanelReader::BeginSection(const std::string& s, int line) {
  const size_t close = s.find(']');
  if (close == std::string::npos) throw UserError(config_.file, line, "expected a section name in [brackets]");
  if (!Trim(s.substr(close + 1)).empty()) Warn(line, "text after the section name ignored");
  const std::string name = Trim(s.substr(1, close - 1));
  const std::string lower = Lower(name);
  window_ = nullptr;
  if (lower == "window titles") {
    section_ = Section::Titles;
  } else if (std::optional<int> number = WindowNumber(lower)) {
    section_ = Section::Window;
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
  } else {
    // Views, colours, virtual cockpits: the simulator's business.
    section_ = Section::Skipped;
  }
}

void PanelReader::Gauge(const std::string& key, const std::string& value, int line) {
  auto [first, fresh] = window_->keys.try_emplace(key, line);
  if (!fresh) Warn(line, key + " repeats the gauge number of line " + std::to_string(first->second));
  if (value.empty()) {
    Warn(line, "empty gauge line skipped");
    return;
  }
  const std::vector<std::string> fields = SplitCommas(value);
  const std::string id = Trim(fields[0]);
  const size_t bang = id.find('!');
  const std::string module = Trim(id.substr(0, bang));
  const std::string name = bang == std::string::npos ? "" : Trim(id.substr(bang + 1));
  if (!NamesThisModule(module)) {
    Warn(line, "gauge " + Quoted(Utf8FromAnsi(bang == std::string::npos ? id : name)) + " of module " +
                   Quoted(Utf8FromAnsi(module)) + " skipped");
    return;
  }
  const std::string& file = config_.file;
  const std::string shown = Quoted(id);
  if (name.empty())
    throw UserError(file, line, "expected VARN!Gauge, x, y[, w[, h]][, parameters], found " + shown);
  PanelGauge gauge;
  gauge.name = name;
  gauge.line = line;
  if (fields.size() < 3) throw UserError(file, line, "expected the gauge position x, y after " + shown);
  const std::string limit = std::to_string(kMaxPanelCoordinate);
  auto x = ParseInt(fields[1]);
  auto y = ParseInt(fields[2]);
  if (!x || !y)
    throw UserError(file, line, "expected whole numbers for the position x, y of " + shown + " (each from -" +
                                    limit + " to " + limit + ")");
  gauge.x = *x;
  gauge.y = *y;
  const char* sides[] = {"width", "height"};
  std::optional<int>* sizes[] = {&gauge.w, &gauge.h};
  for (size_t k = 0; k < 2; ++k) {
    if (fields.size() <= 3 + k || Trim(fields[3 + k]).empty()) continue;
    *sizes[k] = ParseInt(fields[3 + k]);
    if (!*sizes[k] || **sizes[k] <= 0)
      throw UserError(file, line, std::string("expected a positive whole ") + sides[k] + " (at most " + limit +
                                      ") for " + shown);
  }
  if (fields.size() > 5) {
    std::string parameters;
    for (size_t i = 5; i < fields.size(); ++i) parameters += (i > 5 ? "," : "") + fields[i];
    gauge.parameters = Trim(parameters);
  }
  window_->window.gauges.push_back(std::move(gauge));
}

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
  if (section_ == Section::Skipped) return;
  if (s.find('\0') != std::string::npos) throw UserError(config_.file, line, "expected text, found a NUL byte");
  if (section_ == Section::None) {
    Warn(line, "line before the first [section] skipped");
    return;
  }
  const size_t eq = s.find('=');
  const std::string key = eq == std::string::npos ? "" : Lower(Trim(s.substr(0, eq)));
  if (key.empty()) {
    Warn(line, "expected key=value; line skipped");
    return;
  }
  const std::string value = Trim(s.substr(eq + 1));
  if (section_ == Section::Titles) {
    if (std::optional<int> number = WindowNumber(key)) {
      titles_[*number] = Title{Utf8FromAnsi(value), line};
    } else {
      Warn(line, "expected a window title WindowNN=; line skipped");
    }
  } else if (IsGaugeKey(key)) {
    Gauge(key, value, line);
  } else if (StartsWith(key, "gauge")) {
    Warn(line, Quoted(key) + " is not a gauge line (gaugeNN=); skipped");
  } else {
    window_->window.keys[key] = value;
  }
}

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
  size_t placed = 0;
  for (int number : window_order_) {
    Window& w = windows_.at(number);
    if (number >= shown) {
      Warn(w.line, "[" + w.window.section + "] is not shown: " +
                       (titles_.count(number) != 0 ? gap
                                                   : "it has no title line " + section_name(number) +
                                                         "= in [Window Titles]"));
      continue;
    }
    const std::string& title = titles_.at(number).text;
    w.window.title = title.empty() ? w.window.section : title;
    placed += w.window.gauges.size();
    config_.windows.push_back(std::move(w.window));
  }
  for (const auto& [number, title] : titles_) {
    if (number > shown && windows_.count(number) == 0) Warn(title.line, "window " + section_name(number) + " is not shown: " + gap);
  }
  if (placed == 0) config_.warnings.push_back(config_.file + ": the panel places no VARN gauge");
  return std::move(config_);
}
}  // namespace

PanelConfig ParsePanel(const std::string& text, const std::string& file) {
  std::string_view rest = text;
  if (rest.size() >= 2 && ((rest[0] == '\xFF' && rest[1] == '\xFE') || (rest[0] == '\xFE' && rest[1] == '\xFF') ||
                           (rest[0] != '\0' && rest[1] == '\0')))
    throw UserError(file, 1, "expected ANSI or UTF-8 text, found UTF-16: save the file as ANSI or UTF-8");
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  // Ctrl-Z ends a text file.
  rest = rest.substr(0, rest.find('\x1A'));
  PanelReader reader(file);
  int line = 0;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    reader.Line(std::string(rest.substr(0, end)), ++line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return reader.Finish();
}

PanelConfig ReadPanelFile(const std::string& path) { return ParsePanel(ReadTextFile(path, "panel file"), path); }
