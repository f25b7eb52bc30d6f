#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The gator oscillator (type 5, tag "GTR"): the distances between the three
// alligator lines, each shifted back by its offset, from the Gator kernel:
// |jaws - teeth| upwards and -|teeth - lips| downwards. No arrows.
//
// Parameters: IntParam kTeethPeriodParam teethPeriod, kLipsPeriodParam lipsPeriod, kJawsOffsetParam
// jawsOffset, kTeethOffsetParam teethOffset, kLipsOffsetParam lipsOffset, kAverageTypeParam averageType,
// kPriceSourceParam priceSource (the moving-average codes), 100 to 103 thresholdKind (0 percent of the pane,
// 1 value), any other id (104 too) jawsPeriod. BoolParam and DoubleParam 101 to 103 thresholds 2 to 4, any
// other id threshold 1. LinePen 1 the down pen, 100 to 103 the threshold pens, any other id the up pen.
// ArrowColor stores nothing and answers 0. Values: series code 5 the upward distance, any other code the
// downward one.
class Indicator_GTR : public Indicator_Data {
public:
    static constexpr int kTypeCode = 5;
    static constexpr int kTeethPeriodParam = 1;
    static constexpr int kLipsPeriodParam = 2;
    static constexpr int kJawsOffsetParam = 3;
    static constexpr int kTeethOffsetParam = 4;
    static constexpr int kLipsOffsetParam = 5;
    static constexpr int kAverageTypeParam = 6;
    static constexpr int kPriceSourceParam = 7;
    static constexpr int kDownPenParam = 1;
    static constexpr int kUpSeries = 5;
    static constexpr int kDownSeries = 60;

    struct Settings {
        std::int32_t jawsPeriod = 13;
        std::int32_t teethPeriod = 8;
        std::int32_t lipsPeriod = 5;
        std::int32_t jawsOffset = 8;
        std::int32_t teethOffset = 5;
        std::int32_t lipsOffset = 3;
        std::int32_t averageType = 2;
        std::int32_t priceSource = 3;
        LOGPEN upPen = MakePen(PS_SOLID, 1, RGB(0, 255, 0));
        LOGPEN downPen = MakePen(PS_SOLID, 1, RGB(255, 0, 0));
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
    Indicator_GTR();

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

    std::string_view Tag() const override { return "GTR"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override {
        m_rows.clear();
        m_lines.clear();
        m_jaws.clear();
        m_teeth.clear();
        m_lips.clear();
    }

    Settings m_settings;
    // Rows of (up, down).
    std::vector<IndicatorRows2> m_rows;
    // The unshifted alligator lines (jaws, teeth, lips) and their averages.
    std::vector<IndicatorRows3> m_lines;
    std::vector<double> m_jaws;
    std::vector<double> m_teeth;
    std::vector<double> m_lips;
};

}  // namespace indicators
