#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The fast stochastic (type 18, tag "FSTO"): %K and its average %D from the
// FastStochastic kernel, with arrows (bit kFsto) where %K crosses above %D
// below threshold 2 (buy) or below it above threshold 1 (sell).
//
// Parameters: IntParam kSmoothingParam smoothing, kCalcTypeParam calcType (0 smoothed, 1 simple mean),
// kArrowsShownParam arrowsShown, any other id (100 to 103 too) the period. BoolParam and
// DoubleParam 101 to 103 thresholds 2 to 4, any other id threshold 1. LinePen
// 0 the %K pen, 100 to 103 the threshold pens, any other id the %D pen.
// ArrowColor: the one arrow colour, whatever the id; a write answers the
// stored colour.
// Values: series code 18 %K, any other code %D, both 0 to 100.
class Indicator_FSTO : public Indicator_Data {
public:
    static constexpr int kTypeCode = 18;
    static constexpr int kSmoothingParam = 1;
    static constexpr int kCalcTypeParam = 2;
    static constexpr int kKPenParam = 0;
    static constexpr int kKSeries = 18;

    struct Settings {
        std::int32_t period = 14;
        std::int32_t smoothing = 3;
        LOGPEN kPen = MakePen(PS_SOLID, 1, RGB(255, 0, 0));
        LOGPEN dPen = MakePen(PS_SOLID, 1, RGB(255, 182, 193));
        std::int32_t calcType = 0;
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {80.0, 20.0, 0.0, 0.0}};
        std::int32_t arrowsShown = 0;
        COLORREF arrowColor = RGB(255, 0, 0);

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_FSTO();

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

    std::string_view Tag() const override { return "FSTO"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_rows.clear(); }

    Settings m_settings;
    // Rows of (%K, %D).
    std::vector<IndicatorRows2> m_rows;
};

}  // namespace indicators
