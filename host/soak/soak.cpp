#include "host/soak/soak.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <random>
#include <set>
#include <sstream>

#include "host/devices/link_blocks.h"
#include "host/errors.h"
#include "host/io/panel.h"
#include "host/io/script.h"
#include "host/io/whole_file.h"
#include "host/platform.h"
#include "host/render/render.h"
#include "resources/bitmap_list.h"

namespace fs = std::filesystem;

namespace {
// The E/WD draws message line n at drawing order 14 - n.
constexpr int kEwdFirstMessageOrder = 14;
constexpr int kMessageLines = 5;
// What the E/WD's message lines show instead of the message list: the
// power-up screen and the two checklists, each known by its first line.
const char* const kMessageScreens[] = {"- VELDAN GAUGE -", "TO CHECKLIST", "LDG CHECKLIST"};
// The priority colours of the message list, lowest first (0x00BBGGRR).
constexpr uint32_t kPriorityColours[] = {0x40FF40, 0x00FFFF, 0x3287FF, 0x1E1EFF};
// The electrical master: while it reads 0 the "Page Keys" gauge switches the
// panel lighting off in its turn of the cycle.
constexpr uint32_t kTokenElectricalMaster = 364;

std::string Quoted(const std::string& word) { return "\"" + word + "\""; }

// NaN compares unequal even to itself, so without the second half two copies that both show NaN
// would be reported as different.
bool SameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

std::string Describe(const Placement& p, const ElementView& view) {
  return p.name + " (" + p.window + ") element " + std::to_string(view.order) + " (" + KindName(view.element->kind) +
         ")";
}

// Seventeen significant digits bring a double back exactly when it is read again, so a value
// written into a script replays as the same number. The longest such text has 24 characters, well
// within the buffer.
std::string ValueText(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The rank is the colour's place in kPriorityColours, 0 for the lowest priority to 3 for the
// highest, and -1 for a colour that is not in the table. The loop's bound has to follow the
// table's length.
int PriorityRank(uint32_t colour) {
  for (int i = 0; i < 4; ++i) {
    if (kPriorityColours[i] == colour) return i;
  }
  return -1;
}

// Texts within their windows, pictures that exist, needles the renderer can
// turn to.
std::optional<std::string> CheckElements(const Placement& p) {
  for (const ElementView& view : p.views) {
    const ElementHeader* e = view.element;
    const auto* any = reinterpret_cast<const AnyElement*>(e);
    if (e->kind == ElementKind::StringElement) {
      const StringElement& s = any->string;
      if (s.text == nullptr) return Describe(p, view) + ": no text buffer";
      // Looks at no more than one character past the window, so a text without its closing zero
      // cannot lead the search far off. With a window of 8, a text of 8 passes and a longer one is
      // reported as 9, whatever its real length.
      const size_t length = strnlen(s.text, static_cast<size_t>(s.char_count) + 1);
      if (length > s.char_count) {
        return Describe(p, view) + ": a text of " + std::to_string(length) + " characters in a window of " +
               std::to_string(s.char_count);
      }
      continue;
    }
    if (e->kind == ElementKind::Icon) {
      const Icon& icon = any->icon;
      // A picture count of 0 stands for a single picture, so picture 0 is still valid there.
      const int n = icon.picture_count == 0 ? 1 : static_cast<int>(icon.picture_count);
      if (view.picture < 0 || view.picture >= n) {
        return Describe(p, view) + ": picture " + std::to_string(view.picture) + " of " + std::to_string(n);
      }
      // An icon's pictures have consecutive bitmap numbers from e->bitmap on. The range check
      // above must come first: a negative picture would become a huge number in this cast.
      if (e->bitmap != NO_BITMAP && FindBitmap(e->bitmap + static_cast<uint32_t>(view.picture)) == nullptr) {
        return Describe(p, view) + ": picture " + std::to_string(view.picture) + " is no bitmap of the module";
      }
      continue;
    }
    if (e->kind == ElementKind::Needle) {
      const Needle& needle = any->needle;
      if (needle.host_work[0] != 0 && !std::isfinite(needle.host_angle)) {
        return Describe(p, view) + ": the needle's angle became " + ValueText(needle.host_angle) + " (value " +
               ValueText(view.value) + ")";
      }
    }
  }
  return std::nullopt;
}

// The message list as the E/WD shows it: no text on two lines, no gap, the
// priorities in order from the top.
std::optional<std::string> CheckMessageLines(const Placement& p) {
  // Drawing order 14 is read below, so a placement with 14 elements or fewer has no message list
  // to check.
  if (p.views.size() <= static_cast<size_t>(kEwdFirstMessageOrder)) return std::nullopt;
  const StringElement* lines[kMessageLines];
  for (int n = 0; n < kMessageLines; ++n) {
    const ElementHeader* e = p.views[static_cast<size_t>(kEwdFirstMessageOrder - n)].element;
    if (e->kind != ElementKind::StringElement) return std::nullopt;
    lines[n] = reinterpret_cast<const StringElement*>(e);
  }
  // The first line alone decides whether another screen occupies the message area; if so, none of
  // the list's rules apply to it.
  const std::string first = lines[0]->text;
  for (const char* screen : kMessageScreens) {
    if (first == screen) return std::nullopt;
  }
  bool ended = false;
  // Starts one above the highest rank, so the first line may have any priority. From there ranks
  // may repeat or fall: 3, 1, 1, 0 passes, while 1 followed by 3 fails at the second line.
  int rank_above = 4;
  for (int n = 0; n < kMessageLines; ++n) {
    const std::string text = lines[n]->text;
    const std::string where = "E/WD (" + p.window + ") message line " + std::to_string(n);
    if (text.empty()) {
      // Empty lines are allowed at the end of the list. Only a text that follows one is a gap, so
      // the fault is reported at that later text.
      ended = true;
      continue;
    }
    if (ended) return where + " shows \"" + text + "\" below an empty line";
    for (int m = 0; m < n; ++m) {
      if (text == lines[m]->text) return where + " shows \"" + text + "\" again (line " + std::to_string(m) + ")";
    }
    const int rank = PriorityRank(lines[n]->colour);
    if (rank < 0) return where + " shows \"" + text + "\" in " + ColourText(lines[n]->colour) + ", no priority's colour";
    if (rank > rank_above) return where + " shows \"" + text + "\" above its priority (below a lower one)";
    rank_above = rank;
  }
  return std::nullopt;
}

// The host variables an element's slots read, as the host filled them for
// this copy in this cycle.
std::vector<const SimVar*> ElementSlots(const ElementHeader* element) {
  std::vector<const SimVar*> slots;
  ForEachSlot(element, [&](const SimVar& slot) { slots.push_back(&slot); });
  return slots;
}

// True when the host handed the two copies of an element different values:
// an event sent between the copies' turns in the cycle takes effect at once,
// so the later copy reads the new value, as it would in the simulator.
bool ReadDifferentValues(const ElementHeader* a, const ElementHeader* b) {
  const std::vector<const SimVar*> sa = ElementSlots(a), sb = ElementSlots(b);
  // Slots are paired by position and only count when both read the same token. The bound on both
  // lengths covers elements of different kinds, whose lists may differ in size.
  for (size_t i = 0; i < sa.size() && i < sb.size(); ++i) {
    if (sa[i]->token == sb[i]->token && !SameValue(sa[i]->value, sb[i]->value)) return true;
  }
  return false;
}

// What happened between the turns of two copies in the same cycle and shows
// in the later copy as the simulator would show it.
struct BetweenCopies {
  // The panel lighting went out in the cycle: a "Page Keys" placement ran
  // between the copies and cut it off (the electrical master reads 0), so an
  // element lit in the earlier copy is dark in the later one.
  bool lighting_cut = false;
};

// Two copies of one gauge show the same in the same cycle.
std::optional<std::string> CheckCopy(const Placement& first, const Placement& copy, int index,
                                     const BetweenCopies& between) {
  // The elements are paired by index below, so both copies must have the same number of them.
  if (first.views.size() != copy.views.size()) return first.name + ": copies with different elements";
  for (size_t i = 0; i < first.views.size(); ++i) {
    const ElementView& a = first.views[i];
    const ElementView& b = copy.views[i];
    // Different input explains different output, so the whole element is left out of the
    // comparison, its flags and text included.
    if (ReadDifferentValues(a.element, b.element)) continue;
    const std::string where = first.name + " copy " + std::to_string(index) + " element " + std::to_string(i) + " ";
    // Holds the flags that must agree. When the lighting was cut between the copies, lit in the
    // first and dark in the later one is accepted by dropping DRAW_LIT; dark in the first and lit
    // in the later one is still reported.
    uint32_t shown = DRAW_HIDDEN | DRAW_LIT;
    if (between.lighting_cut && (a.element->flags & DRAW_LIT) != 0 && (b.element->flags & DRAW_LIT) == 0)
      shown = DRAW_HIDDEN;
    if ((a.element->flags & shown) != (b.element->flags & shown)) {
      if ((a.element->flags & DRAW_HIDDEN) != (b.element->flags & DRAW_HIDDEN))
        return where + (((b.element->flags & DRAW_HIDDEN) != 0) ? "is hidden" : "is shown") +
               ", the first copy's is not";
      return where + (((b.element->flags & DRAW_LIT) != 0) ? "is lit" : "is dark") + ", the first copy's is not";
    }
    if (!SameValue(a.value, b.value) || !SameValue(a.value_y, b.value_y) || !SameValue(a.value_r, b.value_r) ||
        a.picture != b.picture) {
      return where + "has value " + ValueText(b.value) + " (picture " + std::to_string(b.picture) +
             "), the first copy " + ValueText(a.value) + " (picture " + std::to_string(a.picture) + ")";
    }
    if (a.element->kind == ElementKind::StringElement) {
      const auto& sa = *reinterpret_cast<const StringElement*>(a.element);
      const auto& sb = *reinterpret_cast<const StringElement*>(b.element);
      if (std::strcmp(sa.text, sb.text) != 0) {
        return where + "shows \"" + sb.text + "\", the first copy \"" + sa.text + "\"";
      }
      if (sa.colour != sb.colour) return where + "is coloured " + ColourText(sb.colour) + ", the first copy " + ColourText(sa.colour);
    }
  }
  return std::nullopt;
}
}  // namespace

// ---- the checks --------------------------------------------------------------

SoakChecker::SoakChecker(Host& host, SoakRules rules, const fs::path& art)
    : host_(host), rules_(rules), bitmaps_(std::make_unique<BitmapStore>(art)),
      renderer_(std::make_unique<Renderer>(*bitmaps_)), cursor_(host.OpenLogCursor()) {
  checking_ = host.SubscribeCycleEnd([this](Host& h) { AfterCycle(h); });
}

void SoakChecker::Fail(Host& host, std::string what) {
  // Only the first violation is kept, with its cycle. Later ones are often consequences of it, and
  // the checks go on running after every cycle even once a rule is broken.
  if (violation_) return;
  violation_ = std::move(what);
  violation_cycle_ = host.cycle();
}

void SoakChecker::AfterCycle(Host& host) {
  ++checks_;
  renderer_->Track(host);
  if (std::optional<std::string> problem = Check(host)) Fail(host, *problem);
}

std::optional<std::string> SoakChecker::CheckEventBudget(Host& host) {
  // Counts the events since the last call and moves the cursor on at once, so each event is
  // charged to one call only, also when that call reports a burst.
  const uint64_t sent = host.events.end_index() - cursor_->events;
  cursor_->events = host.events.end_index();
  cursor_->sounds = host.sounds.end_index();
  // The count is cut to INT32_MAX before it is narrowed to int; a larger one could otherwise turn
  // negative and be lost in the maximum.
  max_events_ = std::max(max_events_, static_cast<int>(std::min<uint64_t>(sent, INT32_MAX)));
  const uint64_t budget = static_cast<uint64_t>(kEventsPerPlacementCycle) * host.placements().size() +
                          (clicking_ ? kEventsPerClick : 0);
  if (sent <= budget) return std::nullopt;
  std::map<uint32_t, int> by_id;
  // The log may hold fewer events than were sent, so the walk starts no further back than its
  // size. With 500 sent, 200 held and an end index of 1000, it covers 800 to 999 rather than
  // starting at 500. The burst's total still says 500, though the list by id adds up to 200.
  for (uint64_t i = host.events.end_index() - std::min<uint64_t>(sent, host.events.size()); i < host.events.end_index();
       ++i)
    ++by_id[host.events.at(i).id];
  std::string ids;
  for (const auto& [id, n] : by_id) ids += (ids.empty() ? "" : ", ") + std::to_string(n) + " x " + std::to_string(id);
  return "a burst of " + std::to_string(sent) + " events in one cycle (at most " + std::to_string(budget) +
         " for " + std::to_string(host.placements().size()) + " placements" + (clicking_ ? " and a click" : "") +
         "): " + ids;
}

// Judges the events a click sent outside an update cycle. It has to run while clicking_ is still
// set, or the click's own allowance would be missing from the budget.
void SoakChecker::CheckEvents() {
  if (std::optional<std::string> problem = CheckEventBudget(host_)) Fail(host_, *problem);
}

// The event budget comes first because it also moves the cursor: if an element check returned
// before it, this cycle's events would be counted against the next one. The first problem found
// ends the pass.
std::optional<std::string> SoakChecker::Check(Host& host) {
  if (std::optional<std::string> problem = CheckEventBudget(host)) return problem;
  // Each gauge's first copy, its count of copies and its place in the panel.
  struct First {
    const Placement* placement;
    int copies;
    size_t at;
  };
  std::map<std::string, First> firsts;
  // Where the last "Page Keys" placement ran, when it cut the lighting off.
  std::optional<size_t> lighting_cut_at;
  const bool cut_off = host.sim().vars.Get(kTokenElectricalMaster) == 0.0;
  for (size_t at = 0; at < host.placements().size(); ++at) {
    const Placement& p = *host.placements()[at];
    // Placements are visited in panel order and this keeps the latest "Page Keys" seen so far, so
    // the position is always at or before the placement being checked.
    if (p.name == "Page Keys" && cut_off) lighting_cut_at = at;
    if (std::optional<std::string> problem = CheckElements(p)) return problem;
    if (p.name == "E/WD") {
      if (std::optional<std::string> problem = CheckMessageLines(p)) return problem;
    }
    // The first placement of a name becomes the reference for the later ones, which are compared
    // with it and not with each other. The index in a message therefore counts from 1 for the
    // second placement.
    auto [it, first] = firsts.try_emplace(p.name, First{&p, 0, at});
    if (!first && rules_.check_copies) {
      // The cut only matters if it fell after the reference copy. With the first copy at 2, "Page
      // Keys" at 5 and the later copy at 9, 5 > 2 excuses a dark element; with "Page Keys" at 1
      // both copies ran after the cut and must agree.
      const BetweenCopies between{.lighting_cut = lighting_cut_at && *lighting_cut_at > it->second.at};
      if (std::optional<std::string> problem = CheckCopy(*it->second.placement, p, ++it->second.copies, between))
        return problem;
    }
  }
  return std::nullopt;
}

void SoakChecker::Draw() { renderer_->DrawWindows(host_); }

void SoakChecker::Forget() { renderer_->Invalidate(); }

// ---- the hostile input ---------------------------------------------------------

namespace {
using Rng = std::mt19937_64;

// The list must not be empty: size() - 1 would wrap round to the largest size_t. The result refers
// into the list, so the list has to outlive it.
template <typename T>
const T& Pick(Rng& rng, const std::vector<T>& from) {
  return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
}

// The draw lies in [0, 1), so p = 0 never comes true and p = 1 always does. Each call uses up the
// generator, whichever way it turns out.
bool Chance(Rng& rng, double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p; }

// Both ends are included, and lo must not exceed hi. Callers that index a table therefore pass its
// size less one.
int Between(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// A value a broken simulator might hand over, as the script writes it.
std::string HostileValue(Rng& rng) {
  static const char* const kOdd[] = {
      "nan", "inf", "-inf", "1e300", "-1e300", "-0", "0", "2147483648", "-2147483649", "2147483647.5",
      "4294967296", "-2147483648.5", "1.7976931348623157e308", "2.2250738585072014e-308", "9.2233720368547758e18",
      "-9.2233720368547758e18", "1", "-1", "16384", "16383", "32767", "32768"};
  // Two of the five cases share the odd values, so those make up about 40 % and the other three 20
  // % each. Many odd values lie at the edges of the 32-bit range, such as 2147483648, one more
  // than an int32_t can hold.
  switch (Between(rng, 0, 4)) {
    case 0:
    case 1: return kOdd[Between(rng, 0, static_cast<int>(std::size(kOdd)) - 1)];
    case 2: return ValueText(std::uniform_real_distribution<double>(-1e6, 1e6)(rng));
    case 3: return ValueText(std::uniform_real_distribution<double>(0.0, 40000.0)(rng));
    default: return std::to_string(Between(rng, -3, 20));
  }
}

// A 32-bit word for the BCD tokens: digits beyond 9, all bits set, the sign
// bit, random words.
std::string HostileWord(Rng& rng) {
  static const uint32_t kOdd[] = {0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x99999999, 0xFFFF, 0xAAAA, 0x1850, 0x7777,
                                  0x0, 0x10000, 0x12345678, 0xF0F0F0F0};
  // About half the words come from the table and half are random over all 32 bits.
  const uint32_t word = Chance(rng, 0.5) ? kOdd[Between(rng, 0, static_cast<int>(std::size(kOdd)) - 1)]
                                         : static_cast<uint32_t>(rng());
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIX32, word);
  return text;
}

// A parameter text the panel file might hold for the three gauges that take
// one (no quote, which the script cannot carry).
std::string HostileParameters(Rng& rng) {
  static const char* const kOdd[] = {
      "", "-", "--", "nan", "inf", "-inf", "1e999", "-1e999", "0-0-0-0-0-0", "0-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15",
      "40-30-20-10-0", "1e300-1e300", "nan-nan-nan", "abc", " 25000", "25000garbage", "-25000", "0", "0.0000001",
      "3.4e38", "99999999999999999999999999999", "0-5-10-15-20-25-30-35-40-45-50-55-60-65-70-75-80-85-90-95-100"};
  // Seven in ten texts come from the table; the others are 1 to 300 characters long before quotes
  // are taken out.
  if (Chance(rng, 0.7)) return kOdd[Between(rng, 0, static_cast<int>(std::size(kOdd)) - 1)];
  std::string text;
  const int n = Between(rng, 1, 300);
  for (int i = 0; i < n; ++i) {
    static const char kAlphabet[] = "0123456789-.eE+ ,naif";
    // sizeof counts the closing zero, so the last letter is at sizeof - 2: 21 letters, sizeof 22,
    // indices 0 to 20. The other one in ten may be any printable character.
    text += Chance(rng, 0.9) ? kAlphabet[Between(rng, 0, static_cast<int>(sizeof kAlphabet) - 2)]
                             : static_cast<char>(Between(rng, 0x20, 0x7E));
  }
  // The printable range includes the quote, which would end the quoted word early in the script
  // line. Removing it can leave the text shorter than n, even empty.
  text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
  return text;
}

// The bytes of one link field, as hexadecimal: overlong text without its
// zero, random bytes, the field's own key with wild values.
std::string HostileFieldBytes(Rng& rng, const LinkFieldLayout& field) {
  std::string bytes;
  // Case 0 fills the field with no zero byte in it, case 1 writes 1 to kLinkFieldSize bytes of any
  // value, case 2 puts an odd value behind the field's own prefix, and the default keeps the
  // prefix up to parse_at and fills the rest with digits.
  switch (Between(rng, 0, 3)) {
    case 0:
      for (size_t i = 0; i < kLinkFieldSize; ++i) bytes += static_cast<char>(Between(rng, 1, 255));
      break;
    case 1:
      for (int i = Between(rng, 1, static_cast<int>(kLinkFieldSize)); i > 0; --i)
        bytes += static_cast<char>(Between(rng, 0, 255));
      break;
    case 2: {
      bytes = field.prefix;
      static const char* const kValues[] = {"99999", "-9999", "0", "1", "2", "3", "4", "FFFF", "7FFFFFFF", "-", "x",
                                            "320", "080", "010", "1E", "ZZ"};
      bytes += kValues[Between(rng, 0, static_cast<int>(std::size(kValues)) - 1)];
      // Prefix and value together may exceed the field, so they are cut to its size; shorter ones
      // stay short.
      bytes.resize(std::min(bytes.size(), kLinkFieldSize));
      break;
    }
    default:
      bytes = std::string(field.prefix).substr(0, field.parse_at);
      while (bytes.size() < kLinkFieldSize) bytes += static_cast<char>(Between(rng, '0', '9'));
      break;
  }
  std::string hex;
  char pair[3];
  // Taken as unsigned char, since a negative char would widen to eight digits: where char is
  // signed, 0x80 would print as FFFFFF80 and be cut to FF.
  for (unsigned char c : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", c);
    hex += pair;
  }
  return hex;
}

// The script of an episode as the soak carried it out, updates run together.
class Recorder {
 public:
  // The waiting updates are written first, so that the script keeps the order in which things
  // happened. Two updates, a click and one more update become "update 2", the click line and
  // "update".
  void Line(const std::string& line) {
    Flush();
    lines_.push_back(line);
  }
  void Update() { ++pending_; }
  void Flush() {
    if (pending_ == 0) return;
    lines_.push_back(pending_ == 1 ? "update" : "update " + std::to_string(pending_));
    pending_ = 0;
  }
  void Clear() {
    lines_.clear();
    pending_ = 0;
  }
  // Updates still waiting are not included; Flush has to be called first, as Episode::Script does.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  int64_t pending_ = 0;
};

// The variables the gauges read through the lookup service, noted as they
// ask (the host's own lookup follows).
std::set<uint32_t>* LookedUp = nullptr;
// Kept at file scope because the service slot takes a plain function, which has no object to find
// the old one through.
ServiceSlot HostLookup = nullptr;
// A null pointer is not noted but still handed on, so the host sees the same calls as without the
// hook. With LookedUp null, this only forwards.
void NotingLookup(SimVar* var) {
  if (var != nullptr && LookedUp != nullptr) LookedUp->insert(var->token);
  reinterpret_cast<void (*)(SimVar*)>(HostLookup)(var);
}

void NoteSlotTokens(const Host& host, std::set<uint32_t>& tokens) {
  for (const auto& p : const_cast<Host&>(host).placements()) {
    for (const ElementView& view : p->views) {
      ForEachSlot(static_cast<const ElementHeader*>(view.element), [&](const SimVar& v) {
        if (v.token != 0) tokens.insert(v.token);
      });
    }
  }
}

// By default 200000 cycles in episodes of 20000, so about ten episodes when no rule breaks. With
// replay set, only the panel file and the rules are used besides it.
struct SoakSettings {
  std::optional<std::string> panel_file;
  int64_t cycles = 200000;
  uint64_t seed = 1;
  int64_t episode = 20000;
  SoakRules rules;
  fs::path repro = "varn-soak-repro.vps";
  std::optional<std::string> replay;
};

HostOptions SoakHostOptions() {
  const fs::path dir = platform::ProgramDir();
  HostOptions options;
  options.module = dir / "VARN.gau";
  options.sound_library = dir / platform::kSoundLibraryFile;
  options.sound_root = dir;
  options.private_copy = true;  // every episode starts from the load values
  return options;
}

// One episode: a fresh module instance under the panel, hostile input for
// `cycles` update cycles. Returns the episode's script when a rule broke.
class Episode {
 public:
  Episode(const SoakSettings& settings, const PanelConfig& panel, Rng& rng) : rng_(rng), host_(SoakHostOptions()) {
    // The panel has to stand before the rest: the count of placements and the search for FCU and
    // FD below both read it.
    host_.PlacePanel(panel);
    // The lookups of the gauges go through the soak first, to learn what they read.
    HostLookup = host_.services()[SERVICE_LOOKUP_VAR];
    // The host's function must be saved before this line. Otherwise HostLookup would hold
    // NotingLookup itself, which would then call itself without end.
    host_.services()[SERVICE_LOOKUP_VAR] = reinterpret_cast<ServiceSlot>(NotingLookup);
    LookedUp = &tokens_;
    checker_ = std::make_unique<SoakChecker>(host_, settings.rules, DefaultArtFolder(platform::ProgramDir()));
    runner_ = std::make_unique<ScriptRunner>(host_, dumps_, nullptr);
    panel_placements_ = host_.placements().size();
    // The display link blocks are the machine's: the soak writes them only
    // when the panel has a gauge that reads them.
    for (const auto& p : host_.placements()) links_ = links_ || p->name == "FCU" || p->name == "FD";
  }
  // The runner and checker go first, as both work on host_. LookedUp is cleared because tokens_ is
  // destroyed before host_, and a lookup made while the host closes down must not write into a set
  // that is gone.
  ~Episode() {
    runner_.reset();
    checker_.reset();
    host_.services()[SERVICE_LOOKUP_VAR] = HostLookup;
    LookedUp = nullptr;
  }

  // Runs up to `cycles` update cycles; false at a broken rule.
  bool Run(int64_t cycles, int64_t& done) {
    // Progress is read from the host's counter instead of counting turns of this loop, so cycles
    // that a command runs by itself count as well. An episode can therefore end somewhat beyond
    // `cycles`.
    const int64_t start = host_.cycle();
    while (host_.cycle() - start < cycles) {
      Act();
      // When a command itself broke a rule, no further cycle is run, so the recorded script ends
      // at that command. The update is recorded only for a cycle that really ran.
      if (!checker_->violation()) {
        host_.RunCycle();
        recorder_.Update();
      }
      if (checker_->violation()) {
        done += host_.cycle() - start;
        return false;
      }
      if (host_.cycle() % 997 == 0) checker_->Draw();
    }
    done += host_.cycle() - start;
    return true;
  }

  const SoakChecker& checker() const { return *checker_; }
  Host& host() { return host_; }
  // The flush writes the waiting updates; without it the cycle that broke the rule would often be
  // missing from the script.
  std::vector<std::string> Script() {
    recorder_.Flush();
    return recorder_.lines();
  }

 private:
  // Carries out one command from its text, as a script would.
  void Do(const std::string& line) {
    // The recorded text is the very text that is parsed and carried out, so a replay takes the
    // same path as the episode did.
    recorder_.Line(line);
    const std::optional<ScriptCommand> command = ParseScriptLine(line, "soak", static_cast<int>(++lines_));
    if (!command) return;
    // Emptied before each command, so that the output of dumps does not pile up over an episode.
    dumps_.str("");
    const bool clicking = command->verb == "click" || command->verb == "hold";
    checker_->SetClicking(clicking);
    // The runner's warnings (a click where no control is) are the soak's
    // own aim: they are not shown.
    std::streambuf* shown = std::cerr.rdbuf(quiet_.rdbuf());
    // std::cerr must get its own buffer back on both ways out. quiet_ dies with the Episode, and
    // later messages would otherwise go to a buffer that no longer exists.
    try {
      runner_->Execute(*command, "soak");
    } catch (...) {
      std::cerr.rdbuf(shown);
      throw;
    }
    std::cerr.rdbuf(shown);
    quiet_.str("");
    // Counts the click's events now, while the click's allowance still applies. Left until later,
    // they would be charged to the next cycle with the ordinary budget.
    if (clicking) checker_->CheckEvents();
    checker_->SetClicking(false);
    if (command->verb == "kill") checker_->Forget();
  }

  // Joins three sources: tokens asked for by lookup, tokens in the slots, and those in the store.
  // The set only grows during an episode, so variables of a killed gauge stay targets. Its sorted
  // order means that the same draw picks the same token when a seed is run again.
  std::vector<uint32_t> Tokens() {
    NoteSlotTokens(host_, tokens_);
    host_.sim().vars.ForEach([this](uint32_t token, double) { tokens_.insert(token); });
    return std::vector<uint32_t>(tokens_.begin(), tokens_.end());
  }

  // One turn of input before a cycle; several of the steps may happen together, or none. Their
  // order and number of draws decide what a seed produces, so adding or moving a draw changes the
  // episode of every seed. On average a turn sets about one variable and releases one in twenty
  // turns, so pinned variables pile up.
  void Act() {
    if (Chance(rng_, 0.5)) {
      const std::vector<uint32_t> tokens = Tokens();
      for (int n = Between(rng_, 1, 3); n > 0 && !tokens.empty(); --n) {
        const uint32_t token = Pick(rng_, tokens);
        // Four in five writes to a BCD variable use a full hexadecimal word; the rest get an
        // ordinary odd value such as nan.
        const bool word = VariableStore::IsBcd(token) && Chance(rng_, 0.8);
        Do("set " + std::to_string(token) + " " + (word ? HostileWord(rng_) : HostileValue(rng_)));
        pinned_.insert(token);
      }
    }
    if (!pinned_.empty() && Chance(rng_, 0.05)) {
      auto it = pinned_.begin();
      std::advance(it, Between(rng_, 0, static_cast<int>(pinned_.size()) - 1));
      Do("unset " + std::to_string(*it));
      pinned_.erase(it);
    }
    if (Chance(rng_, 0.08)) Press(false);
    if (Chance(rng_, 0.01)) Press(true);
    if (links_ && Chance(rng_, 0.01)) {
      const LinkBlockLayout& block = *kLinkBlocks[Between(rng_, 0, 1)];
      const LinkFieldLayout& field = block.fields[Between(rng_, 0, static_cast<int>(block.field_count) - 1)];
      Do("link-bytes " + std::string(block.name) + " " + field.key + " " + HostileFieldBytes(rng_, field));
    }
    if (Chance(rng_, 0.004)) {
      // Mixes the init and update codes, sent out of their usual turn, with other small numbers
      // and both ends of the int32_t range.
      static const int32_t kCodes[] = {0, 1, 3, SVC_INIT, 5, SVC_UPDATE, 7, 8, 13, 100, -1, INT32_MIN, INT32_MAX};
      Do("service " + Quoted(Pick(rng_, host_.placements())->name) + " " +
         std::to_string(kCodes[Between(rng_, 0, static_cast<int>(std::size(kCodes)) - 1)]));
    }
    if (Chance(rng_, 0.005)) {
      const EventRow& row = EventTable()[Between(rng_, 0, static_cast<int>(EventTable().size()) - 1)];
      // Half the values spread over all 32 bits, which rarely hit a small number; the other half
      // stay within 0 to 20.
      const uint32_t value = Chance(rng_, 0.5) ? static_cast<uint32_t>(rng_()) : static_cast<uint32_t>(Between(rng_, 0, 20));
      Do("event " + std::to_string(row.id) + " " + std::to_string(value));
    }
    if (Chance(rng_, 0.001)) {
      Do("model " + Pick(rng_, AircraftTargetNames()) + " " + HostileValue(rng_));
    }
    if (Chance(rng_, 0.001)) Do("sound-fail " + std::to_string(Between(rng_, 1, 5)));
    if (Chance(rng_, 0.0002)) Do("dump");
    if (Chance(rng_, 0.003)) PlaceCopy();
    if (Chance(rng_, 0.003)) KillOne();
  }

  // A click (or a hold) inside one of a gauge's rectangles, or anywhere near it.
  void Press(bool hold) {
    // The gauge's rectangle list ends at MOUSE_END. Only MOUSE_CHILD entries with some area are
    // gathered; an empty one would give Between an upper end below its lower one.
    const Placement& p = *Pick(rng_, host_.placements());
    std::vector<const MouseRect*> rects;
    for (const MouseRect* r = p.header.mouse; r != nullptr && r->type != MOUSE_END; ++r) {
      if (r->type == MOUSE_CHILD && r->w > 0 && r->h > 0) rects.push_back(r);
    }
    int x = Between(rng_, -20, 300), y = Between(rng_, -20, 300);
    if (!rects.empty() && Chance(rng_, 0.8)) {
      const MouseRect* r = Pick(rng_, rects);
      // The far edge is outside the rectangle: with x = 10 and w = 5 the click falls on 10 to 14.
      x = Between(rng_, r->x, r->x + r->w - 1);
      y = Between(rng_, r->y, r->y + r->h - 1);
    }
    const std::string at = Quoted(p.name) + " " + std::to_string(x) + " " + std::to_string(y);
    if (hold) Do("hold " + at + " " + std::to_string(Between(rng_, 1, 40)));
    else Do("click " + at);
  }

  // One more copy of any gauge of the module, with a hostile parameter text
  // now and then.
  void PlaceCopy() {
    // At most 12 placements more than the panel began with, which bounds both the work per cycle
    // and the event budget. A kill makes room for another copy.
    if (host_.placements().size() >= panel_placements_ + 12) return;
    std::vector<std::string> names;
    for (GaugeHeader* const* g = LinkageGauges(host_.linkage()); *g != nullptr; ++g) {
      const std::string name = (*g)->name;
      // Without an FCU or FD in the panel neither is ever placed, so the machine's link blocks
      // stay out of the episode.
      if (links_ || (name != "FCU" && name != "FD")) names.push_back(name);
    }
    const std::string& name = Pick(rng_, names);
    std::string line = "place " + Quoted(name) + " " + std::to_string(Between(rng_, 0, 600)) + " " +
                       std::to_string(Between(rng_, 0, 400));
    const Placement* first = host_.Find(name);
    if (name == "E/WD" || name == "Warnings" || name == "Throttle") {
      // Half the time a strange text, otherwise the text of the placement Find returns, so the new
      // copy is set up alike. With no such placement or text the line carries no parameters.
      if (Chance(rng_, 0.5)) line += " " + Quoted(HostileParameters(rng_));
      else if (first != nullptr && first->parameters) line += " " + Quoted(*first->parameters);
    }
    Do(line);
  }

  // With a panel of 10, a kill goes ahead at 6 placements (12 > 10) and is refused at 5 (10 <=
  // 10). Copies count too, so the gauges that remain need not be the original ones.
  void KillOne() {
    // At least half the panel stays, and never less than one placement.
    if (host_.placements().size() <= 1 || host_.placements().size() * 2 <= panel_placements_) return;
    const Placement& p = *Pick(rng_, host_.placements());
    // Becomes the number of placements of the same name before this one, counted from 0. For
    // "E/WD", "FD", "E/WD", killing the last gives 1. The address tells copies apart, since their
    // names are equal.
    int index = 0;
    for (const auto& other : host_.placements()) {
      if (other.get() == &p) break;
      index += other->name == p.name;
    }
    Do("kill " + Quoted(p.name) + " " + std::to_string(index));
  }

  // Only a reference: the generator must outlive the episode, and its state moves on with each
  // choice made here.
  Rng& rng_;
  Host host_;
  std::set<uint32_t> tokens_;
  // Tokens set by this episode and not yet unset, so that an "unset" line always names a variable
  // that was set before.
  std::set<uint32_t> pinned_;
  std::unique_ptr<SoakChecker> checker_;
  // Declared before runner_, which writes to dumps_ for as long as it lives.
  std::ostringstream dumps_, quiet_;
  std::unique_ptr<ScriptRunner> runner_;
  Recorder recorder_;
  size_t panel_placements_ = 0;
  bool links_ = false;
  int64_t lines_ = 0;
};

int64_t WholeArgument(const std::string& option, const std::string& text, int64_t min) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < min)
    throw UserError("varn-panel soak", 0, "expected a whole number of at least " + std::to_string(min) + " after " +
                                              option + ", found " + ::Quoted(text));
  return v;
}

SoakSettings ParseArguments(int argc, char** argv) {
  SoakSettings s;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UserError("varn-panel soak", 0, "expected a value after " + arg);
      return argv[++i];
    };
    if (arg == "--panel") s.panel_file = value();
    else if (arg == "--cycles") s.cycles = WholeArgument(arg, value(), 0);
    else if (arg == "--seed") s.seed = static_cast<uint64_t>(WholeArgument(arg, value(), 0));
    else if (arg == "--episode") s.episode = WholeArgument(arg, value(), 1);
    else if (arg == "--check-copies") s.rules.check_copies = true;
    else if (arg == "--repro") s.repro = value();
    else if (arg == "--replay") s.replay = value();
    else throw UserError("varn-panel soak", 0, "unknown option " + ::Quoted(arg) + "; see `varn-panel soak --help`");
  }
  return s;
}

std::string PanelArgument(const SoakSettings& s) {
  return s.panel_file ? " --panel " + *s.panel_file : std::string();
}

void WriteRepro(const SoakSettings& s, uint64_t episode_seed, const std::string& violation, int64_t cycle,
                const std::vector<std::string>& lines) {
  WholeFile file(s.repro);
  std::ostream& out = file.out();
  out << "# varn-panel soak, seed " << s.seed << " (episode seed " << episode_seed << "), episode cycle " << cycle
      << ":\n# " << violation << "\n"
      << "# Replay: varn-panel run" << PanelArgument(s) << " --script " << s.repro.string() << "\n"
      << "# Check:  varn-panel soak --replay " << s.repro.string() << PanelArgument(s)
      << (s.rules.check_copies ? " --check-copies" : "") << "\n";
  for (const std::string& line : lines) out << line << "\n";
  out << "dump\n";
  if (!file.Commit()) throw std::runtime_error("cannot write the script that reproduces it to " + s.repro.string());
}

PanelConfig SoakPanel(const SoakSettings& s) {
  PanelConfig panel = s.panel_file ? ReadPanelFile(*s.panel_file) : ParsePanel(kDefaultPanel, "default panel");
  CheckPictureMemory(panel);
  return panel;
}

// Replays a script with the checks after every cycle.
int Replay(const SoakSettings& s) {
  const PanelConfig panel = SoakPanel(s);
  const ::Script script = ReadScriptFile(*s.replay);
  Host host(SoakHostOptions());
  host.PlacePanel(panel);
  CheckPlacedGauges(host, script);
  SoakChecker checker(host, s.rules, DefaultArtFolder(platform::ProgramDir()));
  std::ostringstream dumps;
  // The checks between the commands; the first broken rule ends the replay.
  const auto clicks = [](const ScriptCommand& c) { return c.verb == "click" || c.verb == "hold"; };
  ScriptHooks hooks;
  hooks.before_command = [&](const ScriptCommand& c) { checker.SetClicking(clicks(c)); };
  hooks.after_command = [&](const ScriptCommand& c) {
    if (clicks(c)) checker.CheckEvents();
    checker.SetClicking(false);
    if (c.verb == "kill") checker.Forget();
    return !checker.violation();
  };
  {
    ScriptRunner runner(host, dumps, nullptr, &hooks);
    runner.Start(script);
    while (runner.Step()) {
    }
    if (checker.violation()) {
      std::cout << script.file << ":" << runner.line() << ": cycle " << checker.violation_cycle() << ": "
                << *checker.violation() << "\n";
      return 1;
    }
  }
  std::cout << script.file << ": every check held over " << host.cycle() << " update cycles\n";
  return 0;
}

int Soak(const SoakSettings& s) {
  const PanelConfig panel = SoakPanel(s);
  Rng seeds(s.seed);
  int64_t done = 0, episodes = 0;
  int max_events = 0;
  while (done < s.cycles) {
    const uint64_t episode_seed = seeds();
    Rng rng(episode_seed);
    Episode episode(s, panel, rng);
    ++episodes;
    const bool held = episode.Run(std::min(s.episode, s.cycles - done), done);
    max_events = std::max(max_events, episode.checker().max_events_in_a_cycle());
    if (!held) {
      // The broken rule is told first: a script that cannot be written
      // does not lose it.
      const std::string& violation = *episode.checker().violation();
      std::cout << "varn-panel soak: seed " << s.seed << ", after " << done << " cycles (episode " << episodes
                << ", its cycle " << episode.checker().violation_cycle() << "): " << violation << std::endl;
      WriteRepro(s, episode_seed, violation, episode.checker().violation_cycle(), episode.Script());
      std::cout << "The script that reproduces it: " << s.repro.string() << "\n";
      return 1;
    }
  }
  std::cout << "varn-panel soak: seed " << s.seed << ", " << done << " update cycles in " << episodes
            << " episodes: every check held (at most " << max_events << " events in one cycle"
            << (s.rules.check_copies ? "; copies compared" : "; copies not compared") << ")\n";
  return 0;
}
}  // namespace

int SoakMain(int argc, char** argv) {
  // The drawing caches go last, also when a mistake ends the soak.
  struct ReleaseAtEnd {
    // Runs after Replay or Soak has returned or thrown, when their hosts, checkers and renderers
    // are already destroyed.
    ~ReleaseAtEnd() { ReleaseDrawingCaches(); }
  } release;
  const SoakSettings settings = ParseArguments(argc, argv);
  return settings.replay ? Replay(settings) : Soak(settings);
}
