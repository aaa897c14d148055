// The test bed for the radios, standby instruments and lights.
#pragma once

#include <string>

#include "test_bed.h"

struct InstrumentsBed : TestBed {
  // The sound table is loaded by the autopilot panel's install: it is
  // placed first, so that the cues are heard.
  InstrumentsBed() { host.Place("Autopilot2"); }

  void ExpectSounds(const std::string& cue, int count, const char* why = "") {
    EXPECT_EQ(SoundCount(cue), count) << cue << " " << why;
  }

  // The last event with this id (its value), or -1.
  int64_t LastEventValue(uint32_t id) {
    int64_t value = -1;
    for (const EventLogEntry& e : host.events) value = e.id == id ? e.value : value;
    return value;
  }

  void SetWord(uint32_t token, int32_t word) { Set(token, static_cast<double>(word)); }
  int32_t Word(uint32_t token) { return StoredInt(Get(token)); }

};
