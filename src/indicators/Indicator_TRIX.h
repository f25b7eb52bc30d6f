#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// TRIX (type 20, tag "TRIX"): the rate of change of a triple exponential
// average and its signal line, from the TRIX kernel, with arrows (bit kTrix)
// where the two cross: with style 0 (histogram) only buys below zero and
// sells above it, with style 1 (line) every crossing.
//
// Parameters: IntParam kSignalPeriodParam signalPeriod, kStyleParam style, 100 to 103 thresholdKind (0
// percent of the pane, 1 value), kArrowsShownParam arrowsShown, any other id the period.
// BoolParam and DoubleParam 101 to 103 thresholds 2 to 4, any other id
// threshold 1 (thresholds are drawn only). LinePen 1 the signal pen, 100 to
// 103 the threshold pens, any other id the line pen. ArrowColor: the one
// arrow colour, whatever the id; a write answers the stored colour.
// Values: series code 20 TRIX in percent, any other code the signal line.
class Indicator_TRIX : public Indicator_Data {
public:
    static constexpr int kTypeCode = 20;
    static constexpr int kSignalPeriodParam = 1;
    static constexpr int kStyleParam = 2;
    static constexpr int kSignalPenParam = 1;
    static constexpr int kTrixSeries = 20;

    struct Settings {
        std::int32_t period = 15;
        std::int32_t signalPeriod = 9;
        LOGPEN linePen = MakePen(PS_SOLID, 1, RGB(205, 133, 63));
        LOGPEN signalPen = MakePen(PS_SOLID, 1, RGB(221, 160, 221));
        std::int32_t style = 0;
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {0.0, 0.0, 0.0, 0.0}};
        std::int32_t arrowsShown = 0;
        COLORREF arrowColor = RGB(205, 133, 63);
        std::array<std::int32_t, 4> thresholdKind{1, 1, 1, 1};

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_TRIX();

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

    std::string_view Tag() const override { return "TRIX"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_rows.clear(); }

    Settings m_settings;
    // Rows of (TRIX, signal, first, second and third average).
    std::vector<IndicatorRows5> m_rows;
};

}  // namespace indicators
