#pragma once

#include <cstdint>
#include <vector>

#include "indicators/Indicator_Data.h"

namespace indicators {

// The alligator overlay (code 36, tag "ALLI"): three moving averages of one
// price, the jaws, the teeth and the lips, which the drawer shifts forward by
// their offsets (the offsets do not enter the calculation).
//
// Parameters: BoolParam shown, whatever the id. IntParam kTeethPeriodParam teethPeriod, kLipsPeriodParam
// lipsPeriod, kJawsOffsetParam jawsOffset, kTeethOffsetParam teethOffset, kLipsOffsetParam lipsOffset,
// kAverageTypeParam averageType, kPriceSourceParam priceSource (the moving-average codes), any other id
// jawsPeriod. DoubleParam has no field. LinePen 1 teeth, 2 lips, any other id jaws. No arrows. Values: series
// code 36 the lips, 109 the jaws, 110 the teeth, any other code -1.
class Indicator_ALLI : public Indicator_Data {
public:
    static constexpr int kTypeCode = 36;
    static constexpr int kTeethPeriodParam = 1;
    static constexpr int kLipsPeriodParam = 2;
    static constexpr int kJawsOffsetParam = 3;
    static constexpr int kTeethOffsetParam = 4;
    static constexpr int kLipsOffsetParam = 5;
    static constexpr int kAverageTypeParam = 6;
    static constexpr int kPriceSourceParam = 7;
    static constexpr int kTeethPenParam = 1;
    static constexpr int kLipsPenParam = 2;
    static constexpr int kLipsSeries = 36;
    static constexpr int kJawsSeries = 109;
    static constexpr int kTeethSeries = 110;

    struct Settings {
        bool shown = false;
        std::int32_t jawsPeriod = 13;
        std::int32_t teethPeriod = 8;
        std::int32_t lipsPeriod = 5;
        std::int32_t jawsOffset = 8;
        std::int32_t teethOffset = 5;
        std::int32_t lipsOffset = 2;
        std::int32_t averageType = 2;
        std::int32_t priceSource = 3;
        LOGPEN jawsPen = MakePen(PS_SOLID, 1, RGB(0, 0, 255));
        LOGPEN teethPen = MakePen(PS_SOLID, 1, RGB(255, 0, 0));
        LOGPEN lipsPen = MakePen(PS_SOLID, 1, RGB(0, 255, 0));

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
    };

    // Factory settings, then the user's stored defaults.
    Indicator_ALLI();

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

    std::string_view Tag() const override { return "ALLI"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override {
        m_rows.clear();
        m_jaws.clear();
        m_teeth.clear();
        m_lips.clear();
    }

    Settings m_settings;
    // Rows of (jaws, teeth, lips), unshifted.
    std::vector<IndicatorRows3> m_rows;
    std::vector<double> m_jaws;
    std::vector<double> m_teeth;
    std::vector<double> m_lips;
};

}  // namespace indicators
