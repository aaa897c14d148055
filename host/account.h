// The readable account of a run: for each phase, what the crew saw in the
// text windows (and which of them flashed), the pictures its lamps, keys and
// switches went through, how many elements the panel lighting lit, the events
// the panel sent and the sounds it played.
#pragma once

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Host;

class Account {
 public:
  explicit Account(std::ostream& out) : out_(out) {}
  void BeginPhase(Host& host, const std::string& name);
  void EndPhase(Host& host);
  // Called after every update cycle.
  void Observe(Host& host);

 private:
  struct Window {
    std::vector<std::string> texts;  // in the order first seen
    std::string last;                // the text seen last
    bool flashed = false;
    bool last_hidden = false;
    bool seen = false;
  };
  std::ostream& out_;
  std::string phase_;
  bool open_ = false;
  int start_cycle_ = 0;
  size_t start_events_ = 0;
  size_t start_sounds_ = 0;
  std::map<std::pair<size_t, int>, Window> windows_;  // (placement, order)
  std::map<std::pair<size_t, int>, std::vector<int>> pictures_;  // icons: each picture change
  int start_lit_ = 0;
};
