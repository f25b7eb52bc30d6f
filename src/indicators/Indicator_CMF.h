#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// Chaikin money flow (type 3, tag "CMF"): money-flow volume over volume of
// the last period bars from the ChaikinMoneyFlow kernel, with arrows (bit
// kCmf) where it crosses zero. Daily and longer series read the daily volume,
// shorter ones the intraday count.
//
// Parameters: IntParam kStyleParam style (kept for the drawer), 100 to 103
// thresholdKind (0 percent of the pane, 1 value), kArrowsShownParam arrowsShown, any other
// id the period. BoolParam and DoubleParam 101 to 103 thresholds 2 to 4, any
// other id threshold 1. LinePen 1 the pen below zero, 100 to 103 the
// threshold pens, any other id the pen above zero. ArrowColor: the one arrow
// colour, whatever the id; a write answers the stored colour.
// Values: every series code gives the money flow.
//
// The workspace block carries no period: a loaded workspace keeps the
// period the indicator was made with.
class Indicator_CMF : public Indicator_Data {
public:
    static constexpr int kTypeCode = 3;
    static constexpr int kStyleParam = 1;
    static constexpr int kNegativePenParam = 1;

    struct Settings {
        std::int32_t period = 12;
        LOGPEN positivePen = MakePen(PS_SOLID, 1, RGB(34, 139, 34));
        LOGPEN negativePen = MakePen(PS_SOLID, 1, RGB(178, 34, 34));
        std::int32_t style = 0;
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {0.0, 0.0, 0.0, 0.0}};
        std::int32_t arrowsShown = 0;
        COLORREF arrowColor = RGB(34, 139, 34);
        std::array<std::int32_t, 4> thresholdKind{1, 1, 1, 1};

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_CMF();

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

    std::string_view Tag() const override { return "CMF"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override {
        m_values.clear();
        m_flowVolumes.clear();
    }

    Settings m_settings;
    std::vector<double> m_values;
    std::vector<double> m_flowVolumes;
};

}  // namespace indicators
