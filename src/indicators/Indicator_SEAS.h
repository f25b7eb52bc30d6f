#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "indicators/Indicator_Data.h"
#include "indicators/SeasonalStudy.h"

namespace indicators {

class SeasonalHistory;

// The seasonal analysis (type 26, tag "SEAS"): the chart's contract against
// the same contract of past years, through a SeasonalStudy of the bound
// SeasonalHistory. Five lines per bar, continued past the last bar by
// projection rows up to the end of the seasonal year: two seasonal trends
// (the pane of type 26), the market probability (rises minus falls, the
// pane of type 27) and two historical averages of the close (the price-pane
// overlay 40). Types 27 and 40 have no class: their settings live here.
//
// Parameters: BoolParam kTrend2ShownParam, kFillShownParam,
// kLastYearScaleParam, kAveragesShownParam, kAverage1ShownParam /
// kAverage2ShownParam, kAverage1WeightedParam / kAverage2WeightedParam,
// kFirstThresholdShownParam on thresholdShown 1 to 4, the threshold ids
// (kThresholdParam on) probability threshold shown, any other id
// trend1Shown. IntParam kTrend2YearsParam, kFillTrendParam (0 trend 1, 1
// trend 2), kProbabilityYearsParam, kAverage1YearsParam /
// kAverage2YearsParam, the threshold ids probability threshold kinds (1 a
// value, 0 a percentage of the pane), any other id trend1Years. DoubleParam
// kFirstLevelParam on thresholds 1 to 4, the threshold ids the probability
// thresholds, any other id threshold 1. LinePen kTrend2PenParam,
// kFillPenParam, kProbabilityPenParam, kAverage1PenParam /
// kAverage2PenParam, kFirstThresholdPenParam on the threshold pens, the
// threshold ids the probability threshold pens, any other id trend 1. No
// arrows.
// Values: series code 26 trend 1, 62 trend 2, 27 probability, 40 average 1,
// 124 average 2, both trends 0..1 and -1 where a bar has no seasonal day
// (probability 0); any other code -1.
//
// Every computation rebuilds all rows. Each bar takes the values of its own
// year's pass (forex and stocks make one pass per calendar year of bars,
// newest first, at most kMaxPasses; futures one). A computation for the same
// symbol, settings and bar dates as the last one reuses its rows, so quotes
// do not load the past years again; a freeing reset forgets them.
class Indicator_SEAS : public Indicator_Data {
public:
    static constexpr int kTypeCode = 26;
    static constexpr int kTrend1Series = 26;
    static constexpr int kTrend2Series = 62;
    static constexpr int kProbabilitySeries = 27;
    static constexpr int kAverage1Series = 40;
    static constexpr int kAverage2Series = 124;
    static constexpr int kMaxYears = 20;
    static constexpr int kMaxPasses = SeasonalStudy::kMaxYears;
    static constexpr int kTrend2ShownParam = 1;
    static constexpr int kFillShownParam = 2;
    static constexpr int kLastYearScaleParam = 3;
    static constexpr int kAveragesShownParam = 4;
    static constexpr int kAverage1ShownParam = 5;
    static constexpr int kAverage2ShownParam = 6;
    static constexpr int kAverage1WeightedParam = 7;
    static constexpr int kAverage2WeightedParam = 8;
    static constexpr int kFirstThresholdShownParam = 9;
    static constexpr int kTrend2YearsParam = 1;
    static constexpr int kFillTrendParam = 2;
    static constexpr int kProbabilityYearsParam = 3;
    static constexpr int kAverage1YearsParam = 4;
    static constexpr int kAverage2YearsParam = 5;
    static constexpr int kFirstLevelParam = 0;
    static constexpr int kTrend2PenParam = 1;
    static constexpr int kFillPenParam = 2;
    static constexpr int kProbabilityPenParam = 3;
    static constexpr int kAverage1PenParam = 4;
    static constexpr int kAverage2PenParam = 5;
    static constexpr int kFirstThresholdPenParam = 6;

    struct Settings {
        bool trend1Shown = true;
        bool trend2Shown = true;
        bool fillShown = true;
        bool lastYearScale = false;
        LOGPEN trend1Pen = MakePen(PS_SOLID, 1, RGB(95, 158, 160));
        LOGPEN trend2Pen = MakePen(PS_SOLID, 1, RGB(178, 34, 34));
        LOGPEN fillPen = MakePen(PS_SOLID, 1, RGB(0, 0, 139));
        std::int32_t trend1Years = 10;
        std::int32_t trend2Years = 15;
        std::int32_t fillTrend = 0;
        Thresholds thresholds{
            {},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {}};
        LOGPEN probabilityPen = MakePen(PS_SOLID, 1, RGB(0, 255, 0));
        std::int32_t probabilityYears = 20;
        Thresholds probThresholds = thresholds;
        std::array<std::int32_t, 4> probThresholdKinds{1, 1, 1, 1};
        bool averagesShown = false;
        bool average1Shown = true;
        bool average2Shown = true;
        bool average1Weighted = false;
        bool average2Weighted = true;
        LOGPEN average1Pen = MakePen(PS_SOLID, 1, RGB(0, 0, 255));
        LOGPEN average2Pen = MakePen(PS_SOLID, 1, RGB(248, 248, 255));
        std::int32_t average1Years = 3;
        std::int32_t average2Years = 5;

        // Year counts 1 to kMaxYears, choices and kinds 0 or 1, sound pens
        // and finite levels.
        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        // The historical averages' own fields, the last of Fields.
        template <class Visitor>
        static void AverageFields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
        SeasonalSettings ForStudy() const;
    };

    // Factory settings, then the user's stored defaults.
    Indicator_SEAS();

    double GetValue(std::uint32_t chartId, int seriesCode, int barIndex) override;
    void Calculate(std::uint32_t chartId) override;
    void SetDefaults() override;
    // Stored defaults that fail the range checks are ignored as a whole.
    void LoadSettings() override;
    bool SaveSettings() override;
    // Stores only the historical averages' settings as the user's defaults,
    // leaving the seasonal and probability panes' defaults as they are.
    bool SaveHistoricalAverageSettings() const;

    COLORREF ArrowColor(bool get, int paramId, COLORREF value) override;
    LOGPEN LinePen(bool get, int paramId, const LOGPEN& value) override;
    double DoubleParam(bool get, int paramId, double value) override;
    bool BoolParam(bool get, int paramId, bool value) override;
    int IntParam(bool get, int paramId, int value) override;

    std::string_view Tag() const override { return "SEAS"; }
    const Settings& GetSettings() const { return m_settings; }
    // Rows of (trend 1, trend 2, probability, average 1, average 2): one per
    // bar, then the projection.
    const std::vector<IndicatorRows5>& Rows() const { return m_rows; }

    // The calendar day of a bar.
    struct BarDay {
        int year = 0;
        int month = 0;
        int day = 0;
        bool operator==(const BarDay& other) const = default;
    };

private:
    // What a computation's rows depend on besides the past years' data.
    struct RowsKey {
        std::string brokerSymbol;
        bool contracts = false;  // MarketTraits::contracts
        int serverYear = 0;
        SeasonalSettings settings;
        std::vector<BarDay> days;
        bool operator==(const RowsKey& other) const = default;
    };

    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override;

    void ComputeRows(SeasonalHistory& history, RowsKey key);

    Settings m_settings;
    std::vector<IndicatorRows5> m_rows;
    SeasonalStudy m_study;
    std::optional<RowsKey> m_rowsKey;
};

}  // namespace indicators
