#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The commitments of traders pane (type 28, tag "COT"). The pane's drawer
// reads the weekly reports themselves; the class computes the commitments
// index of the CommitmentsIndex kernel from the chart symbol's reports (line
// 1 the average net commercial position, line 2 its average, arrows with bit
// kCot where they cross), over every bar at each calculation, and keeps the
// display settings of the whole pane. On a weekly chart the index periods
// count in fifths, rounded up.
//
// Parameters: IntParam kDisplayTypeParam, kReportSetParam (0 futures only,
// any other value with options), kShadePercentParam, kIndexPeriod1Param and
// kIndexPeriod2Param, the threshold ids (kThresholdParam on) the threshold
// kinds, kArrowsShownParam arrowsShown. BoolParam kUseShadeParam,
// kShowIndexParam, the threshold ids the threshold flags. Other ids of these
// two answer -1 or false and store nothing. DoubleParam the threshold ids
// after the first thresholds 2 to 4, any other id threshold 1. LinePen
// kLargePenParam non-commercial, kSmallPenParam non-reportable,
// kOpenInterestPenParam open interest, kIndexPen1Param and kIndexPen2Param
// the index lines, the threshold ids the threshold pens, any other id the
// commercial pen. ArrowColor: the one arrow colour, whatever the id; a write
// answers the stored colour. Values: series code kLine1Series line 1, any
// other line 2.
class Indicator_COT : public Indicator_Data {
public:
    static constexpr int kTypeCode = 28;
    static constexpr int kLine1Series = 126;
    static constexpr int kDisplayTypeParam = 0;
    static constexpr int kReportSetParam = 1;
    static constexpr int kShadePercentParam = 2;
    static constexpr int kIndexPeriod1Param = 3;
    static constexpr int kIndexPeriod2Param = 4;
    static constexpr int kUseShadeParam = 0;
    static constexpr int kShowIndexParam = 1;
    static constexpr int kLargePenParam = 1;
    static constexpr int kSmallPenParam = 2;
    static constexpr int kOpenInterestPenParam = 3;
    static constexpr int kIndexPen1Param = 4;
    static constexpr int kIndexPen2Param = 5;
    static constexpr int kDisplayTypeCount = 4;
    static constexpr std::int32_t kMaxShadePercent = 100;
    // Blocks of earlier file versions have a dropped word and no index settings.
    static constexpr std::uint8_t kIndexFileVersion = 4;

    struct Settings {
        LOGPEN commercialPen = MakePen(PS_SOLID, 1, RGB(255, 0, 0));
        LOGPEN largePen = MakePen(PS_SOLID, 1, RGB(0, 0, 255));
        LOGPEN smallPen = MakePen(PS_SOLID, 1, RGB(0, 255, 0));
        LOGPEN openInterestPen = MakePen(PS_SOLID, 1, RGB(255, 255, 0));
        bool useShade = true;
        std::int32_t displayType = 0;
        std::int32_t reportSet = 0;
        std::int32_t shadePercent = 50;
        Thresholds thresholds{
            {},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {0.0, 0.0, 0.0, 0.0}};
        std::array<std::int32_t, 4> thresholdKinds{1, 1, 1, 1};
        LOGPEN indexPen1 = MakePen(PS_SOLID, 1, RGB(0, 0, 255));
        LOGPEN indexPen2 = MakePen(PS_SOLID, 1, RGB(255, 0, 0));
        std::int32_t indexPeriod1 = 28;
        std::int32_t indexPeriod2 = 14;
        COLORREF arrowColor = RGB(255, 0, 0);
        std::int32_t arrowsShown = 0;
        bool showIndex = false;

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_COT();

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

    std::string_view Tag() const override { return "COT"; }
    const Settings& GetSettings() const { return m_settings; }
    // Rows of (line 1, line 2), one per bar.
    const std::vector<IndicatorRows2>& Rows() const { return m_rows; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_rows.clear(); }

    Settings m_settings;
    std::vector<IndicatorRows2> m_rows;
};

}  // namespace indicators
