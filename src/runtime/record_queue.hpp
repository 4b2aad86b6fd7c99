// A queue of fixed-layout records with one record buffer, the current record. Reading an
// entry copies it into the buffer; writing copies the buffer back into the entry read
// last; adding appends (or inserts in key order) a copy of the buffer. A read that finds
// nothing reports it and leaves the buffer as it was. Positions count from 1.
// Owned by one thread: the thread that runs the procedure the queue belongs to.
// A count of changes lets a structure derived from the entries tell whether it still
// matches them: every call that can change an entry moves it on.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kw {

template <class Record>
class Queue {
 public:
  using RecordType = Record;

  Queue() = default;
  // A copy holds the same entries, and so the same count of changes; the queue assigned
  // to, or moved from, gets a count that neither queue had before.
  Queue(const Queue&) = default;
  Queue(Queue&& other) noexcept
      : entries_(std::move(other.entries_)),
        buffer_(other.buffer_),
        pointer_(other.pointer_),
        changes_(other.changes_) {
    other.entries_.clear();
    other.pointer_ = 0;
    ++other.changes_;
  }
  Queue& operator=(const Queue& other) {
    if (this != &other) {
      entries_ = other.entries_;
      buffer_ = other.buffer_;
      pointer_ = other.pointer_;
      changes_ = std::max(changes_, other.changes_) + 1;
    }
    return *this;
  }
  Queue& operator=(Queue&& other) noexcept {
    if (this != &other) {
      entries_ = std::move(other.entries_);
      other.entries_.clear();
      buffer_ = other.buffer_;
      pointer_ = other.pointer_;
      other.pointer_ = 0;
      changes_ = std::max(changes_, other.changes_) + 1;
      ++other.changes_;
    }
    return *this;
  }
  ~Queue() = default;

  // The current record: what the next Add appends and where reads land.
  Record& Buffer() { return buffer_; }
  const Record& Buffer() const { return buffer_; }

  std::int32_t Records() const { return static_cast<std::int32_t>(entries_.size()); }
  // Position of the entry read or added last; 0 when there is none.
  std::int32_t Pointer() const { return pointer_; }
  // Moves on with every Add, AddInOrder, Put, Free and MutableAt (whose reference is for
  // writing at once, not for keeping), and never comes back to an earlier value.
  std::uint64_t Changes() const { return changes_; }

  void Add() {
    ++changes_;
    entries_.push_back(buffer_);
    pointer_ = Records();
  }

  // Inserts the buffer before the first entry that orders after it, `less(a, b)` being
  // the key order; entries with an equal key keep the order in which they came.
  template <class Less>
  void AddInOrder(Less less) {
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), buffer_, less);
    pointer_ = static_cast<std::int32_t>(at - entries_.begin()) + 1;
    ++changes_;
    entries_.insert(at, buffer_);
  }

  // Whether an entry with the buffer's key exists, for a queue kept in that key order.
  template <class Less>
  bool ContainsInOrder(Less less) const {
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), buffer_, less);
    return at != entries_.end() && !less(buffer_, *at);
  }

  // Reads entry `position` into the buffer; false (buffer unchanged) when there is none.
  bool Get(std::int32_t position) {
    if (position < 1 || position > Records()) return false;
    buffer_ = entries_[static_cast<std::size_t>(position - 1)];
    pointer_ = position;
    return true;
  }

  // Reads the first entry, from position 1 on, for which `matches(entry)` holds, as a
  // lookup by one field's value does; returns its position, or 0 with the buffer unchanged.
  template <class Match>
  std::int32_t GetFirst(Match matches) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (matches(entries_[i])) {
        buffer_ = entries_[i];
        pointer_ = static_cast<std::int32_t>(i) + 1;
        return pointer_;
      }
    }
    return 0;
  }

  // Writes the buffer back into the entry read last; false when that entry is gone.
  bool Put() {
    if (pointer_ < 1 || pointer_ > Records()) return false;
    ++changes_;
    entries_[static_cast<std::size_t>(pointer_ - 1)] = buffer_;
    return true;
  }

  // Makes room for `records` entries in all, so that adding up to that many moves none.
  void Reserve(std::int32_t records) {
    if (records > 0) entries_.reserve(static_cast<std::size_t>(records));
  }

  // Empties the queue; the buffer keeps what it holds.
  void Free() {
    ++changes_;
    entries_.clear();
    entries_.shrink_to_fit();
    pointer_ = 0;
  }

  // Read access without moving the buffer, for views and snapshots.
  const Record& At(std::int32_t position) const {
    assert(position >= 1 && position <= Records());
    return entries_[static_cast<std::size_t>(position - 1)];
  }
  Record& MutableAt(std::int32_t position) {
    assert(position >= 1 && position <= Records());
    ++changes_;
    return entries_[static_cast<std::size_t>(position - 1)];
  }

 private:
  std::vector<Record> entries_;
  Record buffer_{};
  std::int32_t pointer_ = 0;
  std::uint64_t changes_ = 0;
};

}  // namespace kw
