#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The Bollinger bands overlay (code 29, tag "BB"): a middle line averaged
// over `period` bars and bands deviation / 100 standard deviations around it.
//
// Parameters: BoolParam shown, whatever the id. IntParam kBandTypeParam bandType (1
// weighted, 2 exponential, 0 simple), kComponentParam component (0 open, 1 high, 2 low, 3
// close), kDeviationParam deviation in hundredths, any other id the period. DoubleParam has
// no field. LinePen 1 middle, 2 lower, any other id upper. No arrows.
// Values: series code 29 the middle line, 106 the upper band, 107 the lower
// band, any other code -1.
class Indicator_BB : public Indicator_Data {
public:
    static constexpr int kTypeCode = 29;
    static constexpr int kBandTypeParam = 1;
    static constexpr int kComponentParam = 2;
    static constexpr int kDeviationParam = 3;
    static constexpr int kMiddlePenParam = 1;
    static constexpr int kLowerPenParam = 2;
    static constexpr int kMiddleSeries = 29;
    static constexpr int kUpperSeries = 106;
    static constexpr int kLowerSeries = 107;

    struct Settings {
        bool shown = false;
        std::int32_t period = 20;
        std::int32_t bandType = 0;
        std::int32_t component = 3;
        std::int32_t deviation = 200;
        LOGPEN upperPen = MakePen(PS_SOLID, 1, RGB(0, 0, 205));
        LOGPEN middlePen = MakePen(PS_SOLID, 1, RGB(255, 0, 0));
        LOGPEN lowerPen = MakePen(PS_SOLID, 1, RGB(0, 0, 205));

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_BB();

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

    std::string_view Tag() const override { return "BB"; }
    const Settings& GetSettings() const { return m_settings; }
    // Rows of (upper, middle, lower), one per bar.
    const std::vector<IndicatorRows3>& Rows() const { return m_rows; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_rows.clear(); }

    Settings m_settings;
    std::vector<IndicatorRows3> m_rows;
};

}  // namespace indicators
