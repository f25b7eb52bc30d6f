#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The moving-average overlay (code 31, tag "MA"): up to six averages of free
// type, price source, period and display offset, each computed on its own
// when first asked for, with arrows (bit kMa in the overlay cell) where the
// first line crosses the second.
//
// Parameters: BoolParam 1 to 6 lineShown of lines 1 to 6, any other id
// shown. IntParam 1 to 5 the type of lines 2 to 6, 6 to 11 the sources, 12
// to 17 the periods, 18 to 23 the offsets, kArrowsShownParam arrowsShown, any other id the
// type of line 1. DoubleParam has no field. LinePen 1 to 5 lines 2 to 6, any
// other id line 1. ArrowColor: the one arrow colour; a write answers 0.
// Values: series codes 95 to 100 lines 1 to 6, any other code -1.
class Indicator_MA : public Indicator_Data {
public:
    static constexpr int kTypeCode = 31;
    static constexpr int kLines = 6;
    static constexpr int kFirstSeries = 95;
    // Blocks carry the arrow colour and flag after this file version.
    static constexpr std::uint8_t kArrowFileVersion = 10;

    struct Settings {
        bool shown = false;
        std::array<bool, kLines> lineShown{true, true, false, false, false, false};
        std::array<std::int32_t, kLines> type{0, 0, 0, 0, 0, 0};
        std::array<std::int32_t, kLines> source{3, 3, 3, 3, 3, 3};
        std::array<std::int32_t, kLines> period{5, 10, 20, 30, 50, 60};
        std::array<std::int32_t, kLines> offset{0, 0, 0, 0, 0, 0};
        std::array<LOGPEN, kLines> pens{
            MakePen(PS_SOLID, 1, RGB(178, 34, 34)),   MakePen(PS_SOLID, 1, RGB(138, 43, 226)),
            MakePen(PS_SOLID, 1, RGB(238, 130, 238)), MakePen(PS_SOLID, 1, RGB(255, 165, 0)),
            MakePen(PS_SOLID, 1, RGB(165, 42, 42)),   MakePen(PS_SOLID, 1, RGB(255, 255, 0))};
        std::int32_t arrowsShown = 1;
        COLORREF arrowColor = RGB(178, 34, 34);

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults; no line calculated.
    Indicator_MA();

    double GetValue(std::uint32_t chartId, int seriesCode, int barIndex) override;
    // Lines are computed one by one from GetValue.
    void Calculate(std::uint32_t chartId) override;
    // Series codes 95 to 100 reset that line only; any other code all six.
    void Reset(bool freeRows, int seriesCode) override;
    void SetDefaults() override;
    // Stored defaults that fail the range checks are ignored as a whole.
    void LoadSettings() override;
    bool SaveSettings() override;

    COLORREF ArrowColor(bool get, int paramId, COLORREF value) override;
    LOGPEN LinePen(bool get, int paramId, const LOGPEN& value) override;
    double DoubleParam(bool get, int paramId, double value) override;
    bool BoolParam(bool get, int paramId, bool value) override;
    int IntParam(bool get, int paramId, int value) override;

    std::string_view Tag() const override { return "MA"; }
    const Settings& GetSettings() const { return m_settings; }
    const std::vector<double>& Line(int line) const { return m_lines[static_cast<std::size_t>(line)]; }
    bool IsLineCalculated(int line) const { return m_lineCalculated[static_cast<std::size_t>(line)].load(); }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override;

    void CalculateLine(std::uint32_t chartId, std::size_t line);
    void MarkCrossings(Signals signals, std::size_t first) const;

    Settings m_settings;
    std::array<std::vector<double>, kLines> m_lines;
    // Reset runs on the series' intake thread: it only sets these flags.
    std::array<std::atomic<bool>, kLines> m_lineCalculated{};
    std::array<std::atomic<bool>, kLines> m_lineFreePending{};
};

}  // namespace indicators
