// The test bed for the radios, standby instruments and lights.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/loader.h"
#include "test_bed.h"

struct InstrumentsBed : TestBed {
  // The sound table is loaded by the autopilot panel's install; where the
  // module has that panel it is placed first, so that the cues are heard.
  InstrumentsBed() {
    if (FindGauge(host.linkage(), "Autopilot2") != nullptr) {
      host.Place("Autopilot2");
      sounds = true;
    }
  }

  // A sound check that holds only where the cues can be heard.
  void ExpectSounds(const std::string& cue, int count, const char* why = "") {
    if (sounds) {
      EXPECT_EQ(SoundCount(cue), count) << cue << " " << why;
    }
  }

  // The last event with this id (its value), or -1.
  int64_t LastEventValue(uint32_t id) {
    int64_t value = -1;
    for (const EventLogEntry& e : host.events) value = e.id == id ? e.value : value;
    return value;
  }

  void SetWord(uint32_t token, int32_t word) { Set(token, static_cast<double>(word)); }
  int32_t Word(uint32_t token) { return StoredInt(Get(token)); }

  bool sounds = false;
};

// The address of a module-level cell in this bed's own copy of the module,
// found by its distance from Linkage in the module file's symbol table; null
// where the file carries no symbol table. For state that belongs to gauges of
// other areas: the message list that the E/WD shows, the panel-lighting flag
// that the monitoring control panel sets.
inline void* ModuleCell(TestBed& bed, const char* name) {
  const std::string command = std::string("nm ") + VARN_MODULE_PATH;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (pipe == nullptr) return nullptr;
  unsigned long long linkage = 0, cell = 0;
  bool have_linkage = false, have_cell = false;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    unsigned long long address = 0;
    char type = 0;
    char symbol[256] = {};
    if (std::sscanf(line, "%llx %c %255s", &address, &type, symbol) != 3) continue;
    if (std::strcmp(symbol, "Linkage") == 0) have_linkage = true, linkage = address;
    if (std::strcmp(symbol, name) == 0) have_cell = true, cell = address;
  }
  if (!have_linkage || !have_cell) return nullptr;
  return const_cast<char*>(reinterpret_cast<const char*>(&bed.host.linkage())) + (cell - linkage);
}
