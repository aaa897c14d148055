// What was done in the live cockpit, as a script: every click (a press, and
// each repeat of a held control), every script line the pages and the API ran,
// every dump, each at the cycle it happened, with `update N` for the cycles
// between. `varn-panel run --script` of it does the same to a fresh host, so
// its dumps are those the live cockpit gave.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/io/script.h"

// A word as a script reads it back: quoted when it holds a blank or a '#'.
std::string ScriptWord(const std::string& word);
// The command as one script line.
std::string ScriptLine(const ScriptCommand& c);

class Recording {
 public:
  // At most this many lines are kept; the recording then stops and says so.
  static constexpr size_t kMostLines = 200000;

  // A line carried out when the host had run `cycle` cycles; a line that runs
  // cycles of its own (hold) ends at `after`.
  void Note(int64_t cycle, std::string line);
  void Note(int64_t cycle, std::string line, int64_t after);
  // The script up to cycle `now`: `header` (comment lines), then the lines.
  std::string Script(int64_t now, const std::string& header) const;
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    int64_t cycle;
    int64_t after;
    std::string line;
  };
  std::vector<Entry> entries_;
  int64_t full_at_ = -1;  // the cycle the recording stopped at
};
