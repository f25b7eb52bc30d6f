#pragma once

#include <array>
#include <memory>
#include <utility>

// One indicator of a pane: its type code, where it sits, and the value range
// the pane's drawers last mapped onto the pane's height for each type code
// (the drawing tools of the pane convert with it). Only the type code is
// stored; the computed indicator lives in the series' cache under (chart id,
// position as slot, pane, type).
struct PaneIndicator {
    static constexpr int kTypeCodes = 43;

    struct ValueRange {
        double top = 0.0;
        double bottom = 0.0;
    };

    // The seasonal averages' second code shares the indicator of the first.
    static constexpr int CacheType(int type) { return type == 27 ? 26 : type; }

    int type = 0;
    int pane = -1;
    int position = -1;
    std::array<ValueRange, kTypeCodes> ranges{};
};

// One indicator pane: its rectangle (set by the layout) and up to four
// entries, always packed from slot 0.
class IndicatorPane {
public:
    static constexpr int kMaxEntries = 4;

    struct Rect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    // Empties the slots; the active entry becomes 0.
    void Clear();
    // Into the first empty slot (a new entry when none is given); its
    // position and the active entry become the slot. False when full.
    bool AddIndicator(std::unique_ptr<PaneIndicator> entry = nullptr);
    // Replaces (destroys) the entry at the position.
    bool SetIndicatorAt(int position, std::unique_ptr<PaneIndicator> entry);
    // Null outside 0 to count - 1.
    PaneIndicator* GetIndicator(int position) const;
    int GetIndicatorCount() const;
    // Destroys the entry and closes up the following ones; false when the
    // entry is not in the pane.
    bool RemoveIndicator(const PaneIndicator* entry);
    // Takes the entry out without destroying it, closing up the following
    // ones; the active entry stays. Null when the entry is not in the pane.
    std::unique_ptr<PaneIndicator> Detach(const PaneIndicator* entry);
    // Swaps two entries and renumbers them; to = -1 means the last entry.
    void MoveIndicator(int to, int from);
    // Destroys every entry; true when there was any.
    bool DeleteAll();

    int GetActiveEntry() const { return m_activeEntry; }
    void SetActiveEntry(int entry) { m_activeEntry = entry; }
    const Rect& GetRect() const { return m_rect; }
    void SetRect(const Rect& rect) { m_rect = rect; }

private:
    int IndexOf(const PaneIndicator* entry) const;
    // Moves the entries after the index down one slot, renumbering them.
    void CloseUp(int index);

    Rect m_rect{};
    std::array<std::unique_ptr<PaneIndicator>, kMaxEntries> m_entries{};
    int m_activeEntry = 0;
};
