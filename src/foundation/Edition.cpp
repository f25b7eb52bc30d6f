#include "foundation/Edition.h"

#include <atomic>

namespace {

// Atomic although it is set before other threads start: tests switch it.
std::atomic<int> g_edition{foundation::kEditionFutures};

}  // namespace

void SetEdition(int edition) {
    g_edition.store(edition, std::memory_order_relaxed);
}

int GetEdition() {
    return g_edition.load(std::memory_order_relaxed);
}
