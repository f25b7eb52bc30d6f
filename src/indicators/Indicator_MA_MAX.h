#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The power-weighted average (code 101, tag "MAMAX") shown with the moving
// averages: the close averaged over `period` bars, the k-th oldest bar of the
// window weighing k to the power `power`.
//
// Parameters, one field each whatever the id: BoolParam shown, IntParam the
// period, DoubleParam the power, LinePen the pen. No arrows.
// Values: the average for every series code.
class Indicator_MA_MAX : public Indicator_Data {
public:
    static constexpr int kTypeCode = 101;
    // Larger powers overflow the weights of long windows.
    static constexpr double kMaxPower = 10.0;

    struct Settings {
        bool shown = false;
        std::int32_t period = 20;
        double power = 0.5;
        LOGPEN pen = MakePen(PS_SOLID, 1, RGB(72, 61, 139));

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_MA_MAX();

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

    std::string_view Tag() const override { return "MAMAX"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_values.clear(); }

    Settings m_settings;
    std::vector<double> m_values;
};

}  // namespace indicators
