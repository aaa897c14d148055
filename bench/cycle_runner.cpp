// Runs update cycles of the default panel (or of the host with no gauges)
// and nothing else, for instruction counts: bench/callgrind-cycles runs it
// under callgrind for two lengths and takes the difference, so that loading
// the module and placing the panel do not count.
//
//   varn_cycle_runner CYCLES [empty]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "host/io/panel.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: varn_cycle_runner CYCLES [empty]\n");
    return 2;
  }
  const long cycles = std::strtol(argv[1], nullptr, 10);
  const bool empty = argc > 2 && std::strcmp(argv[2], "empty") == 0;
  HostOptions options;
  options.module = VARN_MODULE_PATH;
  options.private_copy = true;
  Host host(options);
  if (!empty) host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
  host.sim().vars.Pin(74, 20000);
  for (long i = 0; i < cycles; ++i) host.RunCycle();
  return 0;
}
