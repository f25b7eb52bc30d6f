#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "indicators/Indicator_Data.h"
#include "indicators/kernels/RedLightGreenLight.h"

namespace indicators {

// The zig-zag overlay (code 35, tag "ZZ"): swings larger than `change`
// percent from the ZigZag kernel, their confirmed turning points for the
// drawers, and buy and sell marks where a turn is confirmed.
//
// Parameters: BoolParam kTextShownParam, kRetraceShownParam,
// kAltRetraceShownParam, kPercentShownParam and kTargetShownParam, any other
// id shown. IntParam kArrowsShownParam arrowsShown, any other id
// altLineCount. DoubleParam kUpperBoundParam and kLowerBoundParam (the ends
// of the page's sensitivity slider), any other id change; a write answers 0.
// LinePen kRetracePenParam retracement, kAltRetracePenParam alternative
// retracement, any other id the zig-zag line. ArrowColor kArrowColorParam
// the arrows, kFontColorParam the labels; other ids store nothing; every
// write answers 0. Font the label font.
// Values: every series code gives the bar's own index where the bar is a
// swing extreme or a turn, else 0. GetPointCount and GetPoint answer the
// confirmed turning points as (bar, 1 top or 0 bottom); GetPoint -111 is
// the newest, (-1, 0) a missing one.
//
// Only retraceShown, change, linePen and the slider's bounds travel in the
// workspace block; the rest lives in the user's defaults (targetShown in
// neither).
class Indicator_ZZ : public Indicator_Data {
public:
    static constexpr int kTypeCode = 35;
    static constexpr int kNewestPoint = -111;
    static constexpr int kTextShownParam = 1;
    static constexpr int kRetraceShownParam = 2;
    static constexpr int kAltRetraceShownParam = 3;
    static constexpr int kPercentShownParam = 4;
    static constexpr int kTargetShownParam = 5;
    static constexpr int kUpperBoundParam = 1;
    static constexpr int kLowerBoundParam = 2;
    static constexpr int kRetracePenParam = 1;
    static constexpr int kAltRetracePenParam = 2;
    static constexpr int kArrowColorParam = kThresholdParam;
    static constexpr int kFontColorParam = 0;

    struct Settings {
        bool shown = false;
        COLORREF arrowColor = RGB(240, 255, 255);
        std::int32_t arrowsShown = 0;
        bool retraceShown = true;
        bool altRetraceShown = false;
        bool percentShown = false;
        bool targetShown = true;
        double change = 5.0;
        std::int32_t altLineCount = 2;
        double upperBound = 8.0;
        double lowerBound = 0.0;
        LOGPEN linePen = MakePen(PS_SOLID, 1, RGB(240, 255, 255));
        LOGPEN retracePen = MakePen(PS_DOT, 1, RGB(240, 255, 255));
        LOGPEN altRetracePen = MakePen(PS_DOT, 1, RGB(188, 143, 143));
        LOGFONT labelFont = FactoryFont();
        COLORREF fontColor = RGB(240, 255, 255);
        bool textShown = true;

        template <class Visitor>
        static void Fields(Visitor& v, Settings& s);
        bool IsInRange() const { return FieldsInRange(*this); }
        static LOGFONT FactoryFont();
    };

    // Factory settings, then the user's stored defaults.
    Indicator_ZZ();

    double GetValue(std::uint32_t chartId, int seriesCode, int barIndex) override;
    std::pair<int, int> GetPoint(std::uint32_t chartId, int index) override;
    int GetPointCount(std::uint32_t chartId) override;
    void Calculate(std::uint32_t chartId) override;
    void SetDefaults() override;
    // Stored defaults that fail the range checks are ignored as a whole.
    void LoadSettings() override;
    bool SaveSettings() override;

    COLORREF ArrowColor(bool get, int paramId, COLORREF value) override;
    LOGFONT Font(bool get, const LOGFONT& value) override;
    LOGPEN LinePen(bool get, int paramId, const LOGPEN& value) override;
    double DoubleParam(bool get, int paramId, double value) override;
    bool BoolParam(bool get, int paramId, bool value) override;
    int IntParam(bool get, int paramId, int value) override;

    std::string_view Tag() const override { return "ZZ"; }
    const Settings& GetSettings() const { return m_settings; }

private:
    std::size_t FieldBytes(std::uint8_t fileVersion) const override;
    void WriteFields(plat::ArchiveWriter& out) const override;
    void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) override;
    void FreeRows() override {
        m_rows.clear();
        m_points.clear();
        m_lastTurn = 0;
    }

    Settings m_settings;
    std::vector<ZigZagRow> m_rows;
    std::vector<ZigZagTurn> m_points;
    // The bar of the last confirmed turn, which a resumed run starts from.
    int m_lastTurn = 0;
};

}  // namespace indicators
