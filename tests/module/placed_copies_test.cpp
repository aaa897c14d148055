// The pacer's rule on call sequences: copies that come and go, with and
// without word of their install, several paced calls in one copy, and more
// callers than the pacer remembers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
}  // namespace
