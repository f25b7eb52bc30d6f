#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// Historic volatility (type 6, tag "HVOL"): the annualised standard deviation
// of the close's log returns over the period, a fraction, from the
// HistoricVolatility kernel. No arrows.
//
// Parameters: IntParam the period, whatever the id. BoolParam 100 to 103
// thresholdShown 1 to 4, any other id relativeScale (kept for the drawer; it
// starts false). DoubleParam 101 to 103 thresholds 2 to 4, any other id
// threshold 1. LinePen 100 to 103 the threshold pens, any other id the main
// pen. ArrowColor stores nothing and answers 0.
// Values: every series code gives the volatility.
class Indicator_HVOL : public Indicator_Data {
public:
    static constexpr int kTypeCode = 6;

    struct Settings {
        std::int32_t period = 14;
        bool relativeScale = false;
        LOGPEN mainPen = MakePen(PS_SOLID, 1, RGB(218, 165, 32));
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {0.0, 0.0, 0.0, 0.0}};

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_HVOL();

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

    std::string_view Tag() const override { return "HVOL"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_rows.clear(); }

    Settings m_settings;
    // Rows of (volatility, log return of the bar).
    std::vector<IndicatorRows2> m_rows;
};

}  // namespace indicators
