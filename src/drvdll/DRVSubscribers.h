#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "DRVDLL.h"

// The subscribers of one session: each has two registration values and 21 callback slots. Ids are
// slot positions; freed ids are handed out again. The table guards itself with its own lock, which
// is never held while a callback runs: deliveries work on copies of the receivers.
class DRVSubscriberTable {
public:
    static constexpr int kInitialSlots = 10;
    static constexpr int kGrowth = 20;

    struct Receiver {
        int id = 0;
        int32_t value1 = 0;
        int32_t value2 = 0;
        DRVCallbackProc procedure = nullptr;
    };

    DRVSubscriberTable();

    // Takes the lowest free slot, growing the table by kGrowth slots when none is free.
    int Register(int32_t value1, int32_t value2);
    // Frees the slot and empties its callbacks; false when the id was not registered.
    bool Unregister(int id);
    bool IsRegistered(int id) const;
    // False when the id is not registered; a slot outside 1..21 stores nothing and answers true.
    bool SetCallback(int id, int slot, DRVCallbackProc procedure);
    int Length() const;

    // The subscriber's procedure in the slot, when it is registered and the slot is set.
    std::optional<Receiver> Find(int id, int slot) const;
    // Every registered subscriber whose slot is set, in id order.
    std::vector<Receiver> WithSlot(int slot) const;

private:
    struct Entry {
        bool inUse = false;
        int32_t value1 = 0;
        int32_t value2 = 0;
        DRVCallbackProc procedures[DRV_CB_SLOT_COUNT] = {};
    };

    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;
};
