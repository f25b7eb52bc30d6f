#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// Williams accumulation/distribution (type 1, tag "WAD", settings word "AD")
// and its moving average, the ADMA, from the WilliamsAD kernel, with arrows
// (bit kWad) where the two cross.
//
// Parameters: IntParam 100 to 103 thresholdKind (0 percent of the pane, 1
// value), kArrowsShownParam arrowsShown, any other id the ADMA period. BoolParam 100 to 103
// the thresholds shown, any other id averageShown. DoubleParam 101 to 103
// thresholds 2 to 4, any other id threshold 1. LinePen 1 the ADMA pen, 100 to
// 103 the threshold pens, any other id the A/D line pen. ArrowColor: the one
// arrow colour, whatever the id; a write answers the stored colour.
// Values: series code 1 the A/D line, any other code the ADMA.
class Indicator_WAD : public Indicator_Data {
public:
    static constexpr int kTypeCode = 1;
    static constexpr int kAveragePenParam = 1;
    static constexpr int kLineSeries = 1;

    struct Settings {
        std::int32_t period = 28;
        LOGPEN linePen = MakePen(PS_SOLID, 1, RGB(0, 255, 255));
        LOGPEN averagePen = MakePen(PS_SOLID, 1, RGB(127, 255, 212));
        bool averageShown = true;
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {0.0, 0.0, 0.0, 0.0}};
        std::array<std::int32_t, 4> thresholdKind{1, 1, 1, 1};
        std::int32_t arrowsShown = 0;
        COLORREF arrowColor = RGB(0, 255, 255);

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_WAD();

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

    std::string_view Tag() const override { return "WAD"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_rows.clear(); }

    Settings m_settings;
    // Rows of (A/D line, ADMA).
    std::vector<IndicatorRows2> m_rows;
};

}  // namespace indicators
