#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// Know Sure Thing (type 7, tag "KST"): four rates of change of the close,
// each averaged, weighted 1 to 4 and summed / 10, with a trigger line, from
// the KST kernel; arrows (bit kKst) where the two cross.
//
// Parameters: IntParam 1 to 3 rocPeriods[1..3], 4 to 7 averagePeriods[0..3],
// kAverageTypeParam averageType (0 simple, 1 weighted, 2 exponential), kDrawnTypeParam drawnType (kept for
// the drawer), kTriggerPeriodParam triggerPeriod, 100 to 103 thresholdKind (0 percent of the
// pane, 1 value), kArrowsShownParam arrowsShown, any other id rocPeriods[0]. BoolParam and
// DoubleParam 101 to 103 thresholds 2 to 4, any other id threshold 1. LinePen
// 1 the trigger pen, 100 to 103 the threshold pens, any other id the main
// pen. ArrowColor: the one arrow colour, whatever the id; a write answers the
// stored colour.
// Values: series code 7 the KST, any other code the trigger.
class Indicator_KST : public Indicator_Data {
public:
    static constexpr int kTypeCode = 7;
    static constexpr int kRocPeriodParam = 0;
    static constexpr int kAveragePeriodParam = 4;
    static constexpr int kAverageTypeParam = 8;
    static constexpr int kDrawnTypeParam = 9;
    static constexpr int kTriggerPeriodParam = 10;
    static constexpr int kTriggerPenParam = 1;
    static constexpr int kKstSeries = 7;

    struct Settings {
        std::array<std::int32_t, 4> rocPeriods{5, 20, 25, 30};
        std::array<std::int32_t, 4> averagePeriods{10, 10, 10, 15};
        std::int32_t averageType = 2;
        LOGPEN mainPen = MakePen(PS_SOLID, 1, RGB(0, 255, 0));
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {0.0, 0.0, 0.0, 0.0}};
        std::array<std::int32_t, 4> thresholdKind{1, 1, 1, 1};
        std::int32_t arrowsShown = 0;
        COLORREF arrowColor = RGB(0, 255, 0);
        std::int32_t triggerPeriod = 9;
        std::int32_t drawnType = 1;
        LOGPEN triggerPen = MakePen(PS_SOLID, 1, RGB(255, 0, 0));

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_KST();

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

    std::string_view Tag() const override { return "KST"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override;

    Settings m_settings;
    // Rows of (KST, trigger); the four rates of change and their averages.
    std::vector<IndicatorRows2> m_rows;
    std::array<std::vector<double>, 4> m_rocs;
    std::array<std::vector<double>, 4> m_averages;
};

}  // namespace indicators
