// The default flight as a trace: the dump after every update cycle and the
// readable account, each reduced to a 64-bit FNV-1a hash and compared with
// the trace recorded in tests/fixtures/. A refactor or a speed-up must leave
// every line of it as it was, on Linux and under wine.
//
// VARN_RECORD_TRACE=1 writes the trace anew (only when a change of
// behaviour is meant); VARN_TRACE_DUMPS=FILE writes the dumps themselves, to
// compare two builds line by line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/io/account.h"
#include "host/io/dump.h"
#include "host/io/panel.h"
#include "host/io/script.h"
#include "test_bed.h"

namespace {
uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::string Hex(uint64_t h) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// The Windows build has a trace of its own: the host's aircraft model takes
// sines and cosines from the platform's C library, whose last bits differ, so
// the DME distances differ in their seventeenth digit. Each build is compared
// with itself, before and after a change.
#if defined(_WIN32)
const char* const kTraceFile = VARN_FIXTURES "/default_flight.windows.trace";
#else
const char* const kTraceFile = VARN_FIXTURES "/default_flight.trace";
#endif

TEST(DefaultFlight, EveryUpdateDumpsAsRecorded) {
  TestBed bed(true);
  bed.host.PlacePanel(ParsePanel(kDefaultPanel, "default panel"));
  std::vector<std::string> trace;
  Dumper dumper;
  std::vector<std::string> dumps_text;
  const CycleSubscription tracing = bed.host.SubscribeCycleEnd([&](Host& h) {
    std::ostringstream written;
    dumper.Write(h, written);
    std::string line = written.str();
    line.pop_back();  // the newline
    trace.push_back(std::to_string(h.cycle()) + " " + Hex(Fnv1a(line)));
    dumps_text.push_back(line);
  });
  std::ostringstream account_text, dumps;
  Account account(account_text);
  RunScript(bed.host, ParseScript(kDefaultFlight, "default flight"), dumps, &account);
  trace.push_back("account " + Hex(Fnv1a(account_text.str())));
  trace.push_back("dumps " + Hex(Fnv1a(dumps.str())));

  if (const char* path = std::getenv("VARN_TRACE_DUMPS")) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : dumps_text) out << line << "\n";
  }
  if (std::getenv("VARN_RECORD_TRACE") != nullptr) {
    std::ofstream out(kTraceFile, std::ios::binary);
    for (const std::string& line : trace) out << line << "\n";
    GTEST_SKIP() << "recorded " << trace.size() << " lines into " << kTraceFile;
  }
  std::ifstream in(kTraceFile, std::ios::binary);
  ASSERT_TRUE(in) << "no recorded trace in " << kTraceFile;
  std::vector<std::string> recorded;
  for (std::string line; std::getline(in, line);) recorded.push_back(line);
  ASSERT_EQ(recorded.size(), trace.size()) << "the flight ran a different number of cycles";
  for (size_t i = 0; i < trace.size(); ++i) {
    if (recorded[i] == trace[i]) continue;
    const std::string shown = i < dumps_text.size() ? dumps_text[i].substr(0, 4000) : "";
    FAIL() << "the trace differs first at line " << i + 1 << ": recorded \"" << recorded[i] << "\", now \""
           << trace[i] << "\"\n" << shown;
  }
}
}  // namespace
