#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The advantage lines overlay (code 39, tag "ADV"): an average of the close
// and a line on the averages of the highs and lows, with buy and sell arrows
// where they cross.
//
// Only formula (mode) 0 is computed: every calculation sets mode back to 0
// first. The other formulas are not offered to anyone, as no setting or
// licence of this system selects them.
//
// Parameters: BoolParam shown, whatever the id. IntParam kPeriod2Param period2, 2 mode,
// kArrowsShownParam arrowsShown, any other id the period. DoubleParam has no field.
// LinePen 1 line 2, 2 the predict pen (kept for the drawer), any other id
// line 1. ArrowColor: the one arrow colour, whatever the id; a write answers
// the stored colour. Values: series code 39 line 1, any other code line 2.
class Indicator_ADV : public Indicator_Data {
public:
    static constexpr int kTypeCode = 39;
    static constexpr int kPeriod2Param = 1;
    static constexpr int kLine2PenParam = 1;
    static constexpr int kPredictPenParam = 2;
    static constexpr int kLine1Series = 39;
    static constexpr int kLine2Series = 114;

    struct Settings {
        bool shown = false;
        std::int32_t period = 5;
        std::int32_t period2 = 10;
        std::int32_t arrowsShown = 1;
        LOGPEN line1Pen = MakePen(PS_SOLID, 1, RGB(0, 0, 255));
        LOGPEN line2Pen = MakePen(PS_SOLID, 1, RGB(248, 248, 255));
        LOGPEN predictPen = MakePen(PS_SOLID, 1, RGB(255, 255, 0));
        COLORREF arrowColor = RGB(0, 0, 255);

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults; mode 0.
    Indicator_ADV();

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

    std::string_view Tag() const override { return "ADV"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override {
        m_rows.clear();
        m_closeAverage.clear();
        m_highAverage.clear();
        m_lowAverage.clear();
    }

    Settings m_settings;
    // Neither stored nor saved; see the class comment.
    std::int32_t m_mode = 0;
    // Rows of (line 1, line 2).
    std::vector<IndicatorRows2> m_rows;
    std::vector<double> m_closeAverage;
    std::vector<double> m_highAverage;
    std::vector<double> m_lowAverage;
};

}  // namespace indicators
