#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The Keltner bands overlay (code 37, tag "KLT"): a middle line averaging the
// typical price over `period` bars, with bands at multiplier x the average
// true range over atrPeriod (bandSource 1) or at the average high - low range
// of the middle line's window (any other band source).
//
// Parameters: BoolParam shown, whatever the id. IntParam kAtrPeriodParam atrPeriod, kBandSourceParam
// bandSource, kAverageTypeParam averageType (1 weighted, 2 exponential, 0 simple), any other
// id the period. DoubleParam the multiplier, whatever the id. LinePen 1
// middle, 2 lower, any other id upper. No arrows.
// Values: series code 37 the middle line, 111 the upper band, 112 the lower
// band, any other code -1.
class Indicator_KLT : public Indicator_Data {
public:
    static constexpr int kTypeCode = 37;
    static constexpr int kAtrPeriodParam = 1;
    static constexpr int kBandSourceParam = 2;
    static constexpr int kAverageTypeParam = 3;
    static constexpr int kMiddlePenParam = 1;
    static constexpr int kLowerPenParam = 2;
    static constexpr int kMiddleSeries = 37;
    static constexpr int kUpperSeries = 111;
    static constexpr int kLowerSeries = 112;
    static constexpr double kDefaultMultiplier = 2.5;

    struct Settings {
        bool shown = false;
        std::int32_t period = 20;
        std::int32_t atrPeriod = 14;
        std::int32_t bandSource = 0;
        std::int32_t averageType = 0;
        double multiplier = kDefaultMultiplier;
        LOGPEN upperPen = MakePen(PS_SOLID, 1, RGB(0, 0, 255));
        LOGPEN middlePen = MakePen(PS_SOLID, 1, RGB(255, 0, 0));
        LOGPEN lowerPen = MakePen(PS_SOLID, 1, RGB(0, 0, 255));

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_KLT();

    double GetValue(std::uint32_t chartId, int seriesCode, int barIndex) override;
    void Calculate(std::uint32_t chartId) override;
    void SetDefaults() override;
    // Stored defaults that fail the range checks are ignored as a whole; a
    // stored multiplier of 0 or less loads as the factory one.
    void LoadSettings() override;
    bool SaveSettings() override;

    COLORREF ArrowColor(bool get, int paramId, COLORREF value) override;
    LOGPEN LinePen(bool get, int paramId, const LOGPEN& value) override;
    double DoubleParam(bool get, int paramId, double value) override;
    bool BoolParam(bool get, int paramId, bool value) override;
    int IntParam(bool get, int paramId, int value) override;

    std::string_view Tag() const override { return "KLT"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override {
        m_rows.clear();
        m_atr.clear();
    }

    Settings m_settings;
    // Rows of (middle, upper, lower, smoothed range, typical price).
    std::vector<IndicatorRows5> m_rows;
    std::vector<double> m_atr;
};

}  // namespace indicators
