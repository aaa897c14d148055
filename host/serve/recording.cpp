/*
 * Collects script lines with their cycles and writes them out as a script, turning the gaps
 * between them into update lines. Notes must come in cycle order, since Script walks them once and
 * cannot go back.
 */
#include "host/serve/recording.h"

#include <algorithm>
#include <sstream>

std::string ScriptWord(const std::string& word) {
  // An empty word is quoted too, or it would vanish from the line.
  if (!word.empty() && word.find_first_of(" \t\r#") == std::string::npos) return word;
  return "\"" + word + "\"";
}

std::string ScriptLine(const ScriptCommand& c) {
  std::string line = c.verb;
  for (const std::string& w : c.words) line += " " + ScriptWord(w);
  return line;
}

void Recording::Note(int64_t cycle, std::string line) { Note(cycle, std::move(line), cycle); }

void Recording::Note(int64_t cycle, std::string line, int64_t after) {
  // Once full, later lines are dropped, so what is kept has no holes.
  if (full_at_ >= 0) return;
  if (entries_.size() >= kMostLines) {
    full_at_ = cycle;
    return;
  }
  entries_.push_back({cycle, after, std::move(line)});
}

std::string Recording::Script(int64_t now, const std::string& header) const {
  std::ostringstream out;
  std::istringstream lines(header);
  for (std::string line; std::getline(lines, line);) out << "# " << line << "\n";
  int64_t at = 0;
  auto update_to = [&](int64_t cycle) {
    if (cycle > at) out << "update " << (cycle - at) << "\n";
    at = std::max(at, cycle);
  };
  for (const Entry& e : entries_) {
    update_to(e.cycle);
    out << e.line << "\n";
    // For a line at cycle 5 ending at 8 and the next at 10, this gives "update 5", the line,
    // "update 2".
    at = std::max(at, e.after);
  }
  if (full_at_ >= 0) {
    out << "# the recording stopped at cycle " << full_at_ << ": it holds at most " << kMostLines << " lines\n";
  } else {
    update_to(now);
  }
  return out.str();
}
