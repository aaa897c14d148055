// The host's logs of what the panel did (events sent, sounds played), kept
// until every reader has taken them: the script's dump, the readable account,
// a browser page. Entries keep their absolute index for as long as the log
// lives, so a reader holds its place however much was trimmed before it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

//
// The entries sit in a ring that grows when full and keeps its room when
// entries are dropped, so a log whose readers keep up takes no memory after
// its first entries.
template <typename Entry>
class HostLog {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = const Entry*;
    using reference = const Entry&;
    const_iterator() = default;
    const_iterator(const HostLog* log, size_t kept) : log_(log), kept_(kept) {}
    reference operator*() const { return (*log_)[kept_]; }
    pointer operator->() const { return &(*log_)[kept_]; }
    const_iterator& operator++() {
      ++kept_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++kept_;
      return before;
    }
    bool operator==(const const_iterator& o) const { return kept_ == o.kept_; }
    bool operator!=(const const_iterator& o) const { return kept_ != o.kept_; }

   private:
    const HostLog* log_ = nullptr;
    size_t kept_ = 0;
  };

  void push_back(Entry entry) {
    if (count_ == ring_.size()) Grow();
    ring_[(head_ + count_) % ring_.size()] = std::move(entry);
    ++count_;
  }

  // The kept entries, oldest first.
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const Entry& operator[](size_t kept) const { return ring_[(head_ + kept) % ring_.size()]; }
  const Entry& back() const { return (*this)[count_ - 1]; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, count_); }

  // Absolute indices: the oldest kept entry, and one past the newest.
  uint64_t first_index() const { return first_; }
  uint64_t end_index() const { return first_ + count_; }
  // The entry at an absolute index within [first_index, end_index).
  const Entry& at(uint64_t index) const { return (*this)[static_cast<size_t>(index - first_)]; }

  // Forgets every kept entry.
  void clear() { DropBefore(end_index()); }

  // Forgets every entry before the absolute index.
  void DropBefore(uint64_t index) {
    while (first_ < index && count_ != 0) {
      ring_[head_] = Entry{};  // lets go of what the entry holds
      head_ = (head_ + 1) % ring_.size();
      --count_;
      ++first_;
    }
    // After a burst that readers have taken, the room goes back.
    if (ring_.size() > kLargeRing && count_ < ring_.size() / 4) Resize(std::max<size_t>(2 * count_, 16));
  }

 private:
  static constexpr size_t kLargeRing = 65536;

  void Grow() { Resize(ring_.empty() ? 16 : 2 * ring_.size()); }
  void Resize(size_t room) {
    std::vector<Entry> resized(room);
    for (size_t i = 0; i < count_; ++i) resized[i] = std::move(ring_[(head_ + i) % ring_.size()]);
    ring_ = std::move(resized);
    head_ = 0;
  }

  std::vector<Entry> ring_;
  size_t head_ = 0;   // where the oldest kept entry is
  size_t count_ = 0;  // entries kept
  uint64_t first_ = 0;
};

// A reader's place in both logs: the absolute index of the next entry it
// has not taken.
struct LogCursor {
  uint64_t events = 0;
  uint64_t sounds = 0;
};
