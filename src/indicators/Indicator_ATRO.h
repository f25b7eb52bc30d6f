#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The ATR stop overlay (code 42, tag "ATRO"): a stop trailing the close at
// factor x the average true range over period bars, turning when the close
// crosses it, with buy and sell arrows (bit kAtro, overlay cell) where it
// turns. Values are answered rounded to the chart symbol's price step; the
// rows keep the raw stops.
//
// Parameters: BoolParam shown, whatever the id. IntParam 1 lineType, 2
// lineStyle (both kept for the drawer), kArrowsShownParam arrowsShown, any other id the
// period. DoubleParam the factor, whatever the id. LinePen has no field.
// ArrowColor 100 the arrow colour, any other id the line colour; a write
// answers 0. Values: the same stop for every series code.
//
// Unlike the other classes its block holds `shown` and carries its tags in
// every file version.
class Indicator_ATRO : public Indicator_Data {
public:
    static constexpr int kTypeCode = 42;
    static constexpr int kLineStyleCount = 4;

    struct Settings {
        bool shown = false;
        std::int32_t period = 20;
        std::int32_t lineType = 0;
        std::int32_t lineStyle = 3;
        std::int32_t arrowsShown = 0;
        double factor = 2.0;
        COLORREF arrowColor = RGB(255, 255, 0);
        COLORREF lineColor = RGB(255, 255, 0);

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_ATRO();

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

    using Indicator_Data::Serialize;
    // Reads the tags whatever the file version.
    bool Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) override;

    std::string_view Tag() const override { return "ATRO"; }
    const Settings& GetSettings() const { return m_settings; }
    // The raw stops, one per bar.
    const std::vector<double>& Values() const { return m_values; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override {
        m_values.clear();
        m_atr.clear();
    }

    Settings m_settings;
    std::vector<double> m_values;
    // The kernel's average true range, kept so it resumes with the stops.
    std::vector<double> m_atr;
};

}  // namespace indicators
