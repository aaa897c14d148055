// The state as one JSON object: every placement with its elements, the events
// and sounds since the previous dump, the variables and the link blocks.
#pragma once

#include <cstring>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fcu/link_layout.h"
#include "host/devices/link_blocks.h"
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
  // A link command wrote the block: it is listed from now on.
  void NoteLink(const LinkBlockLayout& block);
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
  char* Room(size_t n) {
    if (used_ + n > piece_.size()) Grow(n);
    return piece_.data() + used_;
  }
  void Grow(size_t n);
  void Done(const char* at) { used_ = static_cast<size_t>(at - piece_.data()); }
  // Appends bytes that have room already.
  void Append(const char* bytes, size_t n) {
    std::memcpy(Room(n), bytes, n);
    used_ += n;
  }
  void Flush(std::ostream& out);

  // Most of a dump is what the dump before wrote. Each placement's record
  // and the variables' are kept as written, with the host's look they were
  // written at: an element the host's marks show unchanged since is written
  // again as it was (host.h, ElementMark); from the first that changed, each
  // is written anew or copied from the kept bytes. The variables are
  // compared with what they were written from.
  struct ElementRecord {
    size_t at = 0, length = 0;  // its bytes in the placement's record
  };
  struct GaugeRecord {
    bool made = false;
    uint64_t id = 0;    // the placement it was written from
    uint64_t look = 0;  // the host's look it was written at
    std::string name, window;
    int x = 0, y = 0, w = 0, h = 0;
    std::optional<std::string> parameters;
    std::string record;   // {"name":...,"elements":[...]}
    size_t head = 0;      // the bytes before the first element
    size_t count = 0;     // elements in the record
    std::vector<ElementRecord> elements;
  };
  struct VarRecord {
    uint32_t token = 0;
    uint64_t bits = 0;
    size_t at = 0, length = 0;  // its bytes in the variables' record
  };
  // Writes the element's record.
  void Element(const ElementView& view);
  void Gauge(const Placement& p, size_t index, uint64_t look);
  void Vars(Host& host);
  void Var(size_t n, uint32_t token, double value, uint64_t bits, bool same, size_t start);
  void Links(Host& host);

  bool linked_[std::size(kLinkBlocks)] = {};  // by block
  std::shared_ptr<LogCursor> seen_;  // opened at the first dump, from the logs' start
  std::vector<char> piece_;          // what is not yet written out
  size_t used_ = 0;
  std::vector<GaugeRecord> gauges_;  // by placement
  std::string vars_record_;          // "TOKEN":VALUE,...
  std::vector<VarRecord> vars_;      // in the order the variables are listed
  size_t var_count_ = 0;             // variables in the record
  LinkBlockReader links_[std::size(kLinkBlocks)] = {LinkBlockReader(kNdPassData), LinkBlockReader(kPassData)};
};
