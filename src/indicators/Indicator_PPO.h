#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The percentage price oscillator (type 11, tag "PPO") of the PPO kernel:
// fast minus slow exponential average of one price in percent of the fast
// one, with a trigger line and arrows (bit kPpo) where the two cross.
//
// Parameters: IntParam 1 slowPeriod, 2 triggerPeriod, 3 component (0 open, 1
// high, 2 low, 3 close), 100 to 103 thresholdKind (0 percent of the pane, 1
// value), 104 arrowsShown, any other id fastPeriod. BoolParam and DoubleParam
// 101 to 103 thresholds 2 to 4, any other id threshold 1. LinePen 1 the
// trigger pen, 100 to 103 the threshold pens, any other id the main pen.
// ArrowColor: the one arrow colour, whatever the id; a write answers the
// stored colour.
// Values: series code 11 the oscillator, any other code the trigger.
class Indicator_PPO : public Indicator_Data {
public:
    static constexpr int kTypeCode = 11;
    static constexpr int kOscillatorSeries = 11;

    struct Settings {
        std::int32_t fastPeriod = 12;
        std::int32_t slowPeriod = 26;
        std::int32_t triggerPeriod = 9;
        LOGPEN mainPen = MakePen(PS_SOLID, 1, RGB(85, 107, 47));
        LOGPEN triggerPen = MakePen(PS_SOLID, 1, RGB(240, 248, 255));
        std::int32_t component = 3;
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {0.0, 0.0, 0.0, 0.0}};
        std::int32_t arrowsShown = 0;
        COLORREF arrowColor = RGB(85, 107, 47);
        std::array<std::int32_t, 4> thresholdKind{1, 1, 1, 1};

        bool IsSound() const;
    };

    // Factory settings, then the user's stored defaults.
    Indicator_PPO();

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

    std::string_view Tag() const override { return "PPO"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    static void WalkSettings(SettingsWalk& walk, Settings& s);
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override;

    Settings m_settings;
    // Rows of (oscillator, trigger).
    std::vector<IndicatorRows2> m_rows;
    // The fast and slow averages the kernel resumes from.
    std::vector<double> m_fast;
    std::vector<double> m_slow;
};

}  // namespace indicators
