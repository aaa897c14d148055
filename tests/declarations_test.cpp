// Each gauge's declaration in frame/host_names.h against what the gauge does
// under the host: the default panel flies the default flight, then every
// mouse rectangle of every placement is clicked twice, while the host's
// services tell which placement looked up which variable and sent which
// event, and the aircraft model tells which variables it writes. A gauge
// that reads or sends something it does not declare fails, as does a
// declared variable the host does not name or that no model system writes.
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "frame/host_names.h"
#include "host/io/panel.h"
#include "host/io/script.h"
#include "test_bed.h"

namespace {

std::string VariableName(uint32_t token) {
  const FoundHostVariable found = FindHostVariable(token);
  if (found.row == nullptr) return std::to_string(token) + " (not named)";
  std::string name = std::to_string(token) + " " + found.row->name;
  if (found.engine >= 0) name += " of engine " + std::to_string(found.engine + 1);
  return name;
}

std::string EventName(uint32_t id) {
  const HostEventName* row = FindHostEvent(id);
  return std::to_string(id) + (row != nullptr ? std::string(" ") + row->name : " (not named)");
}

// What each gauge did, by gauge name.
struct Seen {
  std::map<std::string, std::set<uint32_t>> reads;
  std::map<std::string, std::set<uint32_t>> sends;
  std::set<uint32_t> sent_outside_gauges;
};

class Recorder : public ServiceWatch, public ModelWriteWatch {
 public:
  void LookedUp(const Placement* caller, uint32_t token) override {
    if (caller == nullptr) {
      ADD_FAILURE() << "variable " << VariableName(token) << " looked up outside every gauge";
      return;
    }
    seen.reads[caller->name].insert(token);
  }
  void Sent(const Placement* caller, uint32_t id) override {
    if (caller == nullptr) seen.sent_outside_gauges.insert(id);
    else seen.sends[caller->name].insert(id);
  }
  void Wrote(const char* system, uint32_t token) override { writers[token].insert(system); }

  // The tokens of every slot of every placement, as they stand now.
  void TakeSlots(Host& host) {
    for (const auto& p : host.placements()) {
      auto take = [&](const SimVar* slot) {
        if (slot->token != 0) seen.reads[p->name].insert(slot->token);
      };
      for (const SlotFill& f : p->fills) take(f.slot);
      for (const SimVar* slot : p->rare_slots) take(slot);
      for (const SimVar* slot : p->unlinked_slots) take(slot);
    }
  }

  Seen seen;
  std::map<uint32_t, std::set<std::string>> writers;
};

// Every child rectangle of the placement, clicked at its middle, one update
// after each.
void ClickEveryRectangle(Host& host, Placement& p) {
  for (const MouseRect* r = p.header.mouse; r != nullptr && r->type != MOUSE_END; ++r) {
    if (r->type != MOUSE_CHILD) continue;
    host.Click(p.name, r->x + r->w / 2, r->y + r->h / 2);
    host.RunCycle();
  }
}

std::string Names(const std::set<uint32_t>& numbers, std::string (*name)(uint32_t)) {
  std::string text;
  for (uint32_t n : numbers) text += (text.empty() ? "" : ", ") + name(n);
  return text;
}

TEST(DefaultFlight, GaugesReadAndSendOnlyWhatTheyDeclare) {
  Recorder recorder;
  // The model's load values, then its steps in time over the flight.
  { Sim loaded(&recorder); }
  TestBed bed(true);
  bed.host.WatchServices(&recorder);
  bed.host.sim().vars.WatchModelWrites(&recorder);
  bed.host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
  recorder.TakeSlots(bed.host);
  std::ostringstream dumps;
  RunScript(bed.host, ParseScript(kDefaultFlight, "default flight"), dumps, nullptr);
  recorder.TakeSlots(bed.host);
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& p : bed.host.placements()) ClickEveryRectangle(bed.host, *p);
  }
  recorder.TakeSlots(bed.host);
  bed.host.WatchServices(nullptr);
  bed.host.sim().vars.WatchModelWrites(nullptr);

  // Every gauge of the module is placed, and every placed one declared.
  std::set<std::string> placed;
  for (const auto& p : bed.host.placements()) placed.insert(p->name);
  for (GaugeHeader* const* g = LinkageGauges(bed.host.linkage()); *g != nullptr; ++g) {
    EXPECT_TRUE(placed.count((*g)->name)) << "the default panel does not place \"" << (*g)->name << "\"";
    EXPECT_NE(FindGaugeDeclaration((*g)->name), nullptr) << "\"" << (*g)->name << "\" declares nothing";
  }
  EXPECT_EQ(std::size(kGaugeDeclarations), placed.size()) << "a declaration names a gauge the module lacks";

  for (const GaugeDeclaration& d : kGaugeDeclarations) {
    const std::set<uint32_t> reads(d.reads.begin(), d.reads.end());
    const std::set<uint32_t> sends(d.sends.begin(), d.sends.end());
    EXPECT_EQ(reads.size(), d.reads.size()) << d.gauge << " declares a variable twice";
    EXPECT_EQ(sends.size(), d.sends.size()) << d.gauge << " declares an event twice";

    std::set<uint32_t> undeclared_reads, undeclared_sends, unseen_reads;
    for (uint32_t token : recorder.seen.reads[d.gauge]) {
      if (!reads.count(token)) undeclared_reads.insert(token);
    }
    for (uint32_t id : recorder.seen.sends[d.gauge]) {
      if (!sends.count(id)) undeclared_sends.insert(id);
    }
    for (uint32_t token : reads) {
      if (!recorder.seen.reads[d.gauge].count(token)) unseen_reads.insert(token);
    }
    EXPECT_TRUE(undeclared_reads.empty()) << d.gauge << " reads, undeclared: " << Names(undeclared_reads, VariableName);
    EXPECT_TRUE(undeclared_sends.empty()) << d.gauge << " sends, undeclared: " << Names(undeclared_sends, EventName);
    // A declaration that names more than the gauge reads says what is not
    // so. (Some events are sent only from states the flight does not reach,
    // the ADF above 1000 kHz, the flap scheme's last step: the sends are held
    // to the declaration one way only.)
    EXPECT_TRUE(unseen_reads.empty()) << d.gauge << " declares, never read: " << Names(unseen_reads, VariableName);

    for (uint32_t token : reads) {
      EXPECT_NE(FindHostVariable(token).row, nullptr) << d.gauge << " reads " << token << ", which the host does not name";
      // Its slots name it, its callbacks never use the value: nothing need write it.
      if (token == tokens::kUnusedSource) continue;
      EXPECT_TRUE(recorder.writers.count(token))
          << d.gauge << " reads " << VariableName(token) << ", which no model system writes";
    }
    for (uint32_t id : sends) {
      EXPECT_NE(FindHostEvent(id), nullptr) << d.gauge << " sends " << id << ", which the host does not name";
    }
  }
}

}  // namespace
