#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The money flow index (type 9, tag "MFI") of the MoneyFlowIndex kernel,
// with arrows (bit kMfi) where it rises through threshold 2 or falls through
// threshold 1.
//
// Parameters: IntParam kArrowsShownParam arrowsShown, any other id (100 to 103 too: the
// class has no threshold kinds) the period. BoolParam and DoubleParam 101 to
// 103 thresholds 2 to 4, any other id threshold 1. LinePen 100 to 103 the
// threshold pens, any other id the line pen. ArrowColor: the one arrow
// colour, whatever the id; a write answers the stored colour.
// Values: every series code gives the index, 0 to 100.
class Indicator_MFI : public Indicator_Data {
public:
    static constexpr int kTypeCode = 9;

    struct Settings {
        std::int32_t period = 14;
        LOGPEN mainPen = MakePen(PS_SOLID, 1, RGB(34, 139, 34));
        Thresholds thresholds{
            {false, false, false, false},
            {MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0)),
             MakePen(PS_SOLID, 1, RGB(255, 255, 0)), MakePen(PS_SOLID, 1, RGB(255, 255, 0))},
            {75.0, 25.0, 0.0, 0.0}};
        std::int32_t arrowsShown = 0;
        COLORREF arrowColor = RGB(34, 139, 34);

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_MFI();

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

    std::string_view Tag() const override { return "MFI"; }
    const Settings& GetSettings() const { return m_settings; }
    // Rows of (index, previous bar's typical price, typical price).
    const std::vector<IndicatorRows3>& Rows() const { return m_rows; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_rows.clear(); }

    Settings m_settings;
    std::vector<IndicatorRows3> m_rows;
};

}  // namespace indicators
