/*
 * Manages a pane's owned indicator entries in kMaxEntries fixed slots. Adds go to the first empty
 * slot, removals and detaches shift the later entries down through CloseUp, and moves swap two
 * slots. Along the way each entry's position field is rewritten to its new slot, and the active
 * entry index kept beside the slots is adjusted on add and remove.
 */
#include "chart/IndicatorPane.h"

void IndicatorPane::Clear() {
    for (auto& entry : m_entries) {
        entry.reset();
    }
    m_activeEntry = 0;
}

bool IndicatorPane::AddIndicator(std::unique_ptr<PaneIndicator> entry) {
    for (int slot = 0; slot < kMaxEntries; ++slot) {
        if (!m_entries[slot]) {
            // A null argument is replaced by a default entry, so a free slot is always filled.
            if (!entry) {
                entry = std::make_unique<PaneIndicator>();
            }
            entry->position = slot;
            m_entries[slot] = std::move(entry);
            m_activeEntry = slot;
            return true;
        }
    }
    return false;
}

bool IndicatorPane::SetIndicatorAt(int position, std::unique_ptr<PaneIndicator> entry) {
    if (position < 0 || position >= kMaxEntries) {
        return false;
    }
    m_entries[position] = std::move(entry);
    return true;
}

PaneIndicator* IndicatorPane::GetIndicator(int position) const {
    // The bound is the entry count, not kMaxEntries; with packed slots that is exactly the
    // occupied range.
    if (position < 0 || position >= GetIndicatorCount()) {
        return nullptr;
    }
    return m_entries[position].get();
}

int IndicatorPane::GetIndicatorCount() const {
    int count = 0;
    for (const auto& entry : m_entries) {
        count += entry ? 1 : 0;
    }
    return count;
}

int IndicatorPane::IndexOf(const PaneIndicator* entry) const {
    for (int slot = 0; slot < kMaxEntries; ++slot) {
        if (entry && m_entries[slot].get() == entry) {
            return slot;
        }
    }
    return -1;
}

void IndicatorPane::CloseUp(int index) {
    // E.g. closing up index 1: slot 1 takes slot 2, slot 2 takes slot 3, then slot 3 is emptied.
    for (int slot = index; slot + 1 < kMaxEntries; ++slot) {
        m_entries[slot] = std::move(m_entries[slot + 1]);
        if (m_entries[slot]) {
            m_entries[slot]->position = slot;
        }
    }
    m_entries[kMaxEntries - 1].reset();
}

bool IndicatorPane::RemoveIndicator(const PaneIndicator* entry) {
    const int index = IndexOf(entry);
    if (index < 0) {
        return false;
    }
    const int count = GetIndicatorCount();
    m_entries[index].reset();
    if (index < m_activeEntry) {
        m_activeEntry = m_activeEntry == 1 ? index : index + 1;
    } else if (index == m_activeEntry && index == count - 1) {
        m_activeEntry = index - 1;
    }
    CloseUp(index);
    return true;
}

std::unique_ptr<PaneIndicator> IndicatorPane::Detach(const PaneIndicator* entry) {
    const int index = IndexOf(entry);
    if (index < 0) {
        return nullptr;
    }
    // Moved out before CloseUp so the shift does not destroy it.
    std::unique_ptr<PaneIndicator> detached = std::move(m_entries[index]);
    CloseUp(index);
    return detached;
}

void IndicatorPane::MoveIndicator(int to, int from) {
    if (to == -1) {
        // With no entries, to becomes -1 and the range check below returns without a swap.
        to = GetIndicatorCount() - 1;
    }
    if (to < 0 || to >= kMaxEntries || from < 0 || from >= kMaxEntries) {
        return;
    }
    std::swap(m_entries[to], m_entries[from]);
    if (m_entries[to]) {
        m_entries[to]->position = to;
    }
    if (m_entries[from]) {
        m_entries[from]->position = from;
    }
}

bool IndicatorPane::DeleteAll() {
    // Counted before the reset, since afterwards the count is 0; the active entry is left as it
    // was.
    const bool any = GetIndicatorCount() > 0;
    for (auto& entry : m_entries) {
        entry.reset();
    }
    return any;
}
