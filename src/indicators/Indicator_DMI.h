#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// Directional movement (type 4, tag "DMI"): DI+, DI-, DX and ADX from the
// DMI kernel, all fractions 0 to 1, with arrows (bit kDmi) where DI+ and DI-
// cross, filtered by the trend-strength, turning-point and extreme-point
// rules. Threshold 1 is the trend strength in percent (25 means ADX 0.25).
//
// Parameters: IntParam kAdxPeriodParam adxPeriod, kArrowsShownParam arrowsShown, any other id (100 to
// 103 too) the period. BoolParam kTrendStrengthParam trendStrength, kExtremePointParam extremePoint,
// kTurningPointParam turningPoint, 100 to 103 the thresholds shown, any other id relativeScale (kept for the
// drawer). DoubleParam 101 to 103 thresholds 2 to 4, any other id threshold 1. LinePen 1 the DI- pen, 2 the
// ADX pen, 100 to 103 the threshold pens, any other id the DI+ pen. ArrowColor: the one arrow colour,
// whatever the id; a write answers the stored colour.
// Values: series code 4 DX, 53 ADX, 51 DI+, 52 DI-; -1 for any other code.
class Indicator_DMI : public Indicator_Data {
public:
    static constexpr int kTypeCode = 4;
    static constexpr int kAdxPeriodParam = 1;
    static constexpr int kMinusPenParam = 1;
    static constexpr int kAdxPenParam = 2;
    static constexpr int kTrendStrengthParam = 1;
    static constexpr int kExtremePointParam = 2;
    static constexpr int kTurningPointParam = 3;
    static constexpr int kDxSeries = 4;
    static constexpr int kPlusSeries = 51;
    static constexpr int kMinusSeries = 52;
    static constexpr int kAdxSeries = 53;

    struct Settings {
        std::int32_t period = 14;
        std::int32_t adxPeriod = 28;
        LOGPEN plusPen = MakePen(PS_SOLID, 1, RGB(144, 238, 144));
        LOGPEN minusPen = MakePen(PS_SOLID, 1, RGB(255, 182, 193));
        LOGPEN adxPen = MakePen(PS_SOLID, 1, RGB(173, 216, 230));
        bool relativeScale = true;
        bool trendStrength = true;
        bool extremePoint = false;
        bool turningPoint = false;
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {25.0, 0.0, 0.0, 0.0}};
        std::int32_t arrowsShown = 0;
        COLORREF arrowColor = RGB(173, 216, 230);

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_DMI();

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

    std::string_view Tag() const override { return "DMI"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_rows.clear(); }

    Settings m_settings;
    // Rows laid out as DmiColumn names them.
    std::vector<IndicatorRows10> m_rows;
};

}  // namespace indicators
