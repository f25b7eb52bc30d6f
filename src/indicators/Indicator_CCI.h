#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The commodity channel index (type 2, tag "CCI") of the CCI kernel, in the
// kinds "Standard" (0: arrows, bit kCci, at zero-line crossings) and "W-CCI"
// (1: arrows where it rises through threshold 2 or falls through threshold
// 1). A new one shows its arrows and its first two threshold lines.
//
// Parameters: IntParam kCciTypeParam cciType, 100 to 103 thresholdKind (0 percent of
// the pane, 1 value), kArrowsShownParam arrowsShown, any other id the period. BoolParam 100
// to 103 the thresholds shown, any other id displayAs (kept for the drawer).
// DoubleParam 101 to 103 thresholds 2 to 4, any other id threshold 1. LinePen
// 100 to 103 the threshold pens, any other id the main pen. ArrowColor 0 the
// W-CCI up colour, 1 its down colour, 100 the arrow colour: a read answers
// it, a write stores it and answers 0; other ids store nothing and answer 0.
// Values: every series code gives the CCI, within +-300.
class Indicator_CCI : public Indicator_Data {
public:
    static constexpr int kTypeCode = 2;
    static constexpr int kCciTypeParam = 1;
    static constexpr int kWcciUpColorParam = 0;
    static constexpr int kWcciDownColorParam = 1;
    static constexpr int kArrowColorParam = kThresholdParam;

    struct Settings {
        std::int32_t period = 20;
        LOGPEN mainPen = MakePen(PS_SOLID, 1, RGB(208, 32, 144));
        std::int32_t cciType = 0;
        Thresholds thresholds{
            {true, true, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {100.0, -100.0, 0.0, 0.0}};
        std::array<std::int32_t, 4> thresholdKind{1, 1, 1, 1};
        std::int32_t arrowsShown = 1;
        COLORREF arrowColor = RGB(208, 32, 144);
        bool displayAs = true;
        COLORREF wcciUpColor = RGB(144, 238, 144);
        COLORREF wcciDownColor = RGB(178, 34, 34);

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_CCI();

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

    std::string_view Tag() const override { return "CCI"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_rows.clear(); }

    Settings m_settings;
    // Rows of (CCI, typical price, its average, mean deviation).
    std::vector<IndicatorRows4> m_rows;
};

}  // namespace indicators
