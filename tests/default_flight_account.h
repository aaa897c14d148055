// The default flight flown once for every test that reads its account or its
// end state: `varn-panel run` with the default flight and a dump after its
// last line. Under CTest each test is its own process, so the first to ask
// keeps the account and the dump beside the programs, and the others read
// them back as long as they are newer than the host, the module and the
// sound library that made them. Two that fly it at the same time each write
// aside under their own pid and rename into place, so a reader sees one
// whole flight or none.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/io/script.h"
#include "host/platform.h"

struct FlownDefaultFlight {
  std::string account;  // the readable account, phase by phase
  std::string dump;     // the dump after the last line, one JSON line
};

inline const FlownDefaultFlight& DefaultFlight() {
  static const FlownDefaultFlight flown = [] {
    namespace fs = std::filesystem;
    const fs::path program = fs::path(VARN_PANEL_PATH).make_preferred();
    const fs::path folder = program.parent_path();
    const fs::path account = folder / "default_flight.account", dump = folder / "default_flight.dump";
    auto read = [](const fs::path& file) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
    };
    std::error_code no_account, no_dump;
    const fs::file_time_type kept_at =
        std::min(fs::last_write_time(account, no_account), fs::last_write_time(dump, no_dump));
    bool fresh = !no_account && !no_dump;
    for (const char* maker : {VARN_PANEL_PATH, VARN_MODULE_PATH, VARN_SOUND_LIBRARY}) {
      std::error_code unknown;
      const fs::file_time_type made_at = fs::last_write_time(maker, unknown);
      fresh = fresh && !unknown && made_at < kept_at;
    }
    if (fresh) return FlownDefaultFlight{read(account), read(dump)};

    // Written aside and then moved in place, so that no reader sees half.
    const std::string aside = "." + std::to_string(platform::ProcessId());
    const fs::path script = folder / ("default_flight.vps" + aside);
    {
      std::ofstream out(script, std::ios::binary);
      out << kDefaultFlight << "\ndump\n";
    }
    const fs::path account_aside = account.string() + aside;
    const platform::CommandResult run = platform::RunCommand(program.string() + " run --script " + script.string() +
                                                             " 2>" + account_aside.string());
    FlownDefaultFlight f{read(account_aside), run.out};
    std::error_code ignored;
    fs::remove(script, ignored);
    if (run.status != 0) {
      ADD_FAILURE() << "varn-panel run ended with status " << run.status << ": " << f.account;
      fs::remove(account_aside, ignored);
      return f;
    }
    {
      std::ofstream out(dump.string() + aside, std::ios::binary);
      out << f.dump;
    }
    fs::rename(dump.string() + aside, dump, ignored);
    fs::rename(account_aside, account, ignored);
    return f;
  }();
  return flown;
}

inline const std::string& DefaultFlightAccount() { return DefaultFlight().account; }
