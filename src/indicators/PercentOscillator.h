#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// What the percentage price and volume oscillators share: fast minus slow
// exponential average in percent of the fast one, a trigger line, arrows
// where the two cross, four thresholds. Kind gives the class's word, its two
// own keys, its factory pens and whether it chooses a price component.
//
// Parameters: IntParam 1 slowPeriod, 2 triggerPeriod, 3 component (only a
// kind with components), 100 to 103 thresholdKind (0 percent of the pane, 1
// value), 104 arrowsShown, any other id fastPeriod. BoolParam and DoubleParam
// 101 to 103 thresholds 2 to 4, any other id threshold 1. LinePen 1 the
// trigger pen, 100 to 103 the threshold pens, any other id the main pen.
// ArrowColor: the one arrow colour, whatever the id; a write answers the
// stored colour.
// Values: series code Kind::kOscillatorSeries the oscillator, any other code
// the trigger.
template <class Kind>
class PercentOscillator : public Indicator_Data {
public:
    static constexpr int kSlowPeriodParam = 1;
    static constexpr int kTriggerPeriodParam = 2;
    static constexpr int kComponentParam = 3;
    static constexpr int kTriggerPenParam = 1;

    struct Settings {
        std::int32_t fastPeriod = 12;
        std::int32_t slowPeriod = 26;
        std::int32_t triggerPeriod = 9;
        LOGPEN mainPen = MakePen(PS_SOLID, 1, Kind::kMainColor);
        LOGPEN triggerPen = MakePen(PS_SOLID, 1, Kind::kTriggerColor);
        // 0 open, 1 high, 2 low, 3 close; neither stored nor used by a kind
        // without components.
        std::int32_t component = 3;
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {0.0, 0.0, 0.0, 0.0}};
        std::int32_t arrowsShown = 0;
        COLORREF arrowColor = Kind::kMainColor;
        std::array<std::int32_t, 4> thresholdKind{1, 1, 1, 1};

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    double GetValue(std::uint32_t chartId, int seriesCode, int barIndex) override;
    void SetDefaults() override;
    // Stored defaults that fail the range checks are ignored as a whole.
    void LoadSettings() override;
    bool SaveSettings() override;

    COLORREF ArrowColor(bool get, int paramId, COLORREF value) override;
    LOGPEN LinePen(bool get, int paramId, const LOGPEN& value) override;
    double DoubleParam(bool get, int paramId, double value) override;
    bool BoolParam(bool get, int paramId, bool value) override;
    int IntParam(bool get, int paramId, int value) override;

    std::string_view Tag() const override { return Kind::kWord; }
    const Settings& GetSettings() const { return m_settings; }

protected:
    // Factory settings, then the user's stored defaults.
    PercentOscillator();

    Settings m_settings;
    // Rows of (oscillator, trigger).
    std::vector<IndicatorRows2> m_rows;
    // The fast and slow averages the kernel resumes from.
    std::vector<double> m_fast;
    std::vector<double> m_slow;

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override;
};

struct PriceOscillatorKind {
    static constexpr std::string_view kWord = "PPO";
    static constexpr std::string_view kTriggerPeriodKey = "VAL_INDICATOR_PERIOD_PPOT";
    static constexpr std::string_view kTriggerPenKey = "LOGPEN_INDICATOR_PPOT";
    static constexpr bool kHasComponent = true;
    static constexpr int kOscillatorSeries = 11;
    static constexpr COLORREF kMainColor = RGB(85, 107, 47);
    static constexpr COLORREF kTriggerColor = RGB(240, 248, 255);
};

struct VolumeOscillatorKind {
    static constexpr std::string_view kWord = "PVO";
    static constexpr std::string_view kTriggerPeriodKey = "VAL_INDICATOR_PERIOD_PVO3";
    static constexpr std::string_view kTriggerPenKey = "LOGPEN_INDICATOR_PVO2";
    static constexpr bool kHasComponent = false;
    static constexpr int kOscillatorSeries = 12;
    static constexpr COLORREF kMainColor = RGB(220, 20, 60);
    static constexpr COLORREF kTriggerColor = RGB(32, 178, 170);
};

extern template class PercentOscillator<PriceOscillatorKind>;
extern template class PercentOscillator<VolumeOscillatorKind>;

}  // namespace indicators
