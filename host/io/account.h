// The readable account of a run: for each phase, the aircraft's state, what
// the crew saw in the text windows (which of them flashed, and the colours of
// a text that changed colour), the range the needles and the attitude ball
// swept, the pictures of the lamps and indicators that changed, how many
// elements the panel lighting lit, the events the panel sent, the sounds it
// played and the display link blocks.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/log.h"

class Host;
struct ElementView;

// The display colours of the gauges' texts (0x00BBGGRR words), as the
// account names them.
namespace colours {
constexpr uint32_t kGreen = 0x40FF40;
constexpr uint32_t kCyan = 0xFFFF00;
constexpr uint32_t kAmber = 0x3287FF;
constexpr uint32_t kRed = 0x1E1EFF;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlue = 0xD17812;
}  // namespace colours

class Account {
 public:
  explicit Account(std::ostream& out) : out_(out) {}
  void BeginPhase(Host& host, const std::string& name);
  // What the crew did, told with the phase.
  void Note(const std::string& text) { notes_.push_back(text); }
  void EndPhase(Host& host);
  // Called after every update cycle.
  void Observe(Host& host);

 private:
  struct Window {
    std::vector<std::string> texts;              // in the order first seen
    std::vector<std::vector<uint32_t>> colours;  // per text, in the order first seen
    std::string last;                            // the text seen last
    bool flashed = false;
    bool last_hidden = false;
    bool seen = false;
  };
  struct Pictures {
    std::vector<int> seen;  // in the order first seen
    int last = 0;
    int changes = 0;
    bool started = false;
  };
  // A needle's value, or the sprite's vertical shift and rotation.
  struct Range {
    bool seen = false;
    bool sprite = false;
    double lowest = 0, highest = 0;
    double lowest_turn = 0, highest_turn = 0;
  };
  void ObserveWindow(Window& w, const ElementView& view);

  std::ostream& out_;
  std::vector<std::string> notes_;
  std::string phase_;
  bool open_ = false;
  int64_t start_cycle_ = 0;
  std::shared_ptr<LogCursor> start_;  // the phase's first event and sound
  int start_lit_ = 0;
  // All by (placement, drawing order).
  std::map<std::pair<size_t, int>, Window> windows_;
  std::map<std::pair<size_t, int>, Pictures> pictures_;
  std::map<std::pair<size_t, int>, Range> ranges_;
  // What each window showed last in the phases before: a window that only
  // went on showing it is not told again.
  std::map<std::pair<size_t, int>, std::string> told_;
};
