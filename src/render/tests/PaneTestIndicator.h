#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "marketdata/IndicatorServices.h"
#include "platform/WinTypes.h"

namespace render_test {

// An indicator whose settings and values a test writes: values per series
// code and bar (0 for what is not written), pens, flags, numbers and
// colours by parameter id (zero or false when not written). It counts how
// often a value is read.
class PaneTestIndicator final : public marketdata::CachedIndicator {
public:
    double GetValue(std::uint32_t, int seriesCode, int barIndex) override {
        ++valueReads;
        const auto found = values.find(seriesCode);
        if (found == values.end() || barIndex < 0 || barIndex >= static_cast<int>(found->second.size())) {
            return 0.0;
        }
        return found->second[static_cast<std::size_t>(barIndex)];
    }
    std::pair<int, int> GetPoint(std::uint32_t, int) override { return {0, 0}; }
    int GetPointCount(std::uint32_t) override { return 0; }
    int GetState(std::uint32_t, int) override { return 0; }
    void Reset(bool, int) override {}
    void SetDefaults() override {}
    void LoadSettings() override {}
    bool SaveSettings() override { return false; }
    bool Serialize(plat::ArchiveWriter&, std::uint8_t) override { return false; }
    bool Serialize(plat::ArchiveReader&, std::uint8_t) override { return false; }
    COLORREF ArrowColor(bool, int id, COLORREF) override { return Find(colors, id, COLORREF{0}); }
    LOGFONT Font(bool, const LOGFONT&) override { return LOGFONT{}; }
    LOGPEN LinePen(bool, int id, const LOGPEN&) override { return Find(pens, id, LOGPEN{}); }
    double DoubleParam(bool, int id, double) override { return Find(doubles, id, 0.0); }
    bool BoolParam(bool, int id, bool) override { return Find(bools, id, false); }
    int IntParam(bool, int id, int) override { return Find(ints, id, 0); }
    void SetPlace(int, int) override {}

    // A solid pen of width 1.
    static LOGPEN Solid(COLORREF color) { return LOGPEN{PS_SOLID, {1, 1}, color}; }
    // Threshold line k (0 to 3) shown at the level in the unit and pen.
    void Threshold(int k, double level, int unit, COLORREF color) {
        bools[100 + k] = true;
        doubles[100 + k] = level;
        ints[100 + k] = unit;
        pens[100 + k] = Solid(color);
    }

    std::map<int, std::vector<double>> values;
    std::map<int, LOGPEN> pens;
    std::map<int, bool> bools;
    std::map<int, int> ints;
    std::map<int, double> doubles;
    std::map<int, COLORREF> colors;
    long valueReads = 0;

private:
    template <class T>
    static T Find(const std::map<int, T>& map, int id, T fallback) {
        const auto found = map.find(id);
        return found == map.end() ? fallback : found->second;
    }
};

// Installs the factory that answers the test indicator for one type code
// (others as before) and puts the previous factory back when it goes.
class ScopedPaneIndicator {
public:
    explicit ScopedPaneIndicator(int type)
        : indicator(std::make_shared<PaneTestIndicator>()), m_previous(marketdata::SetIndicatorFactory({})) {
        marketdata::SetIndicatorFactory(
            [shared = indicator, type, previous = m_previous](
                int code, int pane, int slot, int frame) -> std::shared_ptr<marketdata::CachedIndicator> {
                if (code == type) {
                    return shared;
                }
                return previous ? previous(code, pane, slot, frame) : nullptr;
            });
    }
    ~ScopedPaneIndicator() { marketdata::SetIndicatorFactory(std::move(m_previous)); }
    ScopedPaneIndicator(const ScopedPaneIndicator&) = delete;
    ScopedPaneIndicator& operator=(const ScopedPaneIndicator&) = delete;

    std::shared_ptr<PaneTestIndicator> indicator;

private:
    marketdata::IndicatorFactory m_previous;
};

}  // namespace render_test
