// The readable account of a run: for each phase, the aircraft's state, what
// the crew saw in the readouts (the gauges' string elements: which of them
// flashed, and the colours of a text that changed colour), the range the needles and the attitude ball
// swept, the pictures of the lamps and indicators that changed, how many
// elements the panel lighting lit, the events the panel sent, the sounds it
// played and the display link blocks.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/devices/link_blocks.h"
#include "host/log.h"

class Host;
struct ElementMark;
struct ElementView;
struct Placement;
struct StringElement;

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
  // Of a readout's texts, the first few are told with their colours; beyond
  // them only that there were more, and the last.
  static constexpr size_t kMaxTextsShown = 6;
  static constexpr size_t kKeptTexts = kMaxTextsShown + 1;
  static constexpr size_t kNotKept = static_cast<size_t>(-1);
  // What one string element showed.
  struct Readout {
    bool seen = false;
    bool last_hidden = false;
    bool flashed = false;
    bool prepared = false;  // room for the texts taken at the first sight
    size_t text_count = 0;  // texts kept; kKeptTexts: more than are shown
    size_t last_kept = kNotKept;  // which of the texts the last one is
    std::string last;       // the text seen last
    std::array<std::string, kKeptTexts> texts;              // in the order first seen
    std::array<std::vector<uint32_t>, kKeptTexts> colours;  // per text, in the order first seen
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
  // What the phase made of one element (by placement and drawing order), and
  // what its readout showed last in the phases before: a readout that only
  // went on showing it is not told again. Kept from phase to phase, so that
  // watching a phase takes no memory the phases before did not take.
  struct Element {
    Readout readout;
    Pictures pictures;
    Range range;
    std::string told;
  };
  // The panel's views by kind, each view in one list with the host's mark of
  // its element (host.h, ElementMark): an element unchanged since the last
  // look the account took (most of them, at most updates) is passed over;
  // a needle's range is kept beside it, so that a value within the range
  // seen is passed over too. The lists are made again when a placement or
  // its views change, when a phase begins or the readouts are cleared, and
  // when an element turns out to be of another kind than listed.
  struct ReadoutCopy {
    const ElementView* view = nullptr;
    const ElementMark* mark = nullptr;
    Readout* readout = nullptr;
  };
  struct IconCopy {
    const ElementView* view = nullptr;
    const ElementMark* mark = nullptr;
    Pictures* pictures = nullptr;
  };
  struct RangeCopy {
    const ElementView* view = nullptr;
    const ElementMark* mark = nullptr;
    Range* range = nullptr;
    bool seen = false, sprite = false;
    double lowest = 0, highest = 0, lowest_turn = 0, highest_turn = 0;
  };
  struct OtherCopy {
    const ElementView* view = nullptr;
    const ElementMark* mark = nullptr;
  };
  // What the lists were made from, by placement.
  struct ListedPlacement {
    uint64_t id;
    const ElementView* views;
    const ElementMark* marks;
    size_t count;
  };
  struct Listed {
    bool made = false;
    std::vector<ListedPlacement> placements;
    std::vector<ReadoutCopy> readouts;
    std::vector<IconCopy> icons;
    std::vector<RangeCopy> ranges;
    std::vector<OtherCopy> others;
  };
  // Gives each placement its own accounts (elements_ by its place in the
  // host's list, found by its id): one killed takes its accounts along, so
  // that those placed after it are never told what it showed. Whether any
  // moved.
  bool Align(const std::vector<std::unique_ptr<Placement>>& placements);
  void List(Host& host);
  static void Copy(RangeCopy& copy, const Range& r);
  // False when a listed element is of another kind: the panel is then looked
  // at view by view.
  bool ObserveListed();
  void ObserveViews(const Placement& p, std::vector<Element>& elements) const;
  static void ObserveReadout(Readout& w, const ElementView& view);
  static void ObservePictures(Pictures& p, int picture);
  static void ObserveRange(Range& r, const ElementView& view, bool sprite);
  void Relist() { listed_.made = false; }
  // Counts the events and sounds logged since the last count.
  void TakeLogs(Host& host);
  void ClearReadouts();
  // The sections of a phase's report.
  void TellAircraft(Host& host);
  void TellReadouts(const std::string& name, std::vector<Element>& elements);
  void TellMoves(const std::string& name, const std::vector<Element>& elements);
  void TellPictures(const std::string& name, const std::vector<Element>& elements);
  void TellLogs();
  void TellLinks(Host& host);

  std::ostream& out_;
  std::vector<std::string> notes_;
  std::string phase_;
  bool open_ = false;
  int64_t start_cycle_ = 0;
  std::shared_ptr<LogCursor> start_;  // the first event and sound not yet counted
  int start_lit_ = 0;
  std::vector<std::vector<Element>> elements_;  // by placement, by drawing order
  std::vector<uint64_t> element_ids_;           // the placement of each of elements_
  Listed listed_;
  uint64_t seen_ = 0;  // the host's look the account last took
  std::map<uint32_t, int> events_;             // the phase's events by id
  std::map<std::string, int> sounds_;          // the phase's sounds by cue
  LinkBlockReader links_[std::size(kLinkBlocks)] = {LinkBlockReader(kNdPassData), LinkBlockReader(kPassData)};
};
