#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"
#include "indicators/kernels/ParabolicSar.h"

namespace indicators {

// The parabolic stop-and-reverse overlay (code 32, tag "PSAR"): one stop per
// bar of the ParabolicSAR kernel, kNoStop on bars without a dot, buy and sell
// arrows (bit kPsar, overlay cell) where the line turns. Values are answered
// rounded to the chart symbol's price step; the rows keep the raw stops.
//
// Parameters: BoolParam shown, whatever the id. IntParam 1 the initial
// acceleration, 2 its step, 3 its limit (all thousandths), kArrowsShownParam arrowsShown,
// any other id the dot style (kept for the drawer). DoubleParam and LinePen
// have no field. ArrowColor 100 the arrow colour, any other id the dot
// colour; a write answers 0. Values: the same stop for every series code.
class Indicator_PSAR : public Indicator_Data {
public:
    static constexpr int kTypeCode = 32;
    static constexpr int kStyleCount = 4;
    // Accelerations above 1000 thousandths would overshoot the extreme point.
    static constexpr std::int32_t kMaxAcceleration = 1000;
    // Blocks of later file versions carry the arrow colour and flag.
    static constexpr std::uint8_t kArrowFileVersion = 15;

    struct Settings {
        bool shown = false;
        std::int32_t style = 3;
        std::int32_t initialAcceleration = 20;
        std::int32_t accelerationStep = 20;
        std::int32_t accelerationLimit = 200;
        std::int32_t arrowsShown = 0;
        COLORREF dotColor = RGB(255, 0, 0);
        COLORREF arrowColor = RGB(255, 0, 0);

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_PSAR();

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

    std::string_view Tag() const override { return "PSAR"; }
    const Settings& GetSettings() const { return m_settings; }
    // The raw stops, one per bar.
    const std::vector<double>& Values() const { return m_values; }
    const ParabolicSarState& State() const { return m_state; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    // The state belongs to the rows it was computed with.
    void FreeRows() override {
        m_values.clear();
        m_state = ParabolicSarState{};
    }

    Settings m_settings;
    std::vector<double> m_values;
    ParabolicSarState m_state;
};

}  // namespace indicators
