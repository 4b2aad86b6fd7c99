/*
 * Publishes one unowned probe pointer; the release/acquire pair makes writes before SetProbe
 * visible to readers.
 */
#include "runtime/probe.hpp"

#include <atomic>

namespace kw {
namespace {
std::atomic<Probe*> gProbe{nullptr};
}

void SetProbe(Probe* probe) { gProbe.store(probe, std::memory_order_release); }
Probe* CurrentProbe() { return gProbe.load(std::memory_order_acquire); }

}  // namespace kw
