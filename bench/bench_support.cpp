#include "bench_support.hpp"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <new>

#include "runtime/latin1.hpp"
#include "tree/catalogue.hpp"

namespace kw::bench {
namespace {

// Signed: a block allocated before the count began may be freed while it runs.
std::atomic<std::int64_t> gInUse{0};
std::atomic<std::int64_t> gPeak{0};
std::atomic<bool> gCounting{false};

void Counted(void* p) {
  if (p == nullptr || !gCounting.load(std::memory_order_relaxed)) return;
  const auto size = static_cast<std::int64_t>(malloc_usable_size(p));
  const std::int64_t now = gInUse.fetch_add(size, std::memory_order_relaxed) + size;
  std::int64_t peak = gPeak.load(std::memory_order_relaxed);
  while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  Counted(p);
  return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  const auto a = std::max(static_cast<std::size_t>(align), sizeof(void*));
  void* p = std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a);
  if (p == nullptr) throw std::bad_alloc();
  Counted(p);
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  if (gCounting.load(std::memory_order_relaxed)) {
    gInUse.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  }
  std::free(p);
}

}  // namespace

HeapCount::HeapCount() {
  gInUse.store(0);
  gPeak.store(0);
  gCounting.store(true);
}
HeapCount::~HeapCount() { gCounting.store(false); }
std::size_t HeapCount::Peak() const { return static_cast<std::size_t>(std::max<std::int64_t>(gPeak.load(), 0)); }

const std::vector<SourceNode>& CatalogueNodes() {
  static const std::vector<SourceNode> nodes = [] {
    std::vector<SourceNode> out;
    for (const auto& entry : tree::InventoryCatalogue()) {
      if (entry.Holds(1)) out.push_back({entry.text.Clipped(), entry.level});
    }
    for (const auto& entry : tree::HelpCatalogue()) out.push_back({entry.text.Clipped(), entry.level});
    return out;
  }();
  return nodes;
}

std::vector<SourceNode> GeneratedNodes(std::size_t count, std::vector<std::string>& storage) {
  const auto& catalogue = CatalogueNodes();
  storage.clear();
  storage.reserve(count);
  std::vector<SourceNode> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t group = i / 3;
    const auto& base = catalogue[group % catalogue.size()];
    storage.push_back(std::string(base.text) + " " + std::to_string(group / catalogue.size()));
    // The root first; after it every catalogue depth but the roots', which stay collapsed.
    std::int32_t level = -1;
    if (i > 0) {
      level = std::abs(catalogue[1 + (i - 1) % (catalogue.size() - 1)].level);
      if (level == 1) level = 2;
    }
    out.push_back({storage.back(), level});
  }
  return out;
}

std::vector<PlainNode> CopyNodes(const std::vector<SourceNode>& source) {
  std::vector<PlainNode> nodes;
  nodes.reserve(source.size());
  for (const auto& s : source) nodes.push_back({std::string(s.text), s.level});
  return nodes;
}

std::vector<std::string> SortedDistinctTexts(const std::vector<PlainNode>& nodes) {
  std::vector<std::string> texts;
  texts.reserve(nodes.size());
  for (const auto& n : nodes) texts.push_back(n.text);
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  return texts;
}

void PlainCollapseAll(std::vector<PlainNode>& nodes) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::int32_t next = i + 1 < nodes.size() ? std::abs(nodes[i + 1].level) : 0;
    const std::int32_t d = std::abs(nodes[i].level);
    nodes[i].level = d < next ? -d : d;
  }
}

void PlainExpandAll(std::vector<PlainNode>& nodes) {
  for (auto& n : nodes) n.level = std::abs(n.level);
}

std::size_t PlainFind(const std::vector<PlainNode>& nodes, std::string_view upperNeedle, std::size_t start) {
  for (std::size_t i = std::max<std::size_t>(start, 1); i <= nodes.size(); ++i) {
    const std::string& hay = nodes[i - 1].text;
    const auto it = std::search(hay.begin(), hay.end(), upperNeedle.begin(), upperNeedle.end(),
                                [](char h, char n) { return UpperLatin1(h) == n; });
    if (it != hay.end() || upperNeedle.empty()) return i;
  }
  return 0;
}

std::size_t PlainFirstWithText(const std::vector<PlainNode>& nodes, std::string_view text) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].text == text) return i + 1;
  }
  return 0;
}

}  // namespace kw::bench

// Every allocation of the process passes through here, so the memory figures see the
// module's queues and the run-time's own use alike.
void* operator new(std::size_t size) { return kw::bench::Allocate(size); }
void* operator new[](std::size_t size) { return kw::bench::Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return kw::bench::AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return kw::bench::AllocateAligned(size, align); }
void operator delete(void* p) noexcept { kw::bench::Release(p); }
void operator delete[](void* p) noexcept { kw::bench::Release(p); }
void operator delete(void* p, std::size_t) noexcept { kw::bench::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { kw::bench::Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { kw::bench::Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { kw::bench::Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { kw::bench::Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { kw::bench::Release(p); }
