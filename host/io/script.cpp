/*
 * Turns script text into checked commands and carries them out against a Host, one update cycle at
 * a time. ParseScriptLine splits a line, looks its verb up in kVerbs and calls that row's work
 * function without a runner, which checks the words; Begin later calls the same function with a
 * runner, which acts. An update or hold only sets cycles_left_, which Cycle then uses up, and End
 * closes the command. Step goes through a script given by Start, while Execute does one command
 * whole; both share the same cycle and hold state. RunScript shows the full order: check the
 * gauges, Start, Step until false, Finish.
 */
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
// Cuts a line into words at blanks. Quoted text is one word, may hold blanks and '#', and may be
// empty; there is no escape, so it cannot hold a quote itself. For example, note "a # b" # c gives
// the two words note and a # b.
std::vector<std::string> SplitWords(const std::string& line, const std::string& file, int number) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // The '\r' is skipped as a blank because getline takes off only the '\n', so a file with CRLF
    // line ends reads the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) throw UserError(file, number, "expected a closing quote");
      words.push_back(line.substr(i + 1, end - i - 1));
      // No blank is needed after a closing quote: "a"b gives the two words a and b.
      i = end + 1;
    } else {
      // Inside an unquoted word a quote is an ordinary character, so ab"c d" gives ab"c and d". A
      // '#' does end the word, and the next pass of the outer loop then stops at it.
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

// Puts the global WholeNumber's empty result into a UserError at the command's line; `what`
// completes the sentence "expected ...". The range is the caller's, so a value that passes can be
// cast to the type the range was chosen for.
long long WholeNumber(const std::string& word, long long min, long long max, const ScriptCommand& c,
                      const std::string& file, const char* what) {
  const std::optional<long long> v = ::WholeNumber(word, min, max);
  if (!v) throw UserError(file, c.line, std::string("expected ") + what + ", found " + Quoted(word));
  return *v;
}

// "inf" and "nan" stand for themselves; a number too large for a double is a
// mistake, not infinity.
double Decimal(const std::string& word, const ScriptCommand& c, const std::string& file) {
  // strtod sets errno on an error but does not clear it on success, so an old ERANGE would make a
  // plain "inf" look like an overflow below.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  // The whole word must be used up: "12x" stops at the x and is refused. An empty word needs its
  // own test, since there the end equals the start.
  if (word.empty() || end != word.c_str() + word.size()) throw UserError(file, c.line, "expected a number, found " + Quoted(word));
  // ERANGE alone is not enough, because strtod may report it for a number too small as well. So
  // 1e999 is refused, while 1e-400 passes as zero or nearly zero.
  if (errno == ERANGE && std::isinf(v))
    throw UserError(file, c.line, "expected a number within the range of a double (about 1.8e308), found " + Quoted(word));
  return v;
}

// Decimal, or 0x... stored as a 32-bit integer (BCD words).
double VariableValue(const std::string& word, const ScriptCommand& c, const std::string& file) {
  // A bare "0x" is too short for this branch and goes to Decimal, which stops at the x and refuses
  // it.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(word.c_str() + 2, &end, 16);
    if (end != word.c_str() + word.size() || errno != 0 || v > 0xFFFFFFFFull)
      throw UserError(file, c.line, "expected a 32-bit hexadecimal value, found " + Quoted(word));
    // The bits are read as signed before they become a double: 0x2992 gives 10642, but 0xFFFFFFFF
    // gives -1 and not 4294967295.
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
  // Indexing words[0] and words[1] relies on the three words that kVerbs demands of link and
  // link-bytes. Both pointers returned are non-null, as a failed search throws; the message for a
  // field lists the block's keys.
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
  // This runs in the parse as well, so a value that does not fit stops the script before its first
  // command is carried out.
  const auto target = LinkField(c, file);
  const std::string problem = CheckLinkValue(*target.second, c.words[2]);
  if (!problem.empty()) throw UserError(file, c.line, "expected a shorter value: " + problem);
  return target;
}

// A field's bytes as hexadecimal digits, two a byte, at most the field's 10
// bytes ("52616E67653D" is "Range="); the rest of the field is zeros.
std::string FieldBytes(const std::string& word, const ScriptCommand& c, const std::string& file) {
  // Gives -1 for a character that is no hexadecimal digit, which is why the check below asks for 0
  // or more.
  auto digit = [](char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  // The even length lets the last loop read word[i + 1] without a test. An empty word passes and
  // gives no bytes.
  bool hex = word.size() % 2 == 0 && word.size() <= 2 * kLinkFieldSize;
  for (char ch : word) hex = hex && digit(ch) >= 0;
  if (!hex) {
    throw UserError(file, c.line, "expected at most " + std::to_string(kLinkFieldSize) +
                                      " bytes as pairs of hexadecimal digits, found " + Quoted(word));
  }
  std::string bytes;
  // Two digits make one byte: "52" is 5 * 16 + 2 = 82, the letter R.
  for (size_t i = 0; i < word.size(); i += 2) bytes += static_cast<char>(digit(word[i]) * 16 + digit(word[i + 1]));
  return bytes;
}

// The pilot's controls: each verb's travel and what it sets.
struct FlightControl {
  const char* verb;
  // Both ends are allowed values.
  double low, high;
  const char* what;
};
// A verb belongs both here and in kVerbs with Fly as its work: Fly uses the row it finds here
// without testing for null.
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

// The engine of a thrust command (-1 for all four) and the control's value.
std::pair<int, double> FlightControlValue(const FlightControl& f, const ScriptCommand& c, const std::string& file) {
  int engine = -1;
  // The script counts engines from 1 and the model from 0, so "2" becomes 1. The other verbs have
  // no engine word and leave -1, which Fly does not pass on for them.
  if (c.verb == "thrust" && c.words[0] != "all")
    engine = static_cast<int>(WholeNumber(c.words[0], 1, 4, c, file, "an engine (1 to 4) or all")) - 1;
  // The value is the last word both for thrust, which has two words, and for the verbs that have
  // one.
  const std::string& word = c.words.back();
  const double v = Decimal(word, c, file);
  // Written as "not within" rather than "below or above" because Decimal lets "nan" through:
  // comparisons with it are false, so this form refuses it.
  if (!(v >= f.low && v <= f.high)) throw UserError(file, c.line, std::string("expected ") + f.what + ", found " + Quoted(word));
  return {engine, v};
}

// A placement the command names (the first, or the n-th).
Placement& PlacedGauge(Host& host, const ScriptCommand& c, const std::string& file, int index = 0) {
  // Needs a host, so the work functions call it only once they have a runner. It is asked again at
  // run time, even after CheckPlacedGauges, since a kill may have taken the gauge away in the
  // meantime.
  Placement* p = host.Find(c.words[0], index);
  if (p == nullptr) throw UserError(file, c.line, "expected a placed gauge, found " + Quoted(c.words[0]));
  return *p;
}

// A click that hits nothing is no error: the warning goes to the standard error stream and the
// script carries on.
void WarnNoControl(const ScriptCommand& c, const std::string& file, int x, int y) {
  std::cerr << file << ":" << c.line << ": warning: no control of " << c.words[0] << " at " << x << "," << y << "\n";
}
}  // namespace

// Each verb reads its words (throwing UserError for a word that does not
// fit) and, given a runner, carries the command out: without one it only
// checks the words, as the parser does for every line.
struct ScriptRunner::Verbs {
  using Work = void (*)(ScriptRunner* runner, const ScriptCommand& c, const std::string& file);

  static void Set(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    const uint32_t token = Token(c.words[0], c, file);
    const double value = VariableValue(c.words[1], c, file);
    if (r != nullptr) r->host_.sim().vars.Pin(token, value);
  }
  static void Unset(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    const uint32_t token = Token(c.words[0], c, file);
    if (r != nullptr) r->host_.sim().vars.Unpin(token);
  }
  static void Update(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    const long long cycles = c.words.empty() ? 1 : WholeNumber(c.words[0], 0, 100000000, c, file, "a number of cycles");
    // Only the count is set here; Step or Execute runs the cycles. "update 0" is allowed and takes
    // none.
    if (r != nullptr) r->cycles_left_ = cycles;
  }
  static void Click(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    const int x = static_cast<int>(WholeNumber(c.words[1], -100000, 100000, c, file, "a gauge pixel x"));
    const int y = static_cast<int>(WholeNumber(c.words[2], -100000, 100000, c, file, "a gauge pixel y"));
    if (r == nullptr) return;
    if (r->host_.Click(PlacedGauge(r->host_, c, file), x, y) == nullptr) WarnNoControl(c, file, x, y);
  }
  // The press now; the rectangle repeats (if it does) in the cycles that follow.
  static void Hold(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    const int x = static_cast<int>(WholeNumber(c.words[1], -100000, 100000, c, file, "a gauge pixel x"));
    const int y = static_cast<int>(WholeNumber(c.words[2], -100000, 100000, c, file, "a gauge pixel y"));
    const long long cycles = WholeNumber(c.words[3], 0, 100000000, c, file, "a number of cycles");
    if (r == nullptr) return;
    Placement& p = PlacedGauge(r->host_, c, file);
    if (const MouseRect* rect = r->host_.Click(p, x, y)) {
      // The placement is kept by its id and not its address, so Cycle can look it up afresh and
      // find out that it has gone.
      r->held_ = Held{p.id, rect, x, y};
      if (r->hooks_ != nullptr && r->hooks_->hold_fired) r->hooks_->hold_fired(p, x, y);
    } else {
      WarnNoControl(c, file, x, y);
    }
    // Set even when the press hit no control, so the commands after the hold come at the same
    // cycle either way.
    r->cycles_left_ = cycles;
  }
  static void Service(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    const auto code = static_cast<int32_t>(WholeNumber(c.words[1], INT32_MIN, INT32_MAX, c, file, "a service code"));
    if (r == nullptr) return;
    // Called for its check alone: it throws when the gauge has no placement. The service itself
    // goes out by name.
    PlacedGauge(r->host_, c, file);
    r->host_.Service(c.words[0], code);
  }
  static void Model(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    const std::vector<std::string> names = AircraftTargetNames();
    if (std::find(names.begin(), names.end(), c.words[0]) == names.end()) {
      std::string list;
      for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
      throw UserError(file, c.line, "expected a model setting (" + list + "), found " + Quoted(c.words[0]));
    }
    const double value = Decimal(c.words[1], c, file);
    if (r != nullptr) SetAircraftTarget(r->host_.sim().aircraft, c.words[0], value);
  }
  // The crew's own controls of the simulator: carried out, not logged as
  // sent by the panel.
  static void Event(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    const auto id = static_cast<uint32_t>(WholeNumber(c.words[0], 0, 0xFFFFFFFFll, c, file, "an event id"));
    const auto value =
        c.words.size() > 1 ? static_cast<uint32_t>(WholeNumber(c.words[1], 0, 0xFFFFFFFFll, c, file, "an event value")) : 0u;
    if (r != nullptr) ApplyEvent(r->host_.sim(), id, value);
  }
  static void SoundFail(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    const int plays = static_cast<int>(WholeNumber(c.words[0], 0, 1000000, c, file, "a number of plays"));
    if (r != nullptr) r->host_.sound().FailNextPlays(plays);
  }
  static void Phase(ScriptRunner* r, const ScriptCommand& c, const std::string&) {
    if (r == nullptr) return;
    // Kept even without an account, because phase() reports it.
    r->phase_ = c.words[0];
    if (r->account_ != nullptr) r->account_->BeginPhase(r->host_, c.words[0]);
  }
  static void Note(ScriptRunner* r, const ScriptCommand& c, const std::string&) {
    if (r != nullptr && r->account_ != nullptr) r->account_->Note(c.words[0]);
  }
  static void Link(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    const auto [block, field] = LinkTarget(c, file);
    if (r == nullptr) return;
    const std::string error = WriteLinkField(*block, *field, c.words[2]);
    if (!error.empty()) throw UserError(file, c.line, error);
    // Reached only when the write succeeded, so a refused value does not mark the block for the
    // dump.
    r->dumper_.NoteLink(*block);
  }
  static void LinkBytes(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    const auto [block, field] = LinkField(c, file);
    const std::string bytes = FieldBytes(c.words[2], c, file);
    if (r == nullptr) return;
    const std::string error = WriteLinkFieldBytes(*block, *field, bytes);
    if (!error.empty()) throw UserError(file, c.line, error);
    r->dumper_.NoteLink(*block);
  }
  static void Snapshot(ScriptRunner* r, const ScriptCommand& c, const std::string&) {
    // Each hook is tested by itself, as calling an empty std::function throws. The same goes for
    // the other hooks.
    if (r != nullptr && r->hooks_ != nullptr && r->hooks_->snapshot) r->hooks_->snapshot(r->host_, c.words[0]);
  }
  static void Failure(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    const auto key = static_cast<uint32_t>(WholeNumber(c.words[0], 1, 0xFFFFFFFFll, c, file, "a failure key"));
    if (c.words[1] != "on" && c.words[1] != "off")
      throw UserError(file, c.line, "expected on or off, found " + Quoted(c.words[1]));
    if (r != nullptr && r->hooks_ != nullptr && r->hooks_->failure) r->hooks_->failure(key, c.words[1] == "on");
  }
  // Link fields are the companion's bytes: anything that is not UTF-8 is
  // replaced rather than breaking the line. A dump that cannot be written is
  // the system's failure, not the script's.
  static void Dump(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    if (r == nullptr) return;
    if (c.words.empty()) {
      r->dumper_.Write(r->host_, r->dumps_);
      // Flushed before the test, because a failed write of buffered output may show only when the
      // buffer goes out.
      r->dumps_.flush();
      if (!r->dumps_) throw std::runtime_error(file + ":" + std::to_string(c.line) + ": cannot write the dump");
      return;
    }
    // Written whole under its name, or not at all (whole_file.h).
    WholeFile out(c.words[0]);
    // A file that cannot be opened is put down to the name in the script, a UserError; a failure
    // at Commit is a runtime_error.
    if (!out.ok())
      throw UserError(file, c.line, "cannot write the dump file " + Quoted(c.words[0]) + ": " + out.error());
    r->dumper_.Write(r->host_, out.out());
    if (!out.Commit())
      throw std::runtime_error(file + ":" + std::to_string(c.line) + ": cannot write the dump file " +
                               Quoted(c.words[0]) + ": " + out.error());
  }
  // In the window of the gauge's first placement.
  static void Place(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    const int x = static_cast<int>(WholeNumber(c.words[1], -100000, 100000, c, file, "a panel x"));
    const int y = static_cast<int>(WholeNumber(c.words[2], -100000, 100000, c, file, "a panel y"));
    if (r == nullptr) return;
    Host& host = r->host_;
    // Tested at run time, since the parser has no host to ask for the module's gauges.
    if (FindGauge(host.linkage(), c.words[0]) == nullptr)
      throw UserError(file, c.line, "expected a gauge of the module, found \"" + c.words[0] + "\"");
    // The gauge need not be placed yet: without a first placement the copy goes to the window
    // "Main", whose name then serves as the id too.
    const Placement* first = host.Find(c.words[0]);
    const std::string window = first != nullptr ? first->window : "Main";
    const std::string window_id = first != nullptr ? first->window_id : window;
    // Place takes the window's name only, so the id is set on the placement it returns. Without a
    // fourth word the parameters are absent, which differs from a quoted empty text.
    host.Place(c.words[0], x, y, c.words.size() > 3 ? std::optional<std::string>(c.words[3]) : std::nullopt, window)
        .window_id = window_id;
  }
  // The pilot's controls of the flying model.
  static void Fly(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    const FlightControl& f = *FindFlightControl(c.verb);
    const auto [engine, v] = FlightControlValue(f, c, file);
    if (r == nullptr) return;
    Sim& sim = r->host_.sim();
    const std::string verb = f.verb;
    if (verb == "thrust") SetThrustLever(sim, engine, v);
    else if (verb == "pitch") SetPitchTarget(sim.aircraft, v);
    else if (verb == "bank") SetBankTarget(sim.aircraft, v);
    else if (verb == "trim") SetPitchTrim(sim, v);
    else SetWheelBrakes(sim.aircraft, v);
  }
  static void Kill(ScriptRunner* r, const ScriptCommand& c, const std::string& file) {
    // Placements count from 0, unlike the engines of thrust: "kill Baro 1" takes the second one,
    // and a number with no placement throws.
    const int index =
        c.words.size() > 1 ? static_cast<int>(WholeNumber(c.words[1], 0, 100000, c, file, "a placement number")) : 0;
    if (r != nullptr) r->host_.Kill(PlacedGauge(r->host_, c, file, index));
  }
};

namespace {
// A row of the command table. The word counts leave out the verb and include both ends; they are
// checked before the work runs, which is why the work functions index c.words freely.
struct Verb {
  const char* name;
  size_t min_words;
  size_t max_words;
  const char* usage;
  ScriptRunner::Verbs::Work work;
  // Not set for place, whose gauge may have no placement yet, nor for kill, which finds out only
  // when it runs.
  bool on_gauge = false;  // its first word names a gauge the panel must place
};

const Verb kVerbs[] = {
    {"set", 2, 2, "set TOKEN VALUE", ScriptRunner::Verbs::Set},
    {"unset", 1, 1, "unset TOKEN", ScriptRunner::Verbs::Unset},
    {"update", 0, 1, "update [N]", ScriptRunner::Verbs::Update},
    {"click", 3, 3, "click GAUGE X Y", ScriptRunner::Verbs::Click, true},
    {"hold", 4, 4, "hold GAUGE X Y N", ScriptRunner::Verbs::Hold, true},
    {"service", 2, 2, "service GAUGE CODE", ScriptRunner::Verbs::Service, true},
    {"model", 2, 2, "model KEY VALUE", ScriptRunner::Verbs::Model},
    {"event", 1, 2, "event ID [VALUE]", ScriptRunner::Verbs::Event},
    {"sound-fail", 1, 1, "sound-fail N", ScriptRunner::Verbs::SoundFail},
    {"phase", 1, 1, "phase \"NAME\"", ScriptRunner::Verbs::Phase},
    {"note", 1, 1, "note \"TEXT\"", ScriptRunner::Verbs::Note},
    {"link", 3, 3, "link BLOCK FIELD VALUE", ScriptRunner::Verbs::Link},
    {"snapshot", 1, 1, "snapshot \"CAPTION\"", ScriptRunner::Verbs::Snapshot},
    {"failure", 2, 2, "failure KEY on|off", ScriptRunner::Verbs::Failure},
    {"dump", 0, 1, "dump [FILE]", ScriptRunner::Verbs::Dump},
    {"place", 3, 4, "place GAUGE X Y [\"PARAMETERS\"]", ScriptRunner::Verbs::Place},
    {"kill", 1, 2, "kill GAUGE [N]", ScriptRunner::Verbs::Kill},
    {"link-bytes", 3, 3, "link-bytes BLOCK FIELD HEX", ScriptRunner::Verbs::LinkBytes},
    // The pilot's controls of the flying model.
    {"thrust", 2, 2, "thrust 1|2|3|4|all POSITION", ScriptRunner::Verbs::Fly},
    {"pitch", 1, 1, "pitch DEGREES", ScriptRunner::Verbs::Fly},
    {"bank", 1, 1, "bank DEGREES", ScriptRunner::Verbs::Fly},
    {"trim", 1, 1, "trim VALUE", ScriptRunner::Verbs::Fly},
    {"brakes", 1, 1, "brakes PRESSURE", ScriptRunner::Verbs::Fly},
};

const Verb* FindVerb(const std::string& name) {
  for (const Verb& v : kVerbs) {
    if (name == v.name) return &v;
  }
  return nullptr;
}

std::string VerbNames() {
  std::string verbs;
  for (const Verb& v : kVerbs) verbs += (verbs.empty() ? "" : ", ") + std::string(v.name);
  return verbs;
}
}  // namespace

std::optional<ScriptCommand> ParseScriptLine(const std::string& line, const std::string& file, int number) {
  // Looked for before the split because strtod and the like stop at a NUL, and would take a word
  // for shorter than it is. The column counts from 1, hence the + 1.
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
  if (verb == nullptr)
    throw UserError(file, number, "unknown command " + Quoted(c.verb) + "; expected one of " + VerbNames());
  // "click Baro 10" has two words where three are needed, and is answered with the verb's usage
  // text.
  if (c.words.size() < verb->min_words || c.words.size() > verb->max_words)
    throw UserError(file, number, std::string("expected ") + verb->usage);
  // The null runner makes this a check only: nothing is carried out, and a word that does not fit
  // throws here.
  verb->work(nullptr, c, file);
  return c;
}

Script ParseScript(const std::string& text, const std::string& file) {
  Script script;
  script.file = file;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // The number goes up for blank and comment lines too, so messages name the line as an editor
    // counts it. The first bad line throws and no part of the script is returned.
    if (std::optional<ScriptCommand> c = ParseScriptLine(line, file, ++number)) script.commands.push_back(std::move(*c));
  }
  return script;
}

Script ReadScriptFile(const std::string& path) { return ParseScript(ReadTextFile(path, "script"), path); }

namespace {
bool ActsOnAGauge(const ScriptCommand& c) {
  const Verb* verb = FindVerb(c.verb);
  return verb != nullptr && verb->on_gauge;
}
}  // namespace

bool TakesCycles(const Script& script) {
  return std::any_of(script.commands.begin(), script.commands.end(), [](const ScriptCommand& c) {
    // The words were checked by the parser, so a plain strtoll will do. An update without a word
    // is one cycle; "update 0" and a hold of 0 cycles do not count.
    if (c.verb == "update") return c.words.empty() || std::strtoll(c.words[0].c_str(), nullptr, 10) > 0;
    return c.verb == "hold" && std::strtoll(c.words[3].c_str(), nullptr, 10) > 0;
  });
}

// Goes through the commands in order, so a place counts only for what follows it. Kills are not
// followed: a click after one passes here and throws when it is carried out.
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
    // Commands that name no gauge in this sense, place and kill among them, are kept as they are.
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
  // The callback holds the account's address, so the account must outlive the runner, whose member
  // keeps the subscription.
  if (account != nullptr) account_listening_ = host.SubscribeCycleEnd([account](Host& h) { account->Observe(h); });
}

// The runner does not do this by itself when it is destroyed; whoever steps a script calls it at
// the end, as RunScript does.
void ScriptRunner::Finish() {
  if (account_ != nullptr) account_->EndPhase(host_);
}

void ScriptRunner::Begin(const ScriptCommand& c, const std::string& file) {
  // Looked up again because a command can also be built without the parser.
  const Verb* verb = FindVerb(c.verb);
  if (verb == nullptr)
    throw UserError(file, c.line, "unknown command " + Quoted(c.verb) + "; expected one of " + VerbNames());
  // Set before the work, so line() names the right command even when the work throws.
  line_ = c.line;
  // Cleared before the work and not after, since Update and Hold set these very fields.
  held_.reset();
  cycles_left_ = 0;
  if (hooks_ != nullptr && hooks_->before_command) hooks_->before_command(c);
  verb->work(this, c, file);
}

// Called only with cycles_left_ above 0. The order is the held rectangle's firing, then the
// caller's hook, then the host's cycle, so that cycle already sees what both did.
void ScriptRunner::Cycle(const std::function<void()>& before_cycle) {
  --cycles_left_;
  // The count is 1 in the first cycle after the press and goes up in each cycle of the hold,
  // whether or not the rectangle fires.
  if (held_ && FiresWhileHeld(*held_->rect, ++held_->cycles)) {
    // Null once the placement has left the panel: nothing fires any more, but the hold's remaining
    // cycles still run.
    if (Placement* p = host_.FindPlaced(held_->placement)) {
      if (hooks_ != nullptr && hooks_->hold_fired) hooks_->hold_fired(*p, held_->x, held_->y);
      host_.FireAgain(*p, *held_->rect, held_->x, held_->y);
    }
  }
  if (before_cycle) before_cycle();
  host_.RunCycle();
}

bool ScriptRunner::End(const ScriptCommand& c) {
  held_.reset();
  cycles_left_ = 0;
  // Goes on when nobody watches; only a watcher's false stops the script.
  return hooks_ == nullptr || !hooks_->after_command || hooks_->after_command(c);
}

void ScriptRunner::Execute(const ScriptCommand& c, const std::string& file) {
  // Begin resets the cycle state that Step uses too, so an Execute between two steps of an update
  // drops the rest of that update.
  Begin(c, file);
  while (cycles_left_ > 0) Cycle({});
  // The answer is ignored, as there is no script here to end.
  End(c);
}

void ScriptRunner::Start(const Script& script, bool loop) {
  // Only the address is kept, so the caller's script must outlive the stepping.
  script_ = &script;
  next_ = 0;
  running_ = nullptr;
  loop_ = loop;
  ended_ = false;
  held_.reset();
  cycles_left_ = 0;
}

// With set, update 2 and dump, the first call does the set and one cycle, the second does the
// other cycle, and the third writes the dump, finds the end and returns false. Commands after the
// last cycle are thus carried out by the call that returns false.
bool ScriptRunner::Step(const std::function<void()>& before_cycle) {
  while (cycles_left_ == 0) {
    if (ended_ || script_ == nullptr) return false;
    if (next_ >= script_->commands.size()) {
      // A looping script without a cycle in it would go round for ever
      // within one step.
      if (!loop_ || !TakesCycles(*script_)) {
        ended_ = true;
        return false;
      }
      next_ = 0;
    }
    // Moved on before the command begins, so after a throw the next call continues with the
    // command that follows.
    running_ = &script_->commands[next_++];
    Begin(*running_, script_->file);
    // A command without cycles is done at once and the loop takes the next; one with cycles leaves
    // the loop and is closed after its last cycle.
    if (cycles_left_ == 0 && !End(*running_)) {
      ended_ = true;
      return false;
    }
  }
  Cycle(before_cycle);
  // The watcher's false shows only at the next call, because this one did run a cycle and must say
  // so.
  if (cycles_left_ == 0 && !End(*running_)) ended_ = true;
  return true;
}

void RunScript(Host& host, const Script& script, std::ostream& dumps, Account* account,
               const ScriptHooks* hooks) {
  // Done before the runner exists, so a wrong gauge name is reported before any command has
  // changed the host.
  CheckPlacedGauges(host, script);
  ScriptRunner runner(host, dumps, account, hooks);
  runner.Start(script);
  while (runner.Step()) {
  }
  runner.Finish();
}
