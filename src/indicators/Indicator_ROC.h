#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The rate of change (type 15, tag "ROC"): the percentage change of the close
// over the period, from the RateOfChange kernel; no arrows.
//
// Parameters: IntParam 100 to 103 thresholdKind (0 percent of the pane, 1
// value), any other id (104 too) the period. BoolParam and DoubleParam 101 to
// 103 thresholds 2 to 4, any other id threshold 1. LinePen 100 to 103 the
// threshold pens, any other id the line pen. ArrowColor stores nothing and
// answers 0.
// Values: every series code gives the rate of change in percent.
class Indicator_ROC : public Indicator_Data {
public:
    static constexpr int kTypeCode = 15;

    struct Settings {
        std::int32_t period = 10;
        LOGPEN linePen = MakePen(PS_SOLID, 1, RGB(255, 69, 0));
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {0.0, 0.0, 0.0, 0.0}};
        std::array<std::int32_t, 4> thresholdKind{1, 1, 1, 1};

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_ROC();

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

    std::string_view Tag() const override { return "ROC"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_rows.clear(); }

    Settings m_settings;
    std::vector<double> m_rows;
};

}  // namespace indicators
