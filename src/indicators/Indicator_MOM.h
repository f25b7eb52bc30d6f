#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// Momentum (type 10, tag "MOM") of the momentum kernel: the change of the
// close over the period and its average ("MOMMA"), with arrows (bit kMom) at
// the average's crossings when it is shown, else at zero crossings.
//
// Parameters: IntParam kPeriodParam period, kAveragePeriodParam averagePeriod, kStyleParam style (0
// histogram, 1 line; kept for the drawer), 100 to 103 thresholdKind (0 percent of the pane, 1 value),
// kArrowsShownParam arrowsShown; any other id reads -1 and stores nothing. BoolParam 100 to 103 the
// thresholds shown, any other id averageShown. DoubleParam 101 to 103 thresholds 2 to 4, any other id
// threshold 1. LinePen 1 the average pen, 100 to 103 the threshold pens, any other id the main pen.
// ArrowColor: the one arrow colour, whatever the id; a write answers the stored colour. Values: series code
// 10 momentum, 54 MOMMA, any other code -1.
//
// Its block ends in "</MOM>" and a single zero byte, which the files in use
// hold; the other classes' end tags have two.
class Indicator_MOM : public Indicator_Data {
public:
    static constexpr int kTypeCode = 10;
    static constexpr int kPeriodParam = 0;
    static constexpr int kAveragePeriodParam = 1;
    static constexpr int kStyleParam = 2;
    static constexpr int kAveragePenParam = 1;
    static constexpr int kMomentumSeries = 10;
    static constexpr int kAverageSeries = 54;

    struct Settings {
        std::int32_t period = 14;
        std::int32_t averagePeriod = 28;
        std::int32_t style = 0;
        LOGPEN mainPen = MakePen(PS_SOLID, 1, RGB(60, 179, 113));
        LOGPEN averagePen = MakePen(PS_SOLID, 1, RGB(255, 69, 0));
        bool averageShown = true;
        std::int32_t arrowsShown = 0;
        COLORREF arrowColor = RGB(60, 179, 113);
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
    Indicator_MOM();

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

    // The base's block with the one-zero end tag.
    bool Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) override;
    bool Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) override;

    std::string_view Tag() const override { return "MOM"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override { m_rows.clear(); }

    Settings m_settings;
    // Rows of (momentum, MOMMA).
    std::vector<IndicatorRows2> m_rows;
};

}  // namespace indicators
