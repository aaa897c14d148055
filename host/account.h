// The readable account of a run: for each phase, what the crew saw in the
// text windows (and which of them flashed), what moved, how many elements
// the panel lighting lit, the events the panel sent, the sounds it played and
// the display link blocks at the phase's end.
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
  int start_lit_ = 0;
  std::map<std::pair<size_t, int>, Window> windows_;  // (placement, order)
  // Needles and pictures: the range of values and the pictures seen.
  struct Moving {
    bool needle = false;  // or the sprite's vertical shift
    double lowest = 0.0, highest = 0.0;
    double lowest_turn = 0.0, highest_turn = 0.0;  // the sprite's rotation
    std::set<int> pictures;
    bool seen = false;
  };
  std::map<std::pair<size_t, int>, Moving> moving_;  // (placement, order)
};
