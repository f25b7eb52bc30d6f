#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The slow stochastic (type 19, tag "SSTO"): slow %K and %D of the
// SlowStochastic kernel, arrows (bit kSsto) where the lines cross beyond
// threshold 1 (sell) or 2 (buy). The default indicator of a new chart.
//
// Parameters: IntParam kDSmoothingParam dSmoothing (smooths the raw %K into the slow %K),
// kKSmoothingParam kSmoothing (the %D length), kCalcTypeParam calcType (0 exponential, 1 simple),
// kArrowsShownParam arrowsShown, any other id the period. BoolParam and DoubleParam 101 to 103 thresholds 2
// to 4, any other id threshold 1. LinePen 2 the %D pen, 100 to 103 the threshold pens, any other id the %K
// pen. ArrowColor: the one arrow colour, whatever the id; a write answers the stored colour. Values: series
// code 19 the slow %K, any other code %D, both 0 to 100.
class Indicator_SSTO : public Indicator_Data {
public:
    static constexpr int kTypeCode = 19;
    static constexpr int kDSmoothingParam = 1;
    static constexpr int kKSmoothingParam = 2;
    static constexpr int kCalcTypeParam = 3;
    static constexpr int kDPenParam = 2;
    static constexpr int kSlowKSeries = 19;

    struct Settings {
        std::int32_t period = 14;
        std::int32_t dSmoothing = 3;
        std::int32_t kSmoothing = 3;
        LOGPEN kPen = MakePen(PS_SOLID, 1, RGB(240, 255, 240));
        LOGPEN dPen = MakePen(PS_SOLID, 1, RGB(65, 105, 225));
        std::int32_t calcType = 1;
        Thresholds thresholds{
            {true, true, false, false},
            {MakePen(PS_SOLID, 1, RGB(245, 245, 245)), MakePen(PS_SOLID, 1, RGB(245, 245, 245)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {80.0, 20.0, 0.0, 0.0}};
        std::int32_t arrowsShown = 1;
        COLORREF arrowColor = RGB(240, 255, 240);

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_SSTO();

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

    std::string_view Tag() const override { return "SSTO"; }
    const Settings& GetSettings() const { return m_settings; }
    // Rows of (slow %K, %D, raw %K), one per bar.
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
