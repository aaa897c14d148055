#include "host/io/script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <optional>
#include <sstream>

#include "host/io/account.h"
#include "host/io/dump.h"
#include "host/errors.h"
#include "host/io/text.h"
#include "host/devices/link_blocks.h"
#include "host/io/whole_file.h"
#include "host/words.h"

namespace {
struct Verb {
  const char* name;
  size_t min_words;
  size_t max_words;
  const char* usage;
};

const Verb kVerbs[] = {
    {"set", 2, 2, "set TOKEN VALUE"},
    {"unset", 1, 1, "unset TOKEN"},
    {"update", 0, 1, "update [N]"},
    {"click", 3, 3, "click GAUGE X Y"},
    {"hold", 4, 4, "hold GAUGE X Y N"},
    {"service", 2, 2, "service GAUGE CODE"},
    {"model", 2, 2, "model KEY VALUE"},
    {"event", 1, 2, "event ID [VALUE]"},
    {"sound-fail", 1, 1, "sound-fail N"},
    {"phase", 1, 1, "phase \"NAME\""},
    {"note", 1, 1, "note \"TEXT\""},
    {"link", 3, 3, "link BLOCK FIELD VALUE"},
    {"snapshot", 1, 1, "snapshot \"CAPTION\""},
    {"failure", 2, 2, "failure KEY on|off"},
    {"dump", 0, 1, "dump [FILE]"},
    {"place", 3, 4, "place GAUGE X Y [\"PARAMETERS\"]"},
    {"kill", 1, 2, "kill GAUGE [N]"},
    {"link-bytes", 3, 3, "link-bytes BLOCK FIELD HEX"},
    // The pilot's controls of the flying model.
    {"thrust", 2, 2, "thrust 1|2|3|4|all POSITION"},
    {"pitch", 1, 1, "pitch DEGREES"},
    {"bank", 1, 1, "bank DEGREES"},
    {"trim", 1, 1, "trim VALUE"},
    {"brakes", 1, 1, "brakes PRESSURE"},
};

// The pilot's controls: each verb's travel and what it sets.
struct FlightControl {
  const char* verb;
  double low, high;
  const char* what;
};
const FlightControl kFlightControls[] = {
    {"thrust", -1.0, 1.0, "a thrust lever position from -1 (full reverse) to 1"},
    {"pitch", -15.0, 30.0, "a pitch in degrees from -15 to 30"},
    {"bank", -67.0, 67.0, "a bank in degrees from -67 to 67"},
    {"trim", -0.3, 0.3, "an elevator trim from -0.3 to 0.3"},
    {"brakes", 0.0, 1.0, "a brake pressure from 0 to 1"},
};
const FlightControl* FindFlightControl(const std::string& verb) {
  for (const FlightControl& f : kFlightControls) {
    if (verb == f.verb) return &f;
  }
  return nullptr;
}

const Verb* FindVerb(const std::string& name) {
  for (const Verb& v : kVerbs) {
    if (name == v.name) return &v;
  }
  return nullptr;
}

std::vector<std::string> SplitWords(const std::string& line, const std::string& file, int number) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) throw UserError(file, number, "expected a closing quote");
      words.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
             line[end] != '#')
        ++end;
      words.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

long long WholeNumber(const std::string& word, long long min, long long max, const ScriptCommand& c,
                      const std::string& file, const char* what) {
  const std::optional<long long> v = ::WholeNumber(word, min, max);
  if (!v) throw UserError(file, c.line, std::string("expected ") + what + ", found " + Quoted(word));
  return *v;
}

// "inf" and "nan" stand for themselves; a number too large for a double is a
// mistake, not infinity.
double Decimal(const std::string& word, const ScriptCommand& c, const std::string& file) {
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  if (word.empty() || end != word.c_str() + word.size()) throw UserError(file, c.line, "expected a number, found " + Quoted(word));
  if (errno == ERANGE && std::isinf(v))
    throw UserError(file, c.line, "expected a number within the range of a double (about 1.8e308), found " + Quoted(word));
  return v;
}

// Decimal, or 0x... stored as a 32-bit integer (BCD words).
double VariableValue(const std::string& word, const ScriptCommand& c, const std::string& file) {
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(word.c_str() + 2, &end, 16);
    if (end != word.c_str() + word.size() || errno != 0 || v > 0xFFFFFFFFull)
      throw UserError(file, c.line, "expected a 32-bit hexadecimal value, found " + Quoted(word));
    return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
  }
  return Decimal(word, c, file);
}

uint32_t Token(const std::string& word, const ScriptCommand& c, const std::string& file) {
  return static_cast<uint32_t>(WholeNumber(word, 1, 0xFFFFFFFFll, c, file, "a variable token"));
}

// The block and field a link or link-bytes command names.
std::pair<const LinkBlockLayout*, const LinkFieldLayout*> LinkField(const ScriptCommand& c,
                                                                    const std::string& file) {
  const LinkBlockLayout* block = FindLinkBlockLayout(c.words[0].c_str());
  if (block == nullptr)
    throw UserError(file, c.line, "expected a link block (NDPassData, PassData), found " + Quoted(c.words[0]));
  const LinkFieldLayout* field = FindLinkFieldLayout(*block, c.words[1].c_str());
  if (field == nullptr) {
    std::string keys;
    for (size_t i = 0; i < block->field_count; ++i) keys += (i ? ", " : "") + std::string(block->fields[i].key);
    throw UserError(file, c.line, "expected a field of " + std::string(block->name) + " (" + keys + "), found " +
                                      Quoted(c.words[1]));
  }
  return {block, field};
}

// The block and field a link command names, with a value that fits.
std::pair<const LinkBlockLayout*, const LinkFieldLayout*> LinkTarget(const ScriptCommand& c,
                                                                     const std::string& file) {
  const auto target = LinkField(c, file);
  const std::string problem = CheckLinkValue(*target.second, c.words[2]);
  if (!problem.empty()) throw UserError(file, c.line, "expected a shorter value: " + problem);
  return target;
}

// A field's bytes as hexadecimal digits, two a byte, at most the field's 10
// bytes ("52616E67653D" is "Range="); the rest of the field is zeros.
std::string FieldBytes(const std::string& word, const ScriptCommand& c, const std::string& file) {
  auto digit = [](char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  bool hex = word.size() % 2 == 0 && word.size() <= 2 * kLinkFieldSize;
  for (char ch : word) hex = hex && digit(ch) >= 0;
  if (!hex) {
    throw UserError(file, c.line, "expected at most " + std::to_string(kLinkFieldSize) +
                                      " bytes as pairs of hexadecimal digits, found \"" + word + "\"");
  }
  std::string bytes;
  for (size_t i = 0; i < word.size(); i += 2) bytes += static_cast<char>(digit(word[i]) * 16 + digit(word[i + 1]));
  return bytes;
}

// The engine of a thrust command (-1 for all four) and the control's value.
std::pair<int, double> FlightControlValue(const FlightControl& f, const ScriptCommand& c, const std::string& file) {
  int engine = -1;
  if (c.verb == "thrust" && c.words[0] != "all")
    engine = static_cast<int>(WholeNumber(c.words[0], 1, 4, c, file, "an engine (1 to 4) or all")) - 1;
  const std::string& word = c.words.back();
  const double v = Decimal(word, c, file);
  if (!(v >= f.low && v <= f.high)) throw UserError(file, c.line, std::string("expected ") + f.what + ", found " + Quoted(word));
  return {engine, v};
}

void ApplyFlightControl(Sim& sim, const FlightControl& f, const ScriptCommand& c, const std::string& file) {
  const auto [engine, v] = FlightControlValue(f, c, file);
  const std::string verb = f.verb;
  if (verb == "thrust") SetThrustLever(sim, engine, v);
  else if (verb == "pitch") SetPitchTarget(sim.aircraft, v);
  else if (verb == "bank") SetBankTarget(sim.aircraft, v);
  else if (verb == "trim") SetPitchTrim(sim, v);
  else SetWheelBrakes(sim.aircraft, v);
}

void Validate(const ScriptCommand& c, const std::string& file) {
  if (const FlightControl* f = FindFlightControl(c.verb)) {
    FlightControlValue(*f, c, file);
    return;
  }
  const std::vector<std::string>& w = c.words;
  if (c.verb == "set") {
    Token(w[0], c, file);
    VariableValue(w[1], c, file);
  } else if (c.verb == "unset") {
    Token(w[0], c, file);
  } else if (c.verb == "update") {
    if (!w.empty()) WholeNumber(w[0], 0, 100000000, c, file, "a number of cycles");
  } else if (c.verb == "click" || c.verb == "hold") {
    WholeNumber(w[1], -100000, 100000, c, file, "a gauge pixel x");
    WholeNumber(w[2], -100000, 100000, c, file, "a gauge pixel y");
    if (c.verb == "hold") WholeNumber(w[3], 0, 100000000, c, file, "a number of cycles");
  } else if (c.verb == "service") {
    WholeNumber(w[1], INT32_MIN, INT32_MAX, c, file, "a service code");
  } else if (c.verb == "model") {
    bool known = false;
    for (const std::string& name : AircraftTargetNames()) known = known || name == w[0];
    if (!known) {
      std::string names;
      for (const std::string& name : AircraftTargetNames()) names += (names.empty() ? "" : ", ") + name;
      throw UserError(file, c.line, "expected a model setting (" + names + "), found " + Quoted(w[0]));
    }
    Decimal(w[1], c, file);
  } else if (c.verb == "sound-fail") {
    WholeNumber(w[0], 0, 1000000, c, file, "a number of plays");
  } else if (c.verb == "link") {
    LinkTarget(c, file);
  } else if (c.verb == "link-bytes") {
    LinkField(c, file);
    FieldBytes(w[2], c, file);
  } else if (c.verb == "place") {
    WholeNumber(w[1], -100000, 100000, c, file, "a panel x");
    WholeNumber(w[2], -100000, 100000, c, file, "a panel y");
  } else if (c.verb == "kill") {
    if (w.size() > 1) WholeNumber(w[1], 0, 100000, c, file, "a placement number");
  } else if (c.verb == "event") {
    WholeNumber(w[0], 0, 0xFFFFFFFFll, c, file, "an event id");
    if (w.size() > 1) WholeNumber(w[1], 0, 0xFFFFFFFFll, c, file, "an event value");
  } else if (c.verb == "failure") {
    WholeNumber(w[0], 1, 0xFFFFFFFFll, c, file, "a failure key");
    if (w[1] != "on" && w[1] != "off") throw UserError(file, c.line, "expected on or off, found " + Quoted(w[1]));
  }
}
}  // namespace

std::optional<ScriptCommand> ParseScriptLine(const std::string& line, const std::string& file, int number) {
  const size_t nul = line.find('\0');
  if (nul != std::string::npos)
    throw UserError(file, number, "expected text, found a NUL byte at column " + std::to_string(nul + 1));
  std::vector<std::string> words = SplitWords(line, file, number);
  if (words.empty()) return std::nullopt;
  ScriptCommand c;
  c.verb = words[0];
  c.words.assign(words.begin() + 1, words.end());
  c.line = number;
  const Verb* verb = FindVerb(c.verb);
  if (verb == nullptr) {
    std::string verbs;
    for (const Verb& v : kVerbs) verbs += (verbs.empty() ? "" : ", ") + std::string(v.name);
    throw UserError(file, number, "unknown command " + Quoted(c.verb) + "; expected one of " + verbs);
  }
  if (c.words.size() < verb->min_words || c.words.size() > verb->max_words)
    throw UserError(file, number, std::string("expected ") + verb->usage);
  Validate(c, file);
  return c;
}

Script ParseScript(const std::string& text, const std::string& file) {
  Script script;
  script.file = file;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    if (std::optional<ScriptCommand> c = ParseScriptLine(line, file, ++number)) script.commands.push_back(std::move(*c));
  }
  return script;
}

Script ReadScriptFile(const std::string& path) { return ParseScript(ReadTextFile(path, "script"), path); }

namespace {
bool ActsOnAGauge(const ScriptCommand& c) { return c.verb == "click" || c.verb == "hold" || c.verb == "service"; }
}  // namespace

void CheckPlacedGauges(Host& host, const Script& script) {
  std::set<std::string> placed;  // by the script itself, before the command
  for (const ScriptCommand& c : script.commands) {
    if (c.verb == "place") placed.insert(c.words[0]);
    if (ActsOnAGauge(c) && host.Find(c.words[0]) == nullptr && placed.count(c.words[0]) == 0)
      throw UserError(script.file, c.line, "expected a placed gauge, found " + Quoted(c.words[0]));
  }
}

Script WithPlacedGaugesOnly(Host& host, const Script& script, std::vector<std::string>& left_out) {
  Script kept{script.file, {}};
  for (const ScriptCommand& c : script.commands) {
    if (!ActsOnAGauge(c) || host.Find(c.words[0]) != nullptr) {
      kept.commands.push_back(c);
    } else if (std::find(left_out.begin(), left_out.end(), c.words[0]) == left_out.end()) {
      left_out.push_back(c.words[0]);
    }
  }
  return kept;
}

ScriptRunner::ScriptRunner(Host& host, std::ostream& dumps, Account* account, const ScriptHooks* hooks)
    : host_(host), dumps_(dumps), account_(account), hooks_(hooks) {
  if (account != nullptr) account_listening_ = host.SubscribeCycleEnd([account](Host& h) { account->Observe(h); });
}

void ScriptRunner::Finish() {
  if (account_ != nullptr) account_->EndPhase(host_);
}

void ScriptRunner::Execute(const ScriptCommand& c, const std::string& file) {
  Host& host = host_;
  const std::vector<std::string>& w = c.words;
  const int placement =
      c.verb == "kill" && w.size() > 1 ? static_cast<int>(WholeNumber(w[1], 0, 100000, c, file, "n")) : 0;
  if ((ActsOnAGauge(c) || c.verb == "kill") && host.Find(w[0], placement) == nullptr)
    throw UserError(file, c.line, "expected a placed gauge, found " + Quoted(w[0]));
  if (const FlightControl* f = FindFlightControl(c.verb)) {
    ApplyFlightControl(host.sim(), *f, c, file);
  } else if (c.verb == "set") {
    host.sim().vars.Pin(Token(w[0], c, file), VariableValue(w[1], c, file));
  } else if (c.verb == "unset") {
    host.sim().vars.Unpin(Token(w[0], c, file));
  } else if (c.verb == "update") {
    host.Run(w.empty() ? 1 : static_cast<int>(WholeNumber(w[0], 0, 100000000, c, file, "cycles")));
  } else if (c.verb == "click" || c.verb == "hold") {
    const int x = static_cast<int>(WholeNumber(w[1], -100000, 100000, c, file, "x"));
    const int y = static_cast<int>(WholeNumber(w[2], -100000, 100000, c, file, "y"));
    Placement& p = *host.Find(w[0]);
    const bool hit = c.verb == "click"
                         ? host.Click(p, x, y) != nullptr
                         : host.Hold(p, x, y, static_cast<int>(WholeNumber(w[3], 0, 100000000, c, file, "n"))) != nullptr;
    if (!hit) std::cerr << file << ":" << c.line << ": warning: no control of " << w[0] << " at " << x << "," << y << "\n";
  } else if (c.verb == "service") {
    host.Service(w[0], static_cast<int32_t>(WholeNumber(w[1], INT32_MIN, INT32_MAX, c, file, "code")));
  } else if (c.verb == "model") {
    SetAircraftTarget(host.sim().aircraft, w[0], Decimal(w[1], c, file));
  } else if (c.verb == "event") {
    // The crew's own controls of the simulator: carried out, not logged as
    // sent by the panel.
    const auto id = static_cast<uint32_t>(WholeNumber(w[0], 0, 0xFFFFFFFFll, c, file, "id"));
    const auto value =
        w.size() > 1 ? static_cast<uint32_t>(WholeNumber(w[1], 0, 0xFFFFFFFFll, c, file, "value")) : 0u;
    ApplyEvent(host.sim(), id, value);
  } else if (c.verb == "sound-fail") {
    host.sound().FailNextPlays(static_cast<int>(WholeNumber(w[0], 0, 1000000, c, file, "n")));
  } else if (c.verb == "note") {
    if (account_ != nullptr) account_->Note(w[0]);
  } else if (c.verb == "phase") {
    if (account_ != nullptr) account_->BeginPhase(host, w[0]);
  } else if (c.verb == "link") {
    const auto [block, field] = LinkTarget(c, file);
    const std::string error = WriteLinkField(*block, *field, w[2]);
    if (!error.empty()) throw UserError(file, c.line, error);
    dumper_.NoteLink(*block);
  } else if (c.verb == "link-bytes") {
    const auto [block, field] = LinkField(c, file);
    const std::string error = WriteLinkFieldBytes(*block, *field, FieldBytes(w[2], c, file));
    if (!error.empty()) throw UserError(file, c.line, error);
    dumper_.NoteLink(*block);
  } else if (c.verb == "place") {
    if (FindGauge(host.linkage(), w[0]) == nullptr)
      throw UserError(file, c.line, "expected a gauge of the module, found \"" + w[0] + "\"");
    const int x = static_cast<int>(WholeNumber(w[1], -100000, 100000, c, file, "x"));
    const int y = static_cast<int>(WholeNumber(w[2], -100000, 100000, c, file, "y"));
    const Placement* first = host.Find(w[0]);
    const std::string window = first != nullptr ? first->window : "Main";
    const std::string window_id = first != nullptr ? first->window_id : window;
    host.Place(w[0], x, y, w.size() > 3 ? std::optional<std::string>(w[3]) : std::nullopt, window).window_id =
        window_id;
  } else if (c.verb == "kill") {
    host.Kill(*host.Find(w[0], placement));
  } else if (c.verb == "snapshot") {
    if (hooks_ != nullptr && hooks_->snapshot) hooks_->snapshot(host, w[0]);
  } else if (c.verb == "failure") {
    const auto key = static_cast<uint32_t>(WholeNumber(w[0], 1, 0xFFFFFFFFll, c, file, "a failure key"));
    if (hooks_ != nullptr && hooks_->failure) hooks_->failure(key, w[1] == "on");
  } else if (c.verb == "dump") {
    // Link fields are the companion's bytes: anything that is not UTF-8 is
    // replaced rather than breaking the line.
    // A dump that cannot be written is the system's failure, not the script's.
    if (w.empty()) {
      dumper_.Write(host, dumps_);
      dumps_.flush();
      if (!dumps_) throw std::runtime_error(file + ":" + std::to_string(c.line) + ": cannot write the dump");
    } else {
      // Written whole under its name, or not at all (whole_file.h).
      WholeFile out(w[0]);
      if (!out.ok()) throw UserError(file, c.line, "cannot write the dump file " + Quoted(w[0]) + ": " + out.error());
      dumper_.Write(host, out.out());
      if (!out.Commit())
        throw std::runtime_error(file + ":" + std::to_string(c.line) + ": cannot write the dump file " +
                                 Quoted(w[0]) + ": " + out.error());
    }
  }
}

void RunScript(Host& host, const Script& script, std::ostream& dumps, Account* account,
               const ScriptHooks* hooks) {
  CheckPlacedGauges(host, script);
  ScriptRunner runner(host, dumps, account, hooks);
  for (const ScriptCommand& c : script.commands) runner.Execute(c, script.file);
  runner.Finish();
}
