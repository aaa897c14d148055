#include "host/io/panel.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "host/errors.h"

namespace {
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::optional<int> ParseInt(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
    v = v * 10 + (t[i] - '0');
    if (v > 1000000) return std::nullopt;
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

// "Module!Name, x, y[, w[, h]][, parameter text]"; returns false for a gauge
// of another module.
bool ParseGauge(const std::string& value, const std::string& file, int line, PanelGauge& gauge,
                std::string& module) {
  std::vector<std::string> fields = SplitCommas(value);
  const std::string id = Trim(fields.empty() ? "" : fields[0]);
  const size_t bang = id.find('!');
  if (bang == std::string::npos || bang == 0 || bang + 1 == id.size())
    throw UserError(file, line, "expected Module!Gauge, x, y[, w[, h]][, parameters], found \"" + id + "\"");
  module = id.substr(0, bang);
  gauge.name = id.substr(bang + 1);
  gauge.line = line;
  if (Lower(module) != "varn") return false;
  if (fields.size() < 3) throw UserError(file, line, "expected the gauge position x, y after " + id);
  auto x = ParseInt(fields[1]);
  auto y = ParseInt(fields[2]);
  if (!x || !y) throw UserError(file, line, "expected whole numbers for the position x, y of " + id);
  gauge.x = *x;
  gauge.y = *y;
  if (fields.size() > 3 && !Trim(fields[3]).empty()) {
    gauge.w = ParseInt(fields[3]);
    if (!gauge.w || *gauge.w <= 0) throw UserError(file, line, "expected a positive whole width for " + id);
  }
  if (fields.size() > 4 && !Trim(fields[4]).empty()) {
    gauge.h = ParseInt(fields[4]);
    if (!gauge.h || *gauge.h <= 0) throw UserError(file, line, "expected a positive whole height for " + id);
  }
  if (fields.size() > 5) {
    std::string parameters;
    for (size_t i = 5; i < fields.size(); ++i) parameters += (i > 5 ? "," : "") + fields[i];
    gauge.parameters = Trim(parameters);
  }
  return true;
}
}  // namespace

PanelConfig ParsePanel(const std::string& text, const std::string& file) {
  PanelConfig config;
  config.file = file;
  std::map<std::string, std::string> titles;  // lower-case section -> title
  std::istringstream in(text);
  std::string raw;
  std::string section;  // lower case
  PanelWindow* window = nullptr;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    const size_t comment = raw.find("//");
    std::string s = Trim(comment == std::string::npos ? raw : raw.substr(0, comment));
    if (s.empty()) continue;
    if (s.front() == '[') {
      if (s.back() != ']') throw UserError(file, line, "expected a section name in [brackets]");
      const std::string name = Trim(s.substr(1, s.size() - 2));
      section = Lower(name);
      window = nullptr;
      if (StartsWith(section, "window") && section != "window titles") {
        config.windows.push_back(PanelWindow{name, name, {}, {}});
        window = &config.windows.back();
      }
      continue;
    }
    const size_t eq = s.find('=');
    if (eq == std::string::npos) throw UserError(file, line, "expected key=value");
    const std::string key = Lower(Trim(s.substr(0, eq)));
    const std::string value = Trim(s.substr(eq + 1));
    if (key.empty()) throw UserError(file, line, "expected a key before '='");
    if (section.empty()) throw UserError(file, line, "expected a [section] before the first key");
    if (section == "window titles") {
      titles[key] = value;
    } else if (window != nullptr) {
      if (StartsWith(key, "gauge")) {
        PanelGauge gauge;
        std::string module;
        if (ParseGauge(value, file, line, gauge, module)) {
          window->gauges.push_back(gauge);
        } else {
          config.warnings.push_back(file + ":" + std::to_string(line) + ": gauge " + gauge.name +
                                    " of module " + module + " skipped");
        }
      } else {
        window->keys[key] = value;
      }
    }
    // Other sections (views, colours, cockpits) are the simulator's and are skipped.
  }
  for (PanelWindow& w : config.windows) {
    auto it = titles.find(Lower(w.section));
    if (it != titles.end() && !it->second.empty()) w.title = it->second;
  }
  return config;
}

PanelConfig ReadPanelFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UserError(path, 0, "cannot open the panel file");
  std::stringstream text;
  text << in.rdbuf();
  return ParsePanel(text.str(), path);
}
