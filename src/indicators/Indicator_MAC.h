#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The moving-average channels overlay (code 34, tag "MAC"): the channel
// "10X8" (a 10-bar and an 8-bar average) and the channel "3X3" (two 3-bar
// averages), each line with a type and a price source of its own. All four
// lines are computed whether the channels are shown or not.
//
// Parameters: BoolParam kShown10x8Param shown10x8, kShown3x3Param shown3x3, any other id shown (loaded
// but never saved: the chart preferences own that key). IntParam 1
// type10x8[2], 2 source10x8[1], 3 source10x8[2], 4 type3x3[1], 5 type3x3[2],
// 6 source3x3[1], 7 source3x3[2], any other id type10x8[1]. DoubleParam has
// no field. LinePen 1 pen10x8[2], 2 pen3x3[1], 3 pen3x3[2], any other id
// pen10x8[1]. No arrows.
// Values: series codes 102 to 105 the lines 10, 8, 3 and 3 bars; any other
// code -1.
class Indicator_MAC : public Indicator_Data {
public:
    static constexpr int kTypeCode = 34;
    static constexpr int kShown10x8Param = 1;
    static constexpr int kShown3x3Param = 2;
    static constexpr int kFirstSeries = 102;
    static constexpr std::size_t kLines = 4;
    static constexpr std::array<int, kLines> kPeriods{10, 8, 3, 3};

    struct Settings {
        bool shown = false;
        bool shown10x8 = true;
        bool shown3x3 = false;
        // Per line in series-code order: 10X8 first and second, 3X3 first
        // and second.
        std::array<std::int32_t, kLines> type{0, 0, 0, 0};
        std::array<std::int32_t, kLines> source{1, 2, 1, 2};
        std::array<LOGPEN, kLines> pens{
            MakePen(PS_SOLID, 1, RGB(221, 160, 221)), MakePen(PS_SOLID, 1, RGB(250, 128, 114)),
            MakePen(PS_SOLID, 1, RGB(46, 139, 87)), MakePen(PS_SOLID, 1, RGB(0, 0, 205))};

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_MAC();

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

    std::string_view Tag() const override { return "MAC"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override {
        for (std::vector<double>& values : m_values) {
            values.clear();
        }
    }

    Settings m_settings;
    std::array<std::vector<double>, kLines> m_values;
};

}  // namespace indicators
