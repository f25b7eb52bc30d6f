#pragma once

#include <array>
#include <cstdint>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The volume indicator (type 22, tag "VOL"): each bar's volume and open
// interest read straight from the chart's series on every call; it keeps no
// rows, so its computation and resets change nothing.
//
// Parameters: BoolParam kTwoColorParam twoColor, kInterestShownParam interestShown, 100 to 103 the
// thresholds shown, other ids store nothing and answer false. IntParam kDisplayAsParam
// displayAs (0 histogram, 1 line, 2 filled line), 100 to 103 thresholdKind
// (0 percent of the pane, 1 value), any other id compareWith (0 to 6: the
// previous or current period's open, high, low or close). DoubleParam 101 to
// 103 thresholds 2 to 4, any other id threshold 1. LinePen 0 up, 1 down, 2
// open interest, 100 to 103 the thresholds; other ids store nothing and
// answer an all-zero pen. ArrowColor always answers 0.
// Values: series code 22 the bar's volume (the intraday count on a chart in
// an intraday mode, else the volume), any other code its open interest; 0
// for a bar outside the series or without a chart.
class Indicator_VOL : public Indicator_Data {
public:
    static constexpr int kTypeCode = 22;
    static constexpr int kUpPenParam = 0;
    static constexpr int kDownPenParam = 1;
    static constexpr int kInterestPenParam = 2;
    static constexpr int kTwoColorParam = 0;
    static constexpr int kInterestShownParam = 1;
    static constexpr int kDisplayAsParam = 1;
    static constexpr int kVolumeSeries = 22;
    // Blocks carry the open-interest pen and flag from this file version.
    static constexpr std::uint8_t kInterestFileVersion = 2;

    struct Settings {
        LOGPEN interestPen = MakePen(PS_SOLID, 1, RGB(255, 0, 0));
        LOGPEN upPen = MakePen(PS_SOLID, 1, RGB(50, 205, 50));
        LOGPEN downPen = MakePen(PS_SOLID, 1, RGB(34, 139, 34));
        bool twoColor = true;
        bool interestShown = true;
        std::int32_t displayAs = 0;
        std::int32_t compareWith = 3;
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
    Indicator_VOL();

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

    std::string_view Tag() const override { return "VOL"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override {}  // no rows

    Settings m_settings;
};

}  // namespace indicators
