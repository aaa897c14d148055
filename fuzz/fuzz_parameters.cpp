// Fuzz target: the parameter texts of the three gauges that take one, read by
// the module itself. The first byte picks the gauge ("E/WD", "Warnings",
// "Throttle"), the rest is its parameter text as the panel file would give it
// (up to a zero byte, as the module sees it). The gauge is placed with the
// E/WD beside it and runs two update cycles, so the stall threshold and the
// flap steps are used as well as read; then both are killed again.
//
// One module instance serves every input: the three gauges read their
// parameter at every install, so a placement per input reads it afresh, and
// a fresh instance per input costs memory the address sanitizer keeps after
// the unload (about 100 KB each), which ended a long run within two minutes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/host.h"

namespace {
const char* const kGauges[] = {"E/WD", "Warnings", "Throttle"};
}

namespace {
Host& OneHost() {
  static Host* host = [] {
    HostOptions options;
    options.module = VARN_MODULE_PATH;
    options.private_copy = true;
    return new Host(options);  // lives as long as the run
  }();
  return *host;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* gauge = kGauges[data[0] % 3];
  const std::string parameters(reinterpret_cast<const char*>(data + 1), size - 1);
  Host& host = OneHost();
  Placement& placed = host.Place(gauge, 0, 0, std::string(parameters.c_str()));
  Placement* ewd = std::string(gauge) != "E/WD" ? &host.Place("E/WD") : nullptr;
  host.sim().vars.Pin(tokens::kIndicatedAirspeed, 180.0);  // against the flap placards
  host.sim().vars.Pin(tokens::kFlapPosition, 8000.0);  // flaps half out
  host.sim().vars.Pin(tokens::kIndicatedAltitude, 2000.0);
  host.Run(2);
  for (const ElementView& view : placed.views) {
    if (view.element->kind != ElementKind::StringElement) continue;
    const auto& s = *reinterpret_cast<const StringElement*>(view.element);
    if (strnlen(s.text, s.char_count + 1) > s.char_count) std::abort();
  }
  if (ewd != nullptr) host.Kill(*ewd);
  host.Kill(placed);
  return 0;
}
