#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The ultimate oscillator (type 21, tag "ULT") over three periods given in
// any order, from the UltimateOscillator kernel, with arrows (bit kUlt) where
// it rises through threshold 2 or falls through threshold 1.
//
// Parameters: IntParam kPeriod2Param period2, kPeriod3Param period3, kArrowsShownParam arrowsShown, any other
// id period1. BoolParam and DoubleParam 101 to 103 thresholds 2 to 4, any other id threshold 1. LinePen 100
// to 103 the threshold pens, any other id the line pen. ArrowColor: the one arrow colour, whatever the id; a
// write answers the stored colour. Values: every series code gives the oscillator, 0 to 100.
class Indicator_ULT : public Indicator_Data {
public:
    static constexpr int kTypeCode = 21;
    static constexpr int kPeriod2Param = 1;
    static constexpr int kPeriod3Param = 2;

    struct Settings {
        std::int32_t period1 = 7;
        std::int32_t period2 = 14;
        std::int32_t period3 = 28;
        LOGPEN linePen = MakePen(PS_SOLID, 1, RGB(240, 255, 240));
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {70.0, 30.0, 0.0, 0.0}};
        std::int32_t arrowsShown = 0;
        COLORREF arrowColor = RGB(240, 255, 240);

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_ULT();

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

    std::string_view Tag() const override { return "ULT"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override {
        m_rows.clear();
        m_trueRanges.clear();
    }

    Settings m_settings;
    std::vector<double> m_rows;
    std::vector<double> m_trueRanges;
};

}  // namespace indicators
