#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The ribbon (type 25 in an indicator pane, overlay 41 in the price pane;
// tag "RBN"): eight exponential averages of the close from the Rainbow
// kernel, their periods growing from basePeriod by periodStep (added when
// arithmetic, multiplied when not). No arrows.
//
// Parameters: BoolParam kArithmeticParam arithmetic, any other id shown. IntParam kPeriodStepParam
// periodStep, any other id basePeriod. LinePen 1 the slowest average's pen,
// any other id the fastest's. No doubles: DoubleParam answers -1.
// ArrowColor stores nothing and answers 0.
// Values: series code 25 or 41 the average of basePeriod, 117 to 123 the
// second to the eighth, any other code -1.
class Indicator_RBN : public Indicator_Data {
public:
    static constexpr int kPeriodStepParam = 1;
    static constexpr int kArithmeticParam = 1;
    static constexpr int kSlowPenParam = 1;
    static constexpr int kPaneTypeCode = 25;
    static constexpr int kOverlayTypeCode = 41;
    static constexpr int kSecondSeries = 117;
    static constexpr int kEighthSeries = 123;

    struct Settings {
        bool shown = false;
        std::int32_t basePeriod = 5;
        bool arithmetic = true;
        std::int32_t periodStep = 10;
        LOGPEN fastPen = MakePen(PS_SOLID, 1, RGB(255, 255, 0));
        LOGPEN slowPen = MakePen(PS_SOLID, 1, RGB(255, 0, 0));

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_RBN();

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

    std::string_view Tag() const override { return "RBN"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_rows.clear(); }

    Settings m_settings;
    std::vector<IndicatorRows8> m_rows;
};

}  // namespace indicators
