// The state as one JSON object: every placement with its elements, the events
// and sounds since the previous dump, the variables and the link blocks.
#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "fcu/link_layout.h"
#include "host/host.h"

using Json = nlohmann::ordered_json;

// `#RRGGBB` of a colour reference stored as 0x00BBGGRR.
std::string ColourText(uint32_t colour_ref);

Json DumpElement(const ElementView& view);
Json DumpPlacement(const Placement& p);

// Takes the events and sounds that accumulated since the last dump.
class Dumper {
 public:
  Json Dump(Host& host);
  // A link command wrote the block: it is listed from now on.
  void NoteLink(const LinkBlockLayout& block) { linked_.insert(block.name); }
  // Lets go of all but the newest `count` entries of each log not yet
  // dumped, so that a reader who dumps rarely does not hold the logs.
  void KeepAtMost(Host& host, uint64_t count) {
    if (!seen_) seen_ = host.OpenLogCursor(true);
    const uint64_t events = host.events.end_index(), sounds = host.sounds.end_index();
    if (events - seen_->events > count) seen_->events = events - count;
    if (sounds - seen_->sounds > count) seen_->sounds = sounds - count;
  }

 private:
  std::set<std::string> linked_;
  std::shared_ptr<LogCursor> seen_;  // opened at the first dump, from the logs' start
};
