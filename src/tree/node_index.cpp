/*
 * Fills and searches the node index: each distinct text is stored once in a shared buffer and
 * found through a hash table, while a node keeps only its text's number and its level. Start comes
 * first, then Add for each node in queue order, then SetSharedLook and Seal; Make runs that whole
 * sequence over an existing queue.
 */
#include "tree/node_index.hpp"

#include <atomic>
#include <functional>

#include "tree/read_ahead.hpp"

namespace kw::tree {
namespace {

// Indexes are made on several threads; each making gets its own number.
std::atomic<std::uint64_t> gMakings{0};

}  // namespace

void NodeIndex::Start(std::size_t nodes) {
  sealed_ = false;
  // Relaxed order is enough, as only the number's uniqueness matters.
  making_ = gMakings.fetch_add(1, std::memory_order_relaxed) + 1;
  nodes_.clear();
  nodes_.reserve(nodes);
  kept_.clear();
  buffer_.clear();
  alike_ = false;
  // A power of two at least twice the node count, so that masking works as a remainder and a free
  // slot ends every probe: 100 nodes give 256.
  std::size_t size = 16;
  while (size < nodes * 2) size *= 2;
  table_.assign(size, 0);
  mask_ = size - 1;
}

std::uint64_t NodeIndex::Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

void NodeIndex::Add(std::string_view text, std::uint64_t hash, std::int32_t level) {
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  std::size_t slot = static_cast<std::size_t>(hash) & mask_;
  for (; table_[slot] != 0; slot = (slot + 1) & mask_) {
    const std::uint32_t number = table_[slot] - 1;
    const Kept& k = kept_[number];
    // Equal tags do not prove equal texts, so the bytes decide.
    if (k.tag == tag && std::string_view(buffer_).substr(k.at, k.size) == text) {
      nodes_.push_back({number, level});
      return;
    }
  }
  const auto number = static_cast<std::uint32_t>(kept_.size());
  table_[slot] = number + 1;
  // Must precede the append, as the buffer's present size is where the text will start.
  kept_.push_back({buffer_.size(), static_cast<std::uint32_t>(text.size()), tag});
  buffer_.append(text);
  nodes_.push_back({number, level});
}

void NodeIndex::Make(const usercontext::NodeQueue& queue) {
  const std::int32_t n = queue.Records();
  Start(static_cast<std::size_t>(n));
  const auto lookOf = [](const usercontext::NodeRecord& r) {
    return Look{r.NORMALFG, r.NORMALBG, r.SELECTEDFG, r.SELECTEDBG, r.ICONO};
  };
  // An empty queue has no record 1 to read.
  const Look first = n > 0 ? lookOf(queue.At(1)) : Look{};
  bool alike = true;
  for (std::int32_t i = 1; i <= n; ++i) {
    ReadAhead(queue, i);
    const auto& node = queue.At(i);
    const auto text = node.TEXTO.Clipped();
    Add(text, Hash(text), node.LEVEL);
    alike = alike && lookOf(node) == first;
  }
  SetSharedLook(alike ? &first : nullptr);
  Seal(queue);
}

void NodeIndex::Seal(const usercontext::NodeQueue& queue) {
  sealed_ = true;
  changes_ = queue.Changes();
}

std::uint32_t NodeIndex::TextOf(std::string_view text) const {
  // Before the first Start there is no slot to probe.
  if (table_.empty()) return kNoText;
  const std::uint64_t hash = Hash(text);
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t slot = static_cast<std::size_t>(hash) & mask_; table_[slot] != 0; slot = (slot + 1) & mask_) {
    const std::uint32_t number = table_[slot] - 1;
    const Kept& k = kept_[number];
    if (k.tag == tag && std::string_view(buffer_).substr(k.at, k.size) == text) return number;
  }
  return kNoText;
}

}  // namespace kw::tree
