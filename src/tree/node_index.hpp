// A compact copy of what the tree's walks read from the node queue: each node's level and
// which of the distinct node texts it has, the distinct texts kept once each, one after
// another. A node record is 444 bytes wide and its level and text sit in its first 128;
// with tens of thousands of nodes a walk over the records comes from main memory, while
// this copy, 8 bytes a node and each text once, stays in the caches.
//
// The tree's walks (Collapse all, Expand all, Find, Jump to text) read this copy alone,
// and so does the tree list's display (tree_rows.hpp) while every node has the same
// colours and icon, as the build leaves them.
// It is made by the build's last step and kept in step by the walks, which write a
// changed level both here and in the record. Anything else that changes the queue moves
// its count of changes on, and from then on the copy is not used until it is made again:
// a walk asks InStep first and, when it is not, makes it again from the records (Make).
// Owned by the thread that owns the queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "usercontext/shared_records.hpp"

namespace kw::tree {

class NodeIndex {
 public:
  static constexpr std::uint32_t kNoText = 0xFFFFFFFF;

  // Begins again for up to `nodes` nodes; not in step until Seal.
  void Start(std::size_t nodes);
  // Made again from every node of `queue` as it stands, and in step with it.
  void Make(const usercontext::NodeQueue& queue);

  // The hash of a node text, as Add and TextOf take it; PrefetchFor asks for the place
  // that Add will look at for it, a hint that changes nothing.
  static std::uint64_t Hash(std::string_view text);
  void PrefetchFor(std::uint64_t hash) const { __builtin_prefetch(&table_[static_cast<std::size_t>(hash) & mask_]); }

  // Appends the next node: its text, trailing blanks cut, with that text's hash, and its level.
  void Add(std::string_view text, std::uint64_t hash, std::int32_t level);

  // What every node looks like: the same colours and icon for all of them.
  struct Look {
    std::int32_t normalFg = 0;
    std::int32_t normalBg = 0;
    std::int32_t selectedFg = 0;
    std::int32_t selectedBg = 0;
    std::int32_t icon = 0;
    bool operator==(const Look&) const = default;
  };
  // Told by whoever fills the index, between Start and Seal: the look every node has, or
  // nullptr when they differ. Until then the nodes count as differing.
  void SetSharedLook(const Look* look) {
    alike_ = look != nullptr;
    if (look != nullptr) look_ = *look;
  }
  // Like the rest, it holds while the index is in step.
  const Look* SharedLook() const { return alike_ ? &look_ : nullptr; }

  // In step with `queue` from now on, until the queue's count of changes moves.
  void Seal(const usercontext::NodeQueue& queue);
  bool InStep(const usercontext::NodeQueue& queue) const {
    return sealed_ && queue.Changes() == changes_ && nodes_.size() == static_cast<std::size_t>(queue.Records());
  }
  // After writing into the queue what was written here as well (a level in Entries), on
  // an index that was in step before.
  void Reseal(const usercontext::NodeQueue& queue) { changes_ = queue.Changes(); }
  // Which making this is: a number no other making of any index has had. While the index
  // is in step and this stays the same, the nodes' texts and looks are those it was made
  // with; only levels can have changed since.
  std::uint64_t Making() const { return making_; }

  // Each node's entry, node `position` at [position - 1], for walks over all of them,
  // which write levels only.
  struct Entry {
    std::uint32_t text = 0;
    std::int32_t level = 0;
  };
  std::span<Entry> Entries() { return nodes_; }

  std::size_t Nodes() const { return nodes_.size(); }
  // Node `position` (from 1): its level, the number of its text and its text.
  std::int32_t Level(std::int32_t position) const { return At(position).level; }
  std::uint32_t TextNumber(std::int32_t position) const { return At(position).text; }
  std::string_view Text(std::int32_t position) const { return Distinct(At(position).text); }

  // The distinct texts, in the order first seen.
  std::size_t DistinctCount() const { return kept_.size(); }
  std::string_view Distinct(std::uint32_t number) const {
    const Kept& k = kept_[number];
    return std::string_view(buffer_).substr(k.at, k.size);
  }
  // The number of the text equal to `text` (trailing blanks cut), or kNoText.
  std::uint32_t TextOf(std::string_view text) const;

 private:
  using Node = Entry;
  struct Kept {
    std::size_t at = 0;
    std::uint32_t size = 0;
    std::uint32_t tag = 0;  // the upper half of the text's hash
  };
  const Node& At(std::int32_t position) const { return nodes_[static_cast<std::size_t>(position - 1)]; }

  std::vector<Node> nodes_;
  // The kept texts by hash: open addressing, their numbers plus one, 0 a free slot. A
  // text is compared only with kept ones of the same hash.
  std::vector<std::uint32_t> table_;
  std::size_t mask_ = 0;
  std::vector<Kept> kept_;
  std::string buffer_;
  Look look_;
  bool alike_ = false;
  std::uint64_t changes_ = 0;
  std::uint64_t making_ = 0;
  bool sealed_ = false;
};

}  // namespace kw::tree
