/*
 * Maps series codes to indicator type codes and keeps one series' indicators in a vector sorted by
 * IndicatorKey. Every lookup, store and erase starts from LowerBound's binary search and Holds'
 * check of the slot it lands on, which keeps one entry per key in key order. Swap and Move rekey
 * entries through Find, Remove and Assign, giving each moved indicator its new place and resetting
 * it with its results dropped.
 */
#include "marketdata/IndicatorCache.h"

#include <algorithm>

namespace marketdata {

// The switch maps the listed codes first, the rest fall to the ranges below, and a code in none of
// them passes through unchanged. For example, 120 gives 41 in pane 10 and 25 in any other pane,
// while 200 gives 200.
int IndicatorTypeForSeries(int seriesCode, int pane) {
    constexpr int kPricePane = 10;
    switch (seriesCode) {
        case 27:
        case 40:
        case 62:
        case 124:
            return 26;
        case 44:
            return 18;
        case 45:
            return 19;
        case 51:
        case 52:
        case 53:
            return 4;
        case 54:
            return 10;
        case 55:
            return 1;
        case 57:
            return 20;
        case 58:
            return 12;
        case 59:
            return 11;
        case 60:
            return 5;
        case 61:
            return 7;
        case 106:
        case 107:
            return 29;
        case 108:
            return 30;
        case 109:
        case 110:
            return 36;
        case 111:
        case 112:
            return 37;
        case 113:
            return 38;
        case 114:
            return 39;
        case 125:
            return 22;
        case 126:
        case 127:
            return 28;
        default:
            break;
    }
    if ((seriesCode >= 47 && seriesCode <= 50) || (seriesCode >= 128 && seriesCode <= 131))
        return 8;
    if (seriesCode >= 67 && seriesCode <= 94)
        return 33;
    if (seriesCode >= 95 && seriesCode <= 100)
        return 31;
    if (seriesCode >= 102 && seriesCode <= 105)
        return 34;
    if (seriesCode >= 117 && seriesCode <= 123)
        return pane == kPricePane ? 41 : 25;
    return seriesCode;
}

// Compares with IndicatorKey's operator<; the answer is Size() when every stored key is below key.
std::size_t IndicatorCache::LowerBound(const IndicatorKey& key) const {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                     [](const auto& entry, const IndicatorKey& k) { return entry.first < k; });
    return static_cast<std::size_t>(it - m_entries.begin());
}

IndicatorCache::Entry IndicatorCache::Find(const IndicatorKey& key) const {
    const std::size_t at = LowerBound(key);
    return Holds(at, key) ? m_entries[at].second : nullptr;
}

IndicatorCache::Entry IndicatorCache::Insert(const IndicatorKey& key, Entry indicator) {
    const std::size_t at = LowerBound(key);
    // An existing key keeps its indicator: the argument is not stored and the held one is
    // returned.
    if (Holds(at, key)) {
        return m_entries[at].second;
    }
    return m_entries.emplace(m_entries.begin() + static_cast<std::ptrdiff_t>(at), key, std::move(indicator))
        ->second;
}

void IndicatorCache::Assign(const IndicatorKey& key, Entry indicator) {
    const std::size_t at = LowerBound(key);
    if (Holds(at, key)) {
        m_entries[at].second = std::move(indicator);
    } else {
        m_entries.emplace(m_entries.begin() + static_cast<std::ptrdiff_t>(at), key, std::move(indicator));
    }
}

void IndicatorCache::Remove(const IndicatorKey& key) {
    const std::size_t at = LowerBound(key);
    // A missing key leaves the cache as it is.
    if (Holds(at, key)) {
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

bool IndicatorCache::Swap(const IndicatorKey& a, const IndicatorKey& b) {
    const Entry first = Find(a);
    const Entry second = Find(b);
    if (!first || !second) {
        return false;
    }
    // Both old keys go before either new one is stored, so neither indicator stays under its
    // former key. For example, with a at pane 1, slot 0, type 5 and b at pane 2, slot 1, type 7,
    // the first indicator ends at pane 2, slot 1, type 5 and the second at pane 1, slot 0, type 7.
    Remove(a);
    Remove(b);
    first->SetPlace(b.pane, b.slot);
    second->SetPlace(a.pane, a.slot);
    first->Reset(true, -1);
    second->Reset(true, -1);
    // Each keeps its own type in its new key.
    Assign(IndicatorKey{a.chartId, b.slot, b.pane, a.type}, first);
    Assign(IndicatorKey{a.chartId, a.slot, a.pane, b.type}, second);
    return true;
}

bool IndicatorCache::Move(const IndicatorKey& a, const IndicatorKey& b) {
    const Entry moved = Find(a);
    if (!moved) {
        return false;
    }
    // The local shared pointer keeps the indicator alive while it is stored under b (b's type
    // included) and then erased from a. SetPlace and Reset run even when a equals b.
    moved->SetPlace(b.pane, b.slot);
    moved->Reset(true, -1);
    // A move onto its own key keeps the entry rather than erasing it.
    if (!(a == b)) {
        Assign(b, moved);
        Remove(a);
    }
    return true;
}

}  // namespace marketdata
