#include "engine/core/StopRequest.h"

#include <atomic>

namespace engine {
namespace {
// Lock-free, so that a signal handler may set it.
std::atomic<bool> stopping{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void requestStop() noexcept { stopping.store(true, std::memory_order_relaxed); }

bool stopRequested() noexcept { return stopping.load(std::memory_order_relaxed); }

}  // namespace engine
