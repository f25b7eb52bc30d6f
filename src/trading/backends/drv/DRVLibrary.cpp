/*
 * Loads the stock broker library once per process and routes its callbacks to one delivery thread.
 * All state lives in one function-local static guarded by a mutex. Load binds the exports and
 * registers NotifyPump, which the library calls from its own threads. NotifyPump posts RunPump to
 * the bound dispatcher, at most one post at a time, and RunPump drains the pending callbacks on
 * that dispatcher's thread.
 */
#include "trading/backends/drv/DRVLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/Dispatcher.h"

namespace TRAPI::DRV {

namespace {

struct LibraryState {
    std::mutex lock;
    DRVDLLBinding binding{};
    std::atomic<bool> loaded{false};
    std::string fileName;
    plat::Dispatcher* dispatcher = nullptr;
    // Set while a pump is queued on the dispatcher, so that a burst of
    // deliveries queues one pump, not one per callback.
    std::atomic<bool> pumpQueued{false};
};

LibraryState& State() {
    // Built on the first call; C++ makes that construction thread-safe.
    static LibraryState state;
    return state;
}

void RunPump() {
    LibraryState& state = State();
    // Cleared before pumping, so a notification that arrives while callbacks run queues a new pump
    // instead of being dropped.
    state.pumpQueued.store(false);
    state.binding.DRVPumpCallbacks();
}

// Called by the library on a producing thread: only wakes the delivery thread.
void NotifyPump(void* /*context*/) {
    LibraryState& state = State();
    std::lock_guard lock(state.lock);
    // exchange sets the flag and returns the old value, so only the first notification of a burst
    // posts a pump.
    if (state.dispatcher && !state.pumpQueued.exchange(true)) {
        if (!state.dispatcher->Post(&RunPump)) {
            // A refused post clears the flag so that a later notification can try again.
            state.pumpQueued.store(false);
        }
    }
}

std::vector<std::string> Candidates(const std::string& fileName) {
    if (!fileName.empty()) {
        return {fileName};
    }
    std::vector<std::string> candidates;
#ifdef KOV_DRVDLL_FILE
    candidates.push_back(KOV_DRVDLL_FILE);
#endif
    candidates.push_back(DRV_LIBRARY_FILE_NAME);
    return candidates;
}

}  // namespace

const DRVDLLBinding* DRVLibrary::Load(std::string& error) {
    LibraryState& state = State();
    std::lock_guard lock(state.lock);
    if (state.loaded) {
        return &state.binding;
    }
    std::string reasons;
    for (const std::string& candidate : Candidates(state.fileName)) {
        DRVDLLBinding binding{};
        if (DRVBindLibrary(&binding, candidate.c_str()) == 1) {
            state.binding = binding;
            state.loaded = true;
            state.binding.DRVSetPumpNotify(&NotifyPump, nullptr);
            return &state.binding;
        }
        const char* reason = dlerror();
        reasons += "\n" + candidate + ": " + (reason ? reason : "an export is missing");
    }
    error = "The stock broker library " DRV_LIBRARY_FILE_NAME " could not be loaded." + reasons;
    return nullptr;
}

void DRVLibrary::SetFileName(const std::string& path) {
    LibraryState& state = State();
    std::lock_guard lock(state.lock);
    state.fileName = path;
}

void DRVLibrary::BindDeliveryDispatcher(plat::Dispatcher* dispatcher) {
    LibraryState& state = State();
    {
        std::lock_guard lock(state.lock);
        state.dispatcher = dispatcher;
        // A flag left set by the previous dispatcher would block every later post.
        state.pumpQueued.store(false);
    }
    // Deliveries that waited while nothing was bound.
    if (dispatcher && state.loaded) {
        NotifyPump(nullptr);
    }
}

plat::Dispatcher* DRVLibrary::DeliveryDispatcher() {
    LibraryState& state = State();
    std::lock_guard lock(state.lock);
    return state.dispatcher;
}

int DRVLibrary::Pump() {
    LibraryState& state = State();
    if (!state.loaded) {
        return -1;
    }
    return state.binding.DRVPumpCallbacks();
}

}  // namespace TRAPI::DRV
