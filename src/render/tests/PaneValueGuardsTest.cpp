/*
 * Checks how the GDI renderer's indicator panes handle bars whose values cannot be drawn: empty,
 * NaN and infinite values break the curve, a flat auto-scaled series gets a usable range, and
 * values beyond a fixed scale are clipped. Each test hands a scripted series to DrawScripted.
 * DrawScripted installs a factory that answers the scripted indicator for one type code, builds a
 * one-pane chart and draws it onto the recording canvas. CurveLines then picks the curve's
 * segments out of the recorded lines by pen colour, and the fixture's destructor puts the earlier
 * factory back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/IndicatorPane.h"
#include "marketdata/IndicatorServices.h"
#include "render/ChartRendererGDI.h"
#include "render/PaneScale.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

using plat::RecordedCall;
using plat::RecordedLine;

// The pen colour of every scripted line, so CurveLines can tell the curve's segments from any
// other line drawn in the pane.
constexpr COLORREF kLineColor = RGB(1, 2, 3);

// An indicator whose values a test writes: one value per bar for every
// series code, a line pen of its own colour and no threshold line shown.
class ScriptedIndicator final : public marketdata::CachedIndicator {
public:
    explicit ScriptedIndicator(std::vector<double> values) : m_values(std::move(values)) {}

    // Every series code reads the same vector; a bar outside it reads -1.0.
    double GetValue(std::uint32_t, int, int barIndex) override {
        return barIndex >= 0 && barIndex < static_cast<int>(m_values.size())
                   ? m_values[static_cast<std::size_t>(barIndex)]
                   : -1.0;
    }
    std::pair<int, int> GetPoint(std::uint32_t, int) override { return {0, 0}; }
    int GetPointCount(std::uint32_t) override { return 0; }
    int GetState(std::uint32_t, int) override { return 0; }
    void Reset(bool, int) override {}
    void SetDefaults() override {}
    void LoadSettings() override {}
    bool SaveSettings() override { return false; }
    bool Serialize(plat::ArchiveWriter&, std::uint8_t) override { return false; }
    bool Serialize(plat::ArchiveReader&, std::uint8_t) override { return false; }
    COLORREF ArrowColor(bool, int, COLORREF) override { return 0; }
    LOGFONT Font(bool, const LOGFONT&) override { return LOGFONT{}; }
    LOGPEN LinePen(bool, int, const LOGPEN&) override { return LOGPEN{PS_SOLID, {1, 1}, kLineColor}; }
    double DoubleParam(bool, int, double) override { return 0.0; }
    bool BoolParam(bool, int, bool) override { return false; }
    int IntParam(bool, int, int) override { return 0; }
    void SetPlace(int, int) override {}

private:
    std::vector<double> m_values;
};

class PaneValueGuardsTest : public RendererFixture {
protected:
    // Restores the factory that DrawScripted displaced; if DrawScripted never ran, this sets an
    // empty factory.
    ~PaneValueGuardsTest() override { marketdata::SetIndicatorFactory(std::move(m_previousFactory)); }

    // A chart of 60 bars with one pane of the type, whose indicator shows
    // the values, drawn up to its last bar.
    std::shared_ptr<CChart> DrawScripted(int type, std::vector<double> values) {
        auto indicator = std::make_shared<ScriptedIndicator>(std::move(values));
        // Other type codes fall through to the factory kept from an earlier call, if any; the
        // factory that was installed before is kept for the destructor.
        m_previousFactory = marketdata::SetIndicatorFactory(
            [indicator, type, previous = m_previousFactory](
                int code, int pane, int slot, int frame) -> std::shared_ptr<marketdata::CachedIndicator> {
                if (code == type) {
                    return indicator;
                }
                return previous ? previous(code, pane, slot, frame) : nullptr;
            });
        std::shared_ptr<CChart> chart = OpenChart(60);
        // Drops the chart's default panes so that pane 0 is the one added below.
        while (chart->GetPaneCount() > 0) {
            chart->RemovePane(0);
        }
        chart->GetPreferences().BOOL_CHART_SHOW_HUD = false;
        AddIndicatorPane(*chart, type);
        // Bar 59 then takes the last slot at the price area's right edge, as the tests'
        // centre(bar) arithmetic assumes.
        chart->SetScrollX(0);
        m_renderer = MakeRenderer(m_canvas, *chart);
        // Only the pane drawing that follows is recorded.
        m_canvas.Clear();
        m_renderer->DrawIndicatorPanes(59, -1, -1, true);
        return chart;
    }

    std::vector<RecordedLine> CurveLines() const {
        std::vector<RecordedLine> lines;
        for (const RecordedLine& line : m_canvas.LinesDrawn()) {
            if (line.pen.color == kLineColor) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The pane's rectangle less its top two rows, which the curve's scale is measured from.
    static RECT Drawing(const CChart& chart) {
        const IndicatorPane::Rect& r = chart.GetPane(0)->GetRect();
        return RECT{r.left, r.top + 2, r.right, r.bottom};
    }

    marketdata::IndicatorFactory m_previousFactory;
    std::unique_ptr<ChartRendererGDI> m_renderer;
};

TEST_F(PaneValueGuardsTest, BarsWithoutAValueBreakTheLine) {
    std::vector<double> values(60, 0.5);
    values[57] = render::kEmptyIndicatorValue;
    values[53] = std::numeric_limits<double>::quiet_NaN();
    values[50] = std::numeric_limits<double>::infinity();
    const auto chart = DrawScripted(kRsiType, values);
    const RECT rect = Drawing(*chart);
    const int h = rect.bottom - rect.top - 1;
    const int s = chart->GetBarSpacingValue();
    const int right = chart->GetRect(kRegionPriceArea).right;
    const std::vector<RecordedLine> lines = CurveLines();
    // Segments of bars 59 to 1, less the two that touch bar 57, 53 or 50.
    ASSERT_EQ(lines.size(), 59u - 6u);
    // Half the scale below the top; with top 100 and h 49, trunc(124.5) gives row 124.
    const int y = static_cast<int>(std::trunc(0.5 * h + rect.top));
    std::vector<long> starts;
    for (const RecordedLine& line : lines) {
        EXPECT_EQ(line.from.y, y);
        EXPECT_EQ(line.to.y, y);
        // Segments come newest first, so the end point of each segment is the centre of the newer
        // bar it starts from.
        starts.push_back(line.to.x);
    }
    // Bar 59 centres at right - s/2, and each older bar lies one spacing further left.
    const auto centre = [&](int bar) { return static_cast<long>(right - (59 - bar) * s - s / 2); };
    EXPECT_EQ(starts[0], centre(59));
    EXPECT_EQ(starts[1], centre(56));  // 58 and 57 left out
    EXPECT_EQ(starts[2], centre(55));
    EXPECT_EQ(starts[3], centre(52));  // 54 and 53 left out
    EXPECT_EQ(starts[4], centre(49));  // 51 and 50 left out
}

TEST_F(PaneValueGuardsTest, FlatAutoScaledSeriesGetsARangeOfOne) {
    // Every bar reads 0.5, so the top and bottom labels are both "50" and every segment must lie
    // on the drawing rectangle's top row.
    const auto chart = DrawScripted(kSrsiType, std::vector<double>(60, 0.5));
    EXPECT_EQ(m_renderer->ScaleLabels(kSrsiType).first, "50");
    EXPECT_EQ(m_renderer->ScaleLabels(kSrsiType).second, "50");
    const RECT rect = Drawing(*chart);
    const std::vector<RecordedLine> lines = CurveLines();
    ASSERT_FALSE(lines.empty());
    for (const RecordedLine& line : lines) {
        EXPECT_EQ(line.from.y, rect.top);
        EXPECT_EQ(line.to.y, rect.top);
    }
}

TEST_F(PaneValueGuardsTest, UltimateValuesBeyondItsScaleAreClipped) {
    std::vector<double> values(60, 50.0);
    values[59] = 95.0;
    const auto chart = DrawScripted(kUltimateType, values);
    const RECT rect = Drawing(*chart);
    const int h = rect.bottom - rect.top - 1;
    const std::vector<RecordedLine> lines = CurveLines();
    ASSERT_FALSE(lines.empty());
    // The Ultimate scale's top is 90 and it spans 80 units over h rows; with h 79 and top 100, (90
    // - 95) * 79 / 80 + 100 = 95.06, which truncates to row 95, above the rectangle.
    EXPECT_EQ(lines[0].to.y, static_cast<int>(std::trunc((90.0 - 95.0) * (h / 80.0) + rect.top)));
    EXPECT_LT(lines[0].to.y, rect.top);
    // The drawer's clip, the drawing rectangle, cuts it off.
    for (const RecordedCall& call : m_canvas.Calls()) {
        if (call.kind == RecordedCall::Kind::Line && call.state.pen.color == kLineColor) {
            ASSERT_TRUE(call.state.clip.has_value());
            EXPECT_EQ(call.state.clip->Bounds().top, rect.top);
            EXPECT_EQ(call.state.clip->Bounds().bottom, rect.bottom);
        }
    }
}

}  // namespace
}  // namespace render_test
