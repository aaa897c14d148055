// Writes the embedded default panel and default flight into a folder, as
// seeds for the panel and script fuzz targets.
#include <fstream>
#include <iostream>
#include <string>

#include "host/io/panel.h"
#include "host/io/script.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: varn_fuzz_seeds PANEL_DIR SCRIPT_DIR\n";
    return 2;
  }
  std::ofstream(std::string(argv[1]) + "/default_panel.cfg", std::ios::binary) << kDefaultPanel;
  std::ofstream(std::string(argv[2]) + "/default_flight.vps", std::ios::binary) << kDefaultFlight;
  return 0;
}
