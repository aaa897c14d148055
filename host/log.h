// The host's logs of what the panel did (events sent, sounds played), kept
// until every reader has taken them: the script's dump, the readable account,
// a browser page. Entries keep their absolute index for as long as the log
// lives, so a reader holds its place however much was trimmed before it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

template <typename Entry>
class HostLog {
 public:
  using const_iterator = typename std::deque<Entry>::const_iterator;

  void push_back(Entry entry) { entries_.push_back(std::move(entry)); }

  // The kept entries, oldest first.
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const Entry& operator[](size_t kept) const { return entries_[kept]; }
  const Entry& back() const { return entries_.back(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  // Absolute indices: the oldest kept entry, and one past the newest.
  uint64_t first_index() const { return first_; }
  uint64_t end_index() const { return first_ + entries_.size(); }
  // The entry at an absolute index within [first_index, end_index).
  const Entry& at(uint64_t index) const { return entries_[static_cast<size_t>(index - first_)]; }

  // Forgets every kept entry.
  void clear() { DropBefore(end_index()); }

  // Forgets every entry before the absolute index.
  void DropBefore(uint64_t index) {
    while (first_ < index && !entries_.empty()) {
      entries_.pop_front();
      ++first_;
    }
  }

 private:
  std::deque<Entry> entries_;
  uint64_t first_ = 0;
};

// A reader's place in both logs: the absolute index of the next entry it
// has not taken.
struct LogCursor {
  uint64_t events = 0;
  uint64_t sounds = 0;
};
