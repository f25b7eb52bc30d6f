#include "marketdata/IndicatorCache.h"

namespace marketdata {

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

IndicatorCache::Entry IndicatorCache::Find(const IndicatorKey& key) const {
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : it->second;
}

IndicatorCache::Entry IndicatorCache::Insert(const IndicatorKey& key, Entry indicator) {
    return m_entries.try_emplace(key, std::move(indicator)).first->second;
}

void IndicatorCache::Remove(const IndicatorKey& key) {
    m_entries.erase(key);
}

bool IndicatorCache::Swap(const IndicatorKey& a, const IndicatorKey& b) {
    const Entry first = Find(a);
    const Entry second = Find(b);
    if (!first || !second) {
        return false;
    }
    m_entries.erase(a);
    m_entries.erase(b);
    first->SetPlace(b.pane, b.slot);
    second->SetPlace(a.pane, a.slot);
    first->Reset(true, -1);
    second->Reset(true, -1);
    // Each keeps its own type in its new key.
    m_entries[IndicatorKey{a.chartId, b.slot, b.pane, a.type}] = first;
    m_entries[IndicatorKey{a.chartId, a.slot, a.pane, b.type}] = second;
    return true;
}

bool IndicatorCache::Move(const IndicatorKey& a, const IndicatorKey& b) {
    const Entry moved = Find(a);
    if (!moved) {
        return false;
    }
    moved->SetPlace(b.pane, b.slot);
    moved->Reset(true, -1);
    // A move onto its own key keeps the entry rather than erasing it.
    if (!(a == b)) {
        m_entries[b] = moved;
        m_entries.erase(a);
    }
    return true;
}

}  // namespace marketdata
