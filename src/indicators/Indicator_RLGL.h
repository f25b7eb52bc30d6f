#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"
#include "indicators/kernels/ParabolicSar.h"
#include "indicators/kernels/RedLightGreenLight.h"

namespace indicators {

// The red light / green light overlay (code 38, tag "RLGL"): a light per
// completed bar (bearish, bullish, neutral) from the RLGL kernel, the blue
// light (its stop line) and marks where the light changes colour.
//
// Parameters: BoolParam kHistoryShownParam historyShown, kFilterInsideDaysParam filterInsideDays,
// kFilterHigherLowerParam filterHigherLower, kFilterHigherHighParam filterHigherHigh, kAllColorChangesParam
// allColorChanges, any other id shown. IntParam kBlueShownParam blueShown (0 or 1; 0 also drops blue lights
// on the wrong side of the close), kHistoryBarsParam historyBars, kFormulaParam formula (0 traditional, 1
// progressive, 2 aggressive), kStyleParam style, kArrowsShownParam arrowsShown, any other id the
// period. No doubles and no pens: DoubleParam answers -1, LinePen an
// all-zero pen. ArrowColor 0 blue, 1 red, 2 yellow, 3 green, 100 the
// arrows; other ids store nothing; every write answers 0.
// Values: every series code gives the bar's blue light rounded to the
// chart symbol's price step (the kernel's kNoStop unrounded). GetState the
// bar's light: 0 bearish, 1 bullish, 2 neutral or none.
class Indicator_RLGL : public Indicator_Data {
public:
    static constexpr int kTypeCode = 38;
    static constexpr int kBlueShownParam = 1;
    static constexpr int kHistoryBarsParam = 2;
    static constexpr int kFormulaParam = 3;
    static constexpr int kStyleParam = 4;
    static constexpr int kHistoryShownParam = 1;
    static constexpr int kFilterInsideDaysParam = 2;
    static constexpr int kFilterHigherLowerParam = 3;
    static constexpr int kFilterHigherHighParam = 4;
    static constexpr int kAllColorChangesParam = 5;
    static constexpr int kBlueColorParam = 0;
    static constexpr int kRedColorParam = 1;
    static constexpr int kYellowColorParam = 2;
    static constexpr int kGreenColorParam = 3;
    static constexpr int kArrowColorParam = kThresholdParam;
    // allColorChanges is in blocks from this file version on.
    static constexpr std::uint8_t kAllChangesFileVersion = 13;

    struct Settings {
        bool shown = false;
        std::int32_t period = 28;
        bool historyShown = true;
        std::int32_t blueShown = 1;
        std::int32_t historyBars = 5;
        std::int32_t formula = 0;
        std::int32_t style = 4;
        bool filterInsideDays = false;
        bool filterHigherLower = false;
        bool filterHigherHigh = false;
        bool allColorChanges = false;
        COLORREF blueColor = RGB(0, 255, 255);
        COLORREF redColor = RGB(255, 0, 0);
        COLORREF yellowColor = RGB(255, 255, 0);
        COLORREF greenColor = RGB(0, 255, 0);
        COLORREF arrowColor = RGB(255, 0, 0);
        std::int32_t arrowsShown = 1;

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_RLGL();

    double GetValue(std::uint32_t chartId, int seriesCode, int barIndex) override;
    int GetState(std::uint32_t chartId, int barIndex) override;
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

    std::string_view Tag() const override { return "RLGL"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    int SeriesMinutes() const override;
    void FreeRows() override {
        m_values.clear();
        m_states.clear();
        m_average1.clear();
        m_average2.clear();
        m_stopState = ParabolicSarState{};
        m_direction = LightDirection::kNone;
    }

    Settings m_settings;
    // The blue light per bar, and the light per completed bar.
    std::vector<double> m_values;
    std::vector<LightState> m_states;
    // What the kernel carries from one run to the next.
    ParabolicSarState m_stopState;
    LightDirection m_direction = LightDirection::kNone;
    std::vector<double> m_average1;
    std::vector<double> m_average2;
};

}  // namespace indicators
