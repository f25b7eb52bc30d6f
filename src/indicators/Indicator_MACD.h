#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// MACD (type 8, tag "MACD") of the MACD kernel: the line, its trigger, the
// histogram and its smoothing, with optional bands around the line and the
// histogram. Arrows (bit kMacd) follow the line and trigger with calcType 1,
// the histogram and its smoothing otherwise.
//
// Parameters: IntParam kSlowPeriodParam slowPeriod, kTriggerPeriodParam triggerPeriod, kStyleParam style (0
// histogram, 1 line; kept for the drawer), kCalcTypeParam calcType, kBandPeriodParam bandPeriod, 100 to 103
// thresholdKind (0 percent of the pane, 1 value), kArrowsShownParam arrowsShown, any other
// id fastPeriod. BoolParam kColorMovementParam colorMovement, kBandsShownParam bandsShown, 100 to 103 the
// thresholds shown, any other id triggerShown. DoubleParam 100 to 103 the
// threshold levels, any other id bandDeviation. LinePen 1 bear, 2 trigger, 3
// band, 100 to 103 the threshold pens, any other id bull. ArrowColor 0 the
// band colour, 100 the arrow colour: a read answers it, a write stores it and
// answers 0; other ids store nothing and answer 0.
// Values: series codes 48 line, 47 trigger, 49 histogram, 50 smoothed
// histogram, 128/129 line bands, 130/131 histogram bands (0 unless the bands
// are shown); any other code -1.
class Indicator_MACD : public Indicator_Data {
public:
    static constexpr int kTypeCode = 8;
    static constexpr int kSlowPeriodParam = 1;
    static constexpr int kTriggerPeriodParam = 2;
    static constexpr int kStyleParam = 3;
    static constexpr int kCalcTypeParam = 4;
    static constexpr int kBandPeriodParam = 5;
    static constexpr int kBearPenParam = 1;
    static constexpr int kTriggerPenParam = 2;
    static constexpr int kBandPenParam = 3;
    static constexpr int kColorMovementParam = 1;
    static constexpr int kBandsShownParam = 2;
    static constexpr int kBandColorParam = 0;
    static constexpr int kArrowColorParam = kThresholdParam;
    // Blocks after this file version carry the band fields.
    static constexpr std::uint8_t kBandlessFileVersion = 10;

    struct Settings {
        std::int32_t fastPeriod = 12;
        std::int32_t slowPeriod = 26;
        std::int32_t triggerPeriod = 9;
        std::int32_t style = 0;
        std::int32_t calcType = 1;
        LOGPEN bullPen = MakePen(PS_SOLID, 1, RGB(0, 255, 0));
        LOGPEN bearPen = MakePen(PS_SOLID, 1, RGB(255, 0, 0));
        LOGPEN triggerPen = MakePen(PS_SOLID, 1, RGB(34, 139, 34));
        bool triggerShown = true;
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {20.0, 0.0, 0.0, 0.0}};
        std::array<std::int32_t, 4> thresholdKind{1, 1, 1, 1};
        std::int32_t arrowsShown = 1;
        COLORREF arrowColor = RGB(70, 130, 180);
        bool colorMovement = true;
        bool bandsShown = false;
        std::int32_t bandPeriod = 20;
        double bandDeviation = 2.0;
        LOGPEN bandPen = MakePen(PS_SOLID, 1, RGB(0, 0, 255));
        COLORREF bandColor = RGB(255, 255, 0);

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_MACD();

    double GetValue(std::uint32_t chartId, int seriesCode, int barIndex) override;
    void Calculate(std::uint32_t chartId) override;
    void SetDefaults() override;
    // Stored defaults that fail the range checks are ignored as a whole.
    void LoadSettings() override;
    bool SaveSettings() override;

    COLORREF ArrowColor(bool get, int paramId, COLORREF value) override;
    LOGPEN LinePen(bool get, int paramId, const LOGPEN& value) override;
    double DoubleParam(bool get, int paramId, double value) override;
    bool BoolParam(bool get, int paramId, bool value) override;
    int IntParam(bool get, int paramId, int value) override;

    std::string_view Tag() const override { return "MACD"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    // A block up to kBandlessFileVersion leaves the band fields as they were.
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_rows.clear(); }

    Settings m_settings;
    // Rows of the MACD kernel (MacdColumn).
    std::vector<IndicatorRows12> m_rows;
};

}  // namespace indicators
