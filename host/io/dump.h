// The state as one JSON object: every placement with its elements, the events
// and sounds since the previous dump, the variables and the link blocks.
#pragma once

#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "fcu/link_layout.h"
#include "host/host.h"

using Json = nlohmann::ordered_json;

// `#RRGGBB` of a colour reference stored as 0x00BBGGRR.
std::string ColourText(uint32_t colour_ref);

// Takes the events and sounds that accumulated since the last dump.
//
// The line is written straight from the host's records as the JSON library
// would write the document (compact, keys in the order listed, NaN and
// infinities as null, bytes that are not UTF-8 replaced), in pieces of a few
// kilobytes: however many events a long run gathered, the dump never holds
// more than one piece of it.
class Dumper {
 public:
  // One line and its newline.
  void Write(Host& host, std::ostream& out);
  // The same, as a document.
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
  // Room for n more characters of the line; Done says where they ended.
  char* Room(size_t n);
  void Done(const char* at);
  void Flush(std::ostream& out);
  void Element(const ElementView& view, bool first);
  void Gauge(const Placement& p, bool first);

  std::set<std::string> linked_;
  std::shared_ptr<LogCursor> seen_;  // opened at the first dump, from the logs' start
  std::vector<char> piece_;          // what is not yet written out
  size_t used_ = 0;
};
