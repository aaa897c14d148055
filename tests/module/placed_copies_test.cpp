// The pacer's rule on call sequences: copies that come and go, with and
// without word of their install, several paced calls in one copy, and more
// callers than the pacer remembers; and the pacer against a plain model of
// the rule over sequences of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "frame/numeric.h"
#include "frame/placed_copies.h"

namespace {
// Copies A, B, C of one gauge, each with one paced element.
struct Copy {
  GaugeHeader header{};
  ElementHeader element{};
  Copy() { element.gauge = &header; }
};

// 'L' for a call that leads, '-' for one that follows.
std::string Leads(CyclePacer& pacer, const std::vector<Copy*>& calls) {
  std::string out;
  for (Copy* c : calls) out += LeadsCycle(pacer, &c->element) ? 'L' : '-';
  return out;
}

TEST(CyclePacer, TheFirstCopyOfEachCycleLeads) {
  Copy a, b, c;
  const struct {
    const char* what;
    std::vector<Copy*> calls;
    const char* leads;
  } cases[] = {
      {"one copy leads every call", {&a, &a, &a}, "LLL"},
      {"two copies", {&a, &b, &a, &b}, "L-L-"},
      {"the leader killed: the other leads", {&a, &b, &a, &b, &b, &b}, "L-L-LL"},
      {"a copy installed while running follows", {&a, &b, &a, &b, &c, &a, &b, &c}, "L-L--L--"},
      {"a copy that stops calling for a while", {&a, &b, &b, &a, &b}, "L-L-L"},
  };
  for (const auto& t : cases) {
    CyclePacer pacer{};
    EXPECT_EQ(Leads(pacer, t.calls), t.leads) << t.what;
  }
}

// Installs and kills come between cycles: after one, the first paced call
// begins a cycle, also from a copy never seen (one that replaces the only
// copy, or one the host calls ahead of the others).
TEST(CyclePacer, AnInstallOrAKillBeginsACycleAtTheNextCall) {
  Copy a, b, c;
  CyclePacer pacer{};
  EXPECT_EQ(Leads(pacer, {&a, &a}), "LL");
  NotePlacementService(SVC_KILL);
  NotePlacementService(SVC_INSTALL);
  EXPECT_EQ(Leads(pacer, {&b, &b}), "LL") << "b replaced a";
  NotePlacementService(SVC_INSTALL);
  EXPECT_EQ(Leads(pacer, {&c, &b, &c, &b}), "L-L-") << "c placed ahead of b";
  NotePlacementService(SVC_UPDATE);
  NotePlacementService(SVC_INIT);
  EXPECT_EQ(Leads(pacer, {&c, &b}), "L-") << "other codes change nothing";
}

TEST(CyclePacer, CallsOfTheLeadingCopyAllLead) {
  // Two paced elements in each copy, and the gauge callback.
  Copy a, b;
  ElementHeader a2{}, b2{};
  a2.gauge = &a.header;
  b2.gauge = &b.header;
  CyclePacer pacer{};
  std::string out;
  for (int cycle = 0; cycle < 3; ++cycle) {
    out += LeadsCycle(pacer, &a.header) ? 'L' : '-';
    out += LeadsCycle(pacer, &a.element) ? 'L' : '-';
    out += LeadsCycle(pacer, &a2) ? 'L' : '-';
    out += LeadsCycle(pacer, &b.header) ? 'L' : '-';
    out += LeadsCycle(pacer, &b.element) ? 'L' : '-';
    out += LeadsCycle(pacer, &b2) ? 'L' : '-';
    out += ' ';
  }
  EXPECT_EQ(out, "LLL--- LLL--- LLL--- ");
}

TEST(CyclePacer, MoreCallersThanRememberedBeginAnewRatherThanStop) {
  std::vector<Copy> copies(kPacerCallers + 2);
  CyclePacer pacer{};
  int led = 0;
  for (int cycle = 0; cycle < 3; ++cycle) {
    for (Copy& c : copies) led += LeadsCycle(pacer, &c.element);
  }
  EXPECT_GE(led, 3) << "the counters still advance";
  // Once the copies beyond the capacity are gone, each cycle after the one
  // of the change has one lead again.
  copies.resize(2);
  std::vector<Copy*> cycle = {&copies[0], &copies[1]};
  Leads(pacer, cycle);
  EXPECT_EQ(Leads(pacer, cycle) + Leads(pacer, cycle) + Leads(pacer, cycle), "L-L-L-");
}

// The rule as the header states it, by linear search over the cycle's
// callers, with what the leading copy showed at each place.
struct ModelPacer {
  std::vector<uintptr_t> callers, copies;
  uintptr_t leader = 0;
  uint64_t cycle = 0;
  bool word = false;  // an install or a kill since the last call
  struct Kept {
    uint64_t cycle = 0;
    double value = 0;
  };
  std::vector<Kept> kept = std::vector<Kept>(kPacerCallers);

  bool Lead(const void* caller_address, const GaugeHeader* copy_address, size_t& place) {
    const auto caller = reinterpret_cast<uintptr_t>(caller_address);
    const auto copy = reinterpret_cast<uintptr_t>(copy_address);
    const bool seen = std::find(callers.begin(), callers.end(), caller) != callers.end();
    const bool begins = seen || word || callers.empty() || callers.size() >= kPacerCallers;
    word = false;
    if (begins) {
      callers = {caller};
      copies = {copy};
      leader = copy;
      ++cycle;
      place = 0;
      return true;
    }
    place = std::count(copies.begin(), copies.end(), copy);
    callers.push_back(caller);
    copies.push_back(copy);
    return copy == leader;
  }
};

// Each run of a rule returns a number never returned before.
int RuleRuns = 0;
double CountingRule(ElementHeader*) { return ++RuleRuns; }

// What a call showed of the rule: LeadsCycle tells whether the call leads;
// ShowAsLeader whether the rule ran in the call and what the call returned.
struct Outcome {
  bool leads = false;
  bool ran = false;
  double value = 0;
  bool operator==(const Outcome&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "leads " << o.leads << ", ran the rule " << o.ran << ", value " << o.value;
}

// A gauge's copies and a panel that places them: calls are made the way a
// host makes them, with the faults a host or a panel may bring.
struct Scenario {
  const char* what;
  int elements;         // per copy
  bool gauge_paced;     // the gauge callback paces too, before the elements
  int copies;           // placed at the start
  int cycles;
  double hide;          // the chance an element is not called in a cycle
  double kill;          // per cycle: a copy killed
  double install;       // per cycle: a copy installed (ahead of the others, or after)
  double word;          // the chance a kill or an install tells the pacers
  double disorder;      // per cycle: the cycle's calls shuffled, or one made twice
  double reuse;         // the chance an install takes the records of a killed copy
  uint64_t first_cycle; // the pacer's cycle counter at the start
};

struct TestCopy {
  GaugeHeader header{};
  ElementHeader elements[8]{};
};

void RunAgainstTheModel(const Scenario& t, uint32_t seed) {
  SCOPED_TRACE(std::string(t.what) + ", seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };

  // Which of a copy's elements show what the leader showed, the rest pace
  // with LeadsCycle.
  std::vector<bool> shows(t.elements);
  for (int e = 0; e < t.elements; ++e) shows[e] = chance(0.5);

  std::vector<TestCopy> pool(t.copies + t.cycles + 1);
  size_t unused = 0;
  std::vector<TestCopy*> placed, killed;
  auto install = [&]() {
    TestCopy* c = nullptr;
    if (!killed.empty() && chance(t.reuse)) {
      // The host reuses a killed copy's records; now and then its elements
      // belong to another header than before.
      const size_t k = pick(killed.size());
      c = killed[k];
      killed.erase(killed.begin() + k);
      GaugeHeader* header = chance(0.5) || unused == pool.size() ? &c->header : &pool[unused++].header;
      for (ElementHeader& e : c->elements) e.gauge = header;
    } else if (unused < pool.size()) {
      c = &pool[unused++];
      for (ElementHeader& e : c->elements) e.gauge = &c->header;
    }
    if (c != nullptr) placed.insert(chance(0.3) ? placed.begin() : placed.end(), c);
  };
  for (int i = 0; i < t.copies; ++i) install();

  auto pacer = std::make_unique<CyclePacer>();
  auto shown = std::make_unique<ShownInCycle>();
  pacer->cycle = t.first_cycle;
  ModelPacer model;
  model.cycle = t.first_cycle;

  struct Call {
    TestCopy* copy;
    int element;  // -1: the gauge callback
  };
  for (int cycle = 0; cycle < t.cycles; ++cycle) {
    if (chance(t.kill) && !placed.empty()) {
      const size_t k = pick(placed.size());
      killed.push_back(placed[k]);
      placed.erase(placed.begin() + k);
      if (chance(t.word)) {
        NotePlacementService(SVC_KILL);
        model.word = true;
      }
    }
    if (chance(t.install)) {
      install();
      if (chance(t.word)) {
        NotePlacementService(SVC_INSTALL);
        model.word = true;
      }
    }
    std::vector<Call> calls;
    for (TestCopy* c : placed) {
      if (t.gauge_paced) calls.push_back({c, -1});
      for (int e = 0; e < t.elements; ++e) {
        if (!chance(t.hide)) calls.push_back({c, e});
      }
    }
    if (chance(t.disorder) && !calls.empty()) {
      if (chance(0.5)) {
        std::shuffle(calls.begin(), calls.end(), random);
      } else {
        const size_t twice = pick(calls.size());
        calls.insert(calls.begin() + pick(calls.size()), calls[twice]);
      }
    }
    for (const Call& call : calls) {
      size_t place = 0;
      Outcome expected{}, got{};
      if (call.element < 0) {
        expected.leads = model.Lead(&call.copy->header, &call.copy->header, place);
        got.leads = LeadsCycle(*pacer, &call.copy->header);
      } else {
        ElementHeader* element = &call.copy->elements[call.element];
        const bool leads = model.Lead(element, element->gauge, place);
        if (shows[call.element]) {
          ModelPacer::Kept& kept = model.kept[place];
          expected.ran = leads || kept.cycle != model.cycle;
          expected.value = expected.ran ? RuleRuns + 1 : kept.value;
          if (leads) kept = {model.cycle, expected.value};
          const int runs = RuleRuns;
          got.value = ShowAsLeader(*pacer, *shown, element, CountingRule);
          got.ran = RuleRuns != runs;
        } else {
          expected.leads = leads;
          got.leads = LeadsCycle(*pacer, element);
        }
      }
      ASSERT_EQ(got, expected) << "update cycle " << cycle << ", a call of copy " << (call.copy - pool.data())
                               << (call.element < 0 ? std::string(" from its gauge callback")
                                                    : ", element " + std::to_string(call.element));
    }
  }
}

TEST(CyclePacer, KeepsToTheRuleOverSequencesOfEveryKind) {
  constexpr uint64_t kNear32BitWrap = 0xFFFFFFFFull - 40;
  const Scenario scenarios[] = {
      // what, elements, gauge paced, copies, cycles, hide, kill, install, word, disorder, reuse, first cycle
      {"one placement, as the default panel", 6, true, 1, 300, 0, 0, 0, 0, 0, 0, 0},
      {"one placement, elements not always called", 5, false, 1, 300, 0.2, 0, 0, 0, 0, 0, 0},
      {"two and three copies", 4, true, 3, 300, 0.05, 0, 0, 0, 0, 0, 0},
      {"copies killed and installed, with and without word", 3, false, 2, 600, 0.1, 0.05, 0.06, 0.5, 0, 0.5, 0},
      {"records of killed copies reused", 2, true, 3, 600, 0, 0.1, 0.1, 0.3, 0, 0.9, 0},
      {"the only copy replaced on its records, without word", 3, false, 1, 300, 0, 0.3, 0.5, 0, 0, 1, 0},
      {"calls out of order and made twice", 4, true, 2, 600, 0.1, 0.02, 0.02, 0.5, 0.2, 0.5, 0},
      {"more callers than the pacer remembers", 2, false, 70, 200, 0.01, 0.05, 0.05, 0.3, 0.05, 0.5, 0},
      {"across the 32-bit wrap of the cycle counter", 3, true, 2, 120, 0.1, 0.02, 0.02, 0.5, 0.05, 0.5,
       kNear32BitWrap},
  };
  for (const Scenario& t : scenarios) {
    for (uint32_t seed = 1; seed <= 8; ++seed) RunAgainstTheModel(t, seed);
  }
}

// The text the leading copy's rule writes, and the colour it gives it.
const char* LeaderText = "";
double WriteLeaderText(ElementHeader* element) {
  auto* s = reinterpret_cast<StringElement*>(element);
  SetText(s, LeaderText);
  s->colour = 0x00FF00;
  element->flags |= DRAW_LIT;
  return 2.5;
}

TEST(ShowAsLeader, AFollowerTakesTheLeadersTextCutToTheKeptRoom) {
  const std::string long_text(70, 'x');
  const struct {
    const char* what;
    uint32_t window;  // the leader's and the follower's char_count
    const char* text;
    bool no_buffer;   // the leader's element has no text buffer
    std::string shown;
  } cases[] = {
      {"shorter than its window", 10, "AB", false, "AB"},
      {"filling its window", 5, "HELLO", false, "HELLO"},
      {"cut by its window", 3, "HELLO", false, "HEL"},
      {"longer than the kept room", 80, long_text.c_str(), false, std::string(kShownTextSize - 1, 'x')},
      {"empty", 8, "", false, ""},
      {"no buffer in the leader", 8, "AB", true, ""},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    GaugeHeader gauge_a{}, gauge_b{};
    std::vector<char> buffer_a(t.window + 1, '?'), buffer_b(t.window + 1, '?');
    StringElement a{}, b{};
    for (auto [s, gauge, buffer] : {std::tuple{&a, &gauge_a, &buffer_a}, std::tuple{&b, &gauge_b, &buffer_b}}) {
      s->header.kind = ElementKind::StringElement;
      s->header.gauge = gauge;
      s->char_count = t.window;
      s->text = buffer->data();
      buffer->back() = '\0';
    }
    if (t.no_buffer) a.text = nullptr;
    LeaderText = t.text;
    auto pacer = std::make_unique<CyclePacer>();
    auto shown = std::make_unique<ShownInCycle>();
    for (int cycle = 0; cycle < 2; ++cycle) {
      EXPECT_EQ(ShowAsLeader(*pacer, *shown, &a.header, WriteLeaderText), 2.5);
      b.colour = 0;
      b.header.flags = 0;
      EXPECT_EQ(ShowAsLeader(*pacer, *shown, &b.header, CountingRule), 2.5) << "the follower runs no rule";
    }
    EXPECT_EQ(std::string(b.text), t.shown);
    EXPECT_EQ(b.colour, 0x00FF00u);
    EXPECT_EQ(b.header.flags, DRAW_LIT);
  }
}
}  // namespace
