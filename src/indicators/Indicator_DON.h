#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The Donchian channel overlay (code 30, tag "DON"): the highest high and the
// lowest low of the bars before each bar within the last `period` bars.
//
// Parameters, one field each whatever the id: BoolParam shown, IntParam the
// period. DoubleParam has no field. LinePen 1 lower, any other id upper. No
// arrows. Values: series code 30 the upper line, any other code the lower.
class Indicator_DON : public Indicator_Data {
public:
    static constexpr int kTypeCode = 30;
    static constexpr int kLowerPenParam = 1;
    static constexpr int kUpperSeries = 30;
    static constexpr int kLowerSeries = 108;

    struct Settings {
        bool shown = false;
        std::int32_t period = 14;
        LOGPEN upperPen = MakePen(PS_SOLID, 1, RGB(188, 143, 143));
        LOGPEN lowerPen = MakePen(PS_SOLID, 1, RGB(138, 43, 226));

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_DON();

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

    std::string_view Tag() const override { return "DON"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_rows.clear(); }

    Settings m_settings;
    // Rows of (upper, lower), one per bar.
    std::vector<IndicatorRows2> m_rows;
};

}  // namespace indicators
