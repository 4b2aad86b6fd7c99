// The heap count of the memory figures: every allocation of the process passes through
// here, so they see the module's queues and the run-time's own use alike. Linked only
// into the programs whose figures count the heap.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "bench_support.hpp"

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

}  // namespace kw::bench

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
