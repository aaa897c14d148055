// The state as one JSON object: every placement with its elements, the events
// and sounds since the previous dump, the variables and the link blocks.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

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

 private:
  size_t events_seen_ = 0;
  size_t sounds_seen_ = 0;
};
