#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// %B (type 23, tag "PRCB") of the PercentB kernel: where a price lies within
// its Bollinger bands, 0 at the lower band and 1 at the upper one, with
// arrows (bit kPrcb) where it crosses 0.
//
// Parameters: IntParam kBandTypeParam bandType (the moving average kinds), kComponentParam component (0
// open, 1 high, 2 low, 3 close), kDeviationParam deviation (hundredths of a standard
// deviation), kStyleParam style (kept for the drawer), 100 to 103 thresholdKind (0
// percent of the pane, 1 value), kArrowsShownParam arrowsShown, any other id the period.
// BoolParam and DoubleParam 101 to 103 thresholds 2 to 4, any other id
// threshold 1. LinePen 1 the down pen, 100 to 103 the threshold pens, any
// other id the up pen. ArrowColor: the one arrow colour, whatever the id; a
// write answers the stored colour.
// Values: every series code gives %B.
//
// The workspace block carries no thresholds: they come from the settings
// store alone, and a loaded workspace keeps the present ones.
class Indicator_PRCB : public Indicator_Data {
public:
    static constexpr int kTypeCode = 23;
    static constexpr int kBandTypeParam = 1;
    static constexpr int kComponentParam = 2;
    static constexpr int kDeviationParam = 3;
    static constexpr int kStyleParam = 4;
    static constexpr int kDownPenParam = 1;

    struct Settings {
        std::int32_t period = 20;
        std::int32_t bandType = 0;
        std::int32_t component = 3;
        std::int32_t deviation = 200;
        std::int32_t style = 0;
        std::array<std::int32_t, 4> thresholdKind{1, 1, 1, 1};
        std::int32_t arrowsShown = 0;
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {0.0, 0.0, 0.0, 0.0}};
        LOGPEN upPen = MakePen(PS_SOLID, 1, RGB(0, 255, 0));
        LOGPEN downPen = MakePen(PS_SOLID, 1, RGB(0, 0, 255));
        // The down pen's colour.
        COLORREF arrowColor = RGB(0, 0, 255);

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_PRCB();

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

    std::string_view Tag() const override { return "PRCB"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override {
        m_values.clear();
        m_bands.clear();
    }

    Settings m_settings;
    std::vector<double> m_values;
    // Upper, centre and lower band per bar, filled first by the kernel.
    std::vector<IndicatorRows3> m_bands;
};

}  // namespace indicators
