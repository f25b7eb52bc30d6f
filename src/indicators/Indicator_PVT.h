#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"
#include "indicators/kernels/Pivots.h"

namespace indicators {

// The pivot points overlay (code 33, tag "PVT"): a pivot with three supports
// and three resistances, computed four ways, each on its own when one of its
// series codes is first asked for: from every bar and the bar before it
// (codes 67 to 73), and per week (74 to 80), month (81 to 87) and trading
// day (88 to 94, the day ending at the symbol's day-change time).
//
// The row of a bar holds the levels in force on it. The calendar kernels
// write one row per call, at the end of the last complete period, so the
// class drives them over the growing series as bars arriving one by one
// would and carries each written row over the period that follows it; the
// bars of the series' first two periods have zero rows.
//
// Parameters: BoolParam kDailyShownParam, kWeeklyShownParam and
// kMonthlyShownParam the show flags of the groups, kHistoryShownParam
// historyShown, kFirstLevelShownParam on the level show flags in settings
// order (R2, R1, PP, S1, S2, S3, R3), any other id shown. IntParam the pivot
// formula, whatever the id. LinePen the level in settings order of the id
// (R1 to R3), any other id R2. DoubleParam and ArrowColor have no field.
class Indicator_PVT : public Indicator_Data {
public:
    static constexpr int kTypeCode = 33;
    static constexpr int kFirstSeries = 67;
    static constexpr int kLastSeries = 94;
    // Blocks of later file versions carry the S3 and R3 settings.
    static constexpr std::uint8_t kThirdLevelFileVersion = 11;
    static constexpr int kDailyShownParam = 1;
    static constexpr int kWeeklyShownParam = 2;
    static constexpr int kMonthlyShownParam = 3;
    static constexpr int kHistoryShownParam = 4;
    static constexpr int kFirstLevelShownParam = 5;

    // The levels in settings order; their series code offsets differ.
    enum Level : std::size_t { kR2, kR1, kPivot, kS1, kS2, kS3, kR3, kLevelCount };
    // The four vectors, in the order of their series code groups.
    enum Group : std::size_t { kBarGroup, kWeeklyGroup, kMonthlyGroup, kDailyGroup, kGroupCount };

    struct Settings {
        bool shown = false;
        bool dailyShown = false;
        bool weeklyShown = false;
        bool monthlyShown = false;
        bool historyShown = false;
        std::array<bool, kLevelCount> levelShown{true, true, true, true, true, true, true};
        std::int32_t pivotType = 0;
        std::array<LOGPEN, kLevelCount> levelPens{
            MakePen(PS_SOLID, 1, RGB(218, 165, 32)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
            MakePen(PS_SOLID, 1, RGB(255, 0, 0)),    MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
            MakePen(PS_SOLID, 1, RGB(218, 165, 32)), MakePen(PS_SOLID, 1, RGB(210, 105, 30)),
            MakePen(PS_SOLID, 1, RGB(210, 105, 30))};

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_PVT();

    double GetValue(std::uint32_t chartId, int seriesCode, int barIndex) override;
    // The bar pivots.
    void Calculate(std::uint32_t chartId) override;
    // Also marks all four groups uncomputed.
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

    std::string_view Tag() const override { return "PVT"; }
    const Settings& GetSettings() const { return m_settings; }
    const std::vector<IndicatorRows8>& Rows(Group group) const { return m_rows[group]; }
    bool IsGroupCalculated(Group group) const { return m_groupDone[group].load(); }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override;

    void CalculateGroup(std::uint32_t chartId, Group group);

    Settings m_settings;
    std::array<std::vector<IndicatorRows8>, kGroupCount> m_rows;
    // The calendar kernels' own rows, one per bar driven so far.
    std::array<std::vector<IndicatorRows8>, kGroupCount> m_kernelRows;
    // Set under the series lock by a computation, cleared by Reset from the
    // series' intake thread.
    std::array<std::atomic<bool>, kGroupCount> m_groupDone{};
};

}  // namespace indicators
