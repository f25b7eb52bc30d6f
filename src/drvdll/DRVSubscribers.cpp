/*
 * Keeps the subscribers of a session in a vector of entries indexed by id, each with two
 * registration values and one callback per slot. The lock is held only within each call; Find and
 * WithSlot return Receiver copies, so callbacks can run after it is released. Ids start at 0 and
 * callback slots at 1.
 */
#include "DRVSubscribers.h"

DRVSubscriberTable::DRVSubscriberTable() : m_entries(kInitialSlots) {}

int DRVSubscriberTable::Register(int32_t value1, int32_t value2) {
    std::lock_guard guard(m_lock);
    std::size_t slot = 0;
    while (slot < m_entries.size() && m_entries[slot].inUse)
        ++slot;
    // The table grows only when every entry is in use: with the first 10 taken, it becomes 30
    // entries long and the call returns 10.
    if (slot == m_entries.size())
        m_entries.resize(m_entries.size() + kGrowth);
    Entry& entry = m_entries[slot];
    // The entry is reset first, so a reused id starts with no callbacks.
    entry = Entry{};
    entry.inUse = true;
    entry.value1 = value1;
    entry.value2 = value2;
    return static_cast<int>(slot);
}

bool DRVSubscriberTable::Unregister(int id) {
    std::lock_guard guard(m_lock);
    if (id < 0 || static_cast<std::size_t>(id) >= m_entries.size() || !m_entries[id].inUse)
        return false;
    m_entries[id] = Entry{};
    return true;
}

bool DRVSubscriberTable::IsRegistered(int id) const {
    std::lock_guard guard(m_lock);
    return id >= 0 && static_cast<std::size_t>(id) < m_entries.size() && m_entries[id].inUse;
}

bool DRVSubscriberTable::SetCallback(int id, int slot, DRVCallbackProc procedure) {
    std::lock_guard guard(m_lock);
    if (id < 0 || static_cast<std::size_t>(id) >= m_entries.size() || !m_entries[id].inUse)
        return false;
    if (slot >= 1 && slot <= DRV_CB_SLOT_COUNT)
        m_entries[id].procedures[slot - 1] = procedure;
    return true;
}

int DRVSubscriberTable::Length() const {
    std::lock_guard guard(m_lock);
    return static_cast<int>(m_entries.size());
}

std::optional<DRVSubscriberTable::Receiver> DRVSubscriberTable::Find(int id, int slot) const {
    std::lock_guard guard(m_lock);
    if (id < 0 || static_cast<std::size_t>(id) >= m_entries.size() || slot < 1 || slot > DRV_CB_SLOT_COUNT)
        return std::nullopt;
    const Entry& entry = m_entries[id];
    if (!entry.inUse || entry.procedures[slot - 1] == nullptr)
        return std::nullopt;
    return Receiver{id, entry.value1, entry.value2, entry.procedures[slot - 1]};
}

std::vector<DRVSubscriberTable::Receiver> DRVSubscriberTable::WithSlot(int slot) const {
    std::vector<Receiver> receivers;
    // A slot out of range gives an empty list without taking the lock.
    if (slot < 1 || slot > DRV_CB_SLOT_COUNT)
        return receivers;
    std::lock_guard guard(m_lock);
    for (std::size_t id = 0; id < m_entries.size(); ++id) {
        const Entry& entry = m_entries[id];
        if (entry.inUse && entry.procedures[slot - 1] != nullptr)
            receivers.push_back(
                {static_cast<int>(id), entry.value1, entry.value2, entry.procedures[slot - 1]});
    }
    return receivers;
}
