// What the GDI and OpenGL pane drawers compute alike before they draw: the
// scales, labels and threshold places of each family, and the list
// transform that puts the OpenGL lists where the GDI view draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "render/CciScale.h"
#include "render/LinePaneLook.h"
#include "render/PaneGLDrawing.h"
#include "render/PaneIndicatorData.h"
#include "render/RibbonGeometry.h"
#include "render/SeasonalPanes.h"
#include "render/VolumeBars.h"
#include "render/ZeroCentredPanes.h"
#include "render/tests/PaneTestIndicator.h"
#include "render/tests/RendererTestSupport.h"

namespace render_test {
namespace {

constexpr int kBars = 60;
constexpr int kLast = kBars - 1;
// A pane of 101 rows: h = 100.
constexpr RECT kRect{0, 100, 600, 201};

// Every bar is in view; the last one sits on the plot's right edge, so only
// its seed counts for it.
render::PaneBarAxis Axis() {
    return render::PaneBarAxis{0, 600, 0, 10, kBars};
}

class PaneSharedFramesTest : public RendererFixture {
protected:
    // The test indicator of the type, read as a drawer reads it.
    render::PaneIndicatorData Data(int type) {
        if (!m_chart) {
            m_chart = OpenChart(kBars);
            m_series = m_chart->GetChartData();
        }
        return render::PaneIndicatorData(*m_series, static_cast<std::uint32_t>(m_chart->GetChartId()), type,
                                         0, 0);
    }

    std::shared_ptr<CChart> m_chart;
    std::shared_ptr<TRAPI::DrawnData> m_series;
};

TEST_F(PaneSharedFramesTest, LinePaneLabelsAndValueThresholdsFollowTheKind) {
    struct Case {
        int type;
        double top;
        double bottom;
        std::pair<std::string, std::string> labels;
        double level;  // a value-unit threshold ...
        double at;     // ... lies at this value
    };
    const std::vector<Case> cases{
        {0, 1.8, 1.2, {"1.8000", "1.2000"}, 1.5, 1.5},       // ATR in the price decimals
        {13, 1234.9, -56.7, {"1234", "-56"}, 100.0, 100.0},  // OBV truncated
        {15, 0.053, 0.01, {"5", "1"}, 5.0, 0.05},            // ROC in percent
        {24, 0.0123, 0.001, {"0.12", "0.01"}, 0.12, 0.012},  // BW tenfold
    };
    for (const Case& c : cases) {
        ScopedPaneIndicator indicator(c.type);
        std::vector<double> values(kBars, (c.top + c.bottom) / 2);
        values[kLast] = c.top;  // the seed
        values[10] = c.bottom;
        indicator.indicator->values[c.type] = values;
        const std::optional<render::LinePaneLook> look = render::LinePaneLookOf(c.type);
        ASSERT_TRUE(look);
        const render::PaneIndicatorData data = Data(c.type);
        const std::optional<render::LinePaneFrame> frame =
            render::ComputeLinePaneFrame(*look, data, Axis(), kLast, kRect, 4);
        ASSERT_TRUE(frame) << c.type;
        EXPECT_EQ(frame->labels, c.labels) << c.type;
        EXPECT_NEAR(render::LinePaneThreshold(*look, *frame, kRect, c.level, 1).y, frame->scale.Y(c.at), 1e-9)
            << c.type;
        // A percent threshold lies that share of the pane up from its bottom.
        EXPECT_DOUBLE_EQ(render::LinePaneThreshold(*look, *frame, kRect, 25.0, 0).y, 100 + 0.75 * 101);
    }
}

TEST_F(PaneSharedFramesTest, SignalLineWidensTheScaleButNotTheSeed) {
    ScopedPaneIndicator ppo(11);
    std::vector<double> oscillator(kBars, 0.0);
    oscillator[5] = 1.0;
    oscillator[6] = -1.0;
    std::vector<double> signal(kBars, 0.0);
    signal[7] = 1.5;
    signal[kLast] = -3.0;  // right of the plot: only the oscillator's seed counts there
    ppo.indicator->values[11] = oscillator;
    ppo.indicator->values[59] = signal;
    const std::optional<render::LinePaneFrame> frame =
        render::ComputeLinePaneFrame(*render::LinePaneLookOf(11), Data(11), Axis(), kLast, kRect, 4);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->labels, (std::pair<std::string, std::string>{"1.50", "-1.00"}));
}

TEST_F(PaneSharedFramesTest, AScaleThatFollowsTheBarsNeedsALastDrawnBar) {
    ScopedPaneIndicator atr(0);
    EXPECT_FALSE(render::ComputeLinePaneFrame(*render::LinePaneLookOf(0), Data(0), Axis(), -1, kRect, 4));
    // Fixed scales keep their labels without bars.
    ScopedPaneIndicator rsi(16);
    const std::optional<render::LinePaneFrame> frame =
        render::ComputeLinePaneFrame(*render::LinePaneLookOf(16), Data(16), Axis(), -1, kRect, 4);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->labels, (std::pair<std::string, std::string>{"100", "0"}));
    EXPECT_FALSE(render::LinePaneLookOf(2));  // the CCI has its own frame
}

TEST_F(PaneSharedFramesTest, ZeroCentredLabelsAndThresholds) {
    ScopedPaneIndicator kst(7);
    std::vector<double> values(kBars, 0.5);
    values[20] = -2.0;
    kst.indicator->values[7] = values;
    kst.indicator->ints[render::kKstStyleParam] = 0;  // bars
    const render::KstFrame frame = render::ComputeKstFrame(Data(7), Axis(), kLast, kRect);
    EXPECT_EQ(frame.labels, (std::pair<std::string, std::string>{"20", "(20)"}));
    // Labels read ten times the value: a level of 10 lies where 1 is drawn.
    EXPECT_DOUBLE_EQ(render::KstThreshold(frame, kRect, 10.0, 1).y, frame.bars.Y(1.0));

    ScopedPaneIndicator gator(5);
    gator.indicator->values[5] = std::vector<double>(kBars, 0.00123);
    gator.indicator->values[60] = std::vector<double>(kBars, -0.00456);
    const render::ZeroCentredFrame gtr = render::ComputeGatorFrame(Data(5), Axis(), kLast, kRect);
    EXPECT_EQ(gtr.labels, (std::pair<std::string, std::string>{"0.0046", "(0.0046)"}));
    EXPECT_DOUBLE_EQ(gtr.scale.span, 97.0);

    // Nothing in view: the labels read 0 and the scale maps as 1.
    ScopedPaneIndicator momentum(10);
    const render::ZeroCentredFrame mom =
        render::ComputeZeroCentredFrame(*render::ZeroCentredLookOf(10), Data(10), Axis(), kLast, kRect);
    EXPECT_EQ(mom.labels, (std::pair<std::string, std::string>{"0.00", "(0.00)"}));
    EXPECT_DOUBLE_EQ(mom.scale.magnitude, 1.0);
}

TEST_F(PaneSharedFramesTest, MacdColourRules) {
    using render::MacdTone;
    struct Case {
        bool bands;
        bool byDirection;
        double value;
        double upper;
        double lower;
        double previous;
        std::optional<MacdTone> tone;
    };
    const double none = render::kEmptyIndicatorValue;
    const std::vector<Case> cases{
        {true, true, 2.0, 1.0, -1.0, 5.0, MacdTone::Bull},  // bands decide before direction
        {true, false, -2.0, 1.0, -1.0, 0.0, MacdTone::Bear},
        {true, false, 0.5, 1.0, -1.0, 0.0, MacdTone::Neutral},
        {true, false, 0.5, none, -1.0, 0.0, std::nullopt},
        {false, true, 1.0, 0.0, 0.0, 1.0, MacdTone::Bull},  // level counts as rising
        {false, true, 1.0, 0.0, 0.0, 1.5, MacdTone::Bear},
        {false, true, 1.0, 0.0, 0.0, none, std::nullopt},
        {false, false, -0.1, 0.0, 0.0, 0.0, MacdTone::Bear},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            render::MacdToneOf(c.bands, c.byDirection, c.value, c.upper, c.lower, c.previous, c.value > 0),
            c.tone)
            << c.value << " " << c.bands << c.byDirection;
    }
}

TEST_F(PaneSharedFramesTest, ListRowsAndColumnsLandWhereTheViewsDraw) {
    const render::PaneValueScale line = render::MakePaneValueScale(1.8, 1.2, 100, 201);
    const render::ZeroCentredScale zero(100, 97, 0.004);
    const render::CciScale cci(100, 201);
    const render::VolumeScale volume{100.0, 100.0, 5000.0};
    // Equal up to rounding, which grows with the row.
    const auto same = [](double a, double b) {
        return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
    };
    for (const double v : {-300.0, -0.002, 0.0, 0.003, 1.5, 250.0, 4000.0}) {
        EXPECT_TRUE(same(render::RowsOf(line).Y(v), line.Y(v))) << v;
        EXPECT_TRUE(same(render::RowsOf(zero).Y(v), zero.Y(v))) << v;
        EXPECT_TRUE(same(render::RowsOf(cci).Y(v), cci.Y(v))) << v;
        // The OpenGL volume bars stand on a base 3 pixels above the pane's
        // bottom (201), lifted by 3 counts: bottom - 3 - S (v - 3).
        EXPECT_TRUE(same(render::RowsOf(volume).Y(v), 198.0 - (100.0 / 5000.0) * (v - 3.0))) << v;
    }
    // A list point lands on its bar's slot centre at any spacing and scroll,
    // the last drawn bar anywhere in the series.
    for (const int spacing : {2, 5, 10, 33}) {
        for (const int scroll : {-70, 0, 45}) {
            const render::PaneBarAxis axis{50, 700, scroll, spacing, 300};
            const render::PaneListAxis list = render::MakePaneListAxis(axis);
            const std::optional<render::ListTransform> transform =
                render::PaneListTransform(list, render::RowsOf(line));
            ASSERT_TRUE(transform);
            for (const int bar : {0, 150, 299}) {
                const double x = transform->translateX + transform->scaleX * list.Point(bar);
                EXPECT_NEAR(x, static_cast<double>(axis.X(bar)) - spacing / 2.0, 1e-6)
                    << spacing << " " << bar;
            }
        }
    }
}

TEST_F(PaneSharedFramesTest, VolumeScaleReadsTheBarsInFrontOfThePane) {
    std::vector<std::int64_t> counts(kBars, 10);
    counts[kLast] = 70;
    counts[3] = 500;  // left of the pane's edge at 100: x = 40
    const auto count = [&](int bar) { return counts[static_cast<std::size_t>(bar)]; };
    EXPECT_EQ(render::VolumeScaleMax(Axis(), kLast, 100, count), 70);
    EXPECT_EQ(render::VolumeScaleMax(Axis(), kLast, 0, count), 500);
    EXPECT_EQ(render::VolumeScaleMax(Axis(), -1, 0, count), 0);
}

TEST_F(PaneSharedFramesTest, SeasonalAndRibbonLabels) {
    ScopedPaneIndicator seasonal(26);
    const render::SeasonalFrame empty =
        render::ComputeSeasonalFrame(Data(26), std::nullopt, Axis(), {true, true}, kRect);
    EXPECT_EQ(empty.high, DBL_MIN);
    EXPECT_EQ(empty.labels, (std::pair<std::string, std::string>{"0%", "0%"}));
    // The curves keep a finite mapping; the threshold lines lie on the
    // scale as found, far off the pane.
    EXPECT_DOUBLE_EQ(empty.step, 100.0);
    for (const double level : {50.0, 0.0, -20.0}) {
        const double y = render::SeasonalThreshold(empty, level).y;
        EXPECT_TRUE(!std::isfinite(y) || std::fabs(y) > 1e9) << level << " " << y;
    }
    EXPECT_EQ(render::SeasonalThreshold(empty, -20.0).label, "(20%)");

    EXPECT_EQ(render::RibbonPaneLabels(render::RibbonRange{1.23456, 1.2}, -1),
              (std::pair<std::string, std::string>{"1.23", "1.20"}));
    EXPECT_EQ(render::RibbonPaneLabels(render::RibbonRange{1.23456, 1.2}, 4),
              (std::pair<std::string, std::string>{"1.2346", "1.2000"}));
    EXPECT_EQ(render::RibbonPaneLabels(std::nullopt, 4), (std::pair<std::string, std::string>{}));
}

}  // namespace
}  // namespace render_test
