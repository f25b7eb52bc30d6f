#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The stochastic RSI (type 17, tag "SRSI"): where the RSI stands within its
// own range of the last period bars, from the StochasticRSI kernel, with
// arrows (bit kSrsi) as the RSI's.
//
// Parameters: IntParam kRsiPeriodParam rsiPeriod, kCalcTypeParam calcType (the RSI's averaging: 0
// exponential, 1 simple, 2 Wilder's smoothing), kArrowsShownParam arrowsShown, any other id
// the period. BoolParam and DoubleParam 101 to 103 thresholds 2 to 4, any
// other id threshold 1. LinePen 100 to 103 the threshold pens, any other id
// the line pen. ArrowColor: the one arrow colour, whatever the id; a write
// answers the stored colour.
// Values: every series code gives the stochastic RSI, a fraction 0 to 1.
class Indicator_SRSI : public Indicator_Data {
public:
    static constexpr int kTypeCode = 17;
    static constexpr int kRsiPeriodParam = 1;
    static constexpr int kCalcTypeParam = 2;

    struct Settings {
        std::int32_t period = 14;
        std::int32_t rsiPeriod = 14;
        std::int32_t calcType = 0;
        LOGPEN linePen = MakePen(PS_SOLID, 1, RGB(255, 182, 193));
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {70.0, 30.0, 0.0, 0.0}};
        std::int32_t arrowsShown = 0;
        COLORREF arrowColor = RGB(255, 182, 193);

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_SRSI();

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

    std::string_view Tag() const override { return "SRSI"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override {
        m_rows.clear();
        m_rsiRows.clear();
    }

    Settings m_settings;
    std::vector<double> m_rows;
    std::vector<IndicatorRows5> m_rsiRows;
};

}  // namespace indicators
