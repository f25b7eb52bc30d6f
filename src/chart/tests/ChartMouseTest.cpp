/*
 * Tests how CChart handles the mouse on the fixture's laid-out chart. It checks what a left press
 * starts in each region and mouse mode, how a margin-line drag clamps, how the wheel, magnify and
 * zoom-out act, and what header buttons and releases report to the test document. Started turns
 * the chart's drag and button flags after a press into one name, so each case compares one string.
 * Input goes through the fixture's Press, Move and Release. Effects are read from the chart,
 * m_document and m_services.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "chart/tests/ChartInputFixture.h"
#include "foundation/UpdateHints.h"

namespace chart_test {
namespace {

class ChartMouseTest : public ChartInputFixture {
public:
    // Region rectangles as the fixture's layout left them.
    const RECT& Rect(int region) const { return m_chart->GetRect(region); }
    // Integer midpoint, rounded down.
    int MidY(int region) const { return (Rect(region).top + Rect(region).bottom) / 2; }
    int MidX(int region) const { return (Rect(region).left + Rect(region).right) / 2; }
    // The right margin line's x on the time axis.
    int RightMarginX() const {
        const int width = Rect(kRegionPriceArea).right - Rect(kRegionPriceArea).left;
        const float margin = m_chart->GetPreferences().FLT_CHART_MARGINS[2];
        // The right margin is a percent of the price width, measured back from its right end. For
        // a width of 735 and a margin of 10, the line sits at left + 735 - 73.
        return Rect(kRegionTimeAxis).left + width - static_cast<int>(width * margin / 100.0F);
    }
    // The top margin line is the price area's top plus margin 0's percent of its height, truncated
    // to whole pixels.
    int TopMarginY() const {
        const RECT& price = Rect(kRegionPriceArea);
        const float margin = m_chart->GetPreferences().FLT_CHART_MARGINS[0];
        return price.top + static_cast<int>((price.bottom - price.top) * margin / 100.0F);
    }
};

// What a press started: the one drag, button or margin line it set.
std::string Started(const CChart& chart) {
    const CChart::DragFlags& drag = chart.GetDragFlags();
    const CChart::ButtonFlags& buttons = chart.GetButtonFlags();
    for (int line = 0; line < 3; ++line) {
        if (chart.IsDragIndex(line)) {
            return "margin" + std::to_string(line);
        }
    }
    const std::pair<bool, const char*> states[] = {
        {drag.splitter, "splitter"},      {drag.timeScroll, "timeScroll"},
        {drag.timeZoom, "timeZoom"},      {drag.priceScroll, "priceScroll"},
        {drag.priceZoom, "priceZoom"},    {drag.hand, "hand"},
        {drag.handZoom, "handZoom"},      {buttons.zoomInHeld, "zoomIn"},
        {buttons.zoomOutHeld, "zoomOut"}, {buttons.closeArmed, "close"},
        {buttons.hideArmed, "hide"},      {buttons.maximizeArmed, "maximize"},
    };
    for (const auto& [on, name] : states) {
        if (on) {
            return name;
        }
    }
    return "nothing";
}

TEST_F(ChartMouseTest, APressStartsWhatItsRegionAndTheMouseModeAsk) {
    struct Case {
        const char* name;
        int mode;
        int flags;
        // Computed inside the loop, from the chart's rectangles, after the fixture's layout.
        std::function<POINT(ChartMouseTest&)> at;
        int result;
        const char* started;
    };
    // Presses on the header buttons, and a plain pointer-mode press in the price area, return 0.
    // Every other press returns 1. A margin line takes a press 2 pixels off but not 3.
    const Case cases[] = {
        {"close", kModePointer, 0,
         [](auto& t) {
             return POINT{t.MidX(kRegionCloseButton), 8};
         },
         0, "close"},
        {"hide", kModePointer, 0,
         [](auto& t) {
             return POINT{t.MidX(kRegionHideButton), 8};
         },
         0, "hide"},
        {"maximize", kModePointer, 0,
         [](auto& t) {
             return POINT{t.MidX(kRegionMaximizeButton), 8};
         },
         0, "maximize"},
        {"upper time axis", kModePointer, 0,
         [](auto& t) {
             return POINT{100, t.MidY(kRegionTimeAxisUpper)};
         },
         1, "timeScroll"},
        {"lower time axis", kModePointer, 0,
         [](auto& t) {
             return POINT{100, t.MidY(kRegionTimeAxisLower)};
         },
         1, "timeZoom"},
        {"right margin line, 2 px off", kModePointer, 0,
         [](auto& t) {
             return POINT{t.RightMarginX() + 2, t.MidY(kRegionTimeAxisUpper)};
         },
         1, "margin2"},
        {"right margin line, 3 px off", kModePointer, 0,
         [](auto& t) {
             return POINT{t.RightMarginX() - 3, t.MidY(kRegionTimeAxisUpper)};
         },
         1, "timeScroll"},
        {"zoom-in square", kModePointer, 0,
         [](auto& t) {
             return POINT{t.MidX(kRegionZoomIn), 580};
         },
         1, "zoomIn"},
        {"zoom-out square", kModePointer, 0,
         [](auto& t) {
             return POINT{t.MidX(kRegionZoomOut), 580};
         },
         1, "zoomOut"},
        {"top margin line, 2 px off", kModePointer, 0,
         [](auto& t) {
             return POINT{t.MidX(kRegionRulerLeft), t.TopMarginY() - 2};
         },
         1, "margin0"},
        {"left ruler off the lines", kModePointer, 0,
         [](auto& t) {
             return POINT{t.MidX(kRegionRulerLeft), t.MidY(kRegionPriceArea)};
         },
         1, "priceScroll"},
        {"right ruler", kModePointer, 0,
         [](auto& t) {
             return POINT{t.MidX(kRegionRulerRight), t.MidY(kRegionPriceArea)};
         },
         1, "priceZoom"},
        {"price area, hand mode", kModeHand, 0,
         [](auto& t) {
             return POINT{200, t.MidY(kRegionPriceArea)};
         },
         1, "hand"},
        {"price area, hand mode with Shift", kModeHand, kMouseShift,
         [](auto& t) {
             return POINT{200, t.MidY(kRegionPriceArea)};
         },
         1, "handZoom"},
        {"price area, Ctrl in pointer mode", kModePointer, kMouseCtrl,
         [](auto& t) {
             return POINT{200, t.MidY(kRegionPriceArea)};
         },
         1, "hand"},
        {"price area, pointer mode", kModePointer, 0,
         [](auto& t) {
             return POINT{200, t.MidY(kRegionPriceArea)};
         },
         0, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A release far off the chart ends whatever the previous case started.
        Release(-100, -100);
        // Reset each time, because a press on the price ruler switches autoscale off.
        m_chart->GetPreferences().BOOL_CHART_SCALE_AUTO = true;
        m_document.mouseMode = c.mode;
        const POINT at = c.at(*this);
        EXPECT_EQ(m_chart->OnLButtonDown(c.flags | kMouseLeftButton, at.x, at.y), c.result);
        EXPECT_EQ(Started(*m_chart), c.started);
        // Every press sets buttonHeld, including presses that return 0.
        EXPECT_TRUE(m_chart->GetDragFlags().buttonHeld);
    }
}

TEST_F(ChartMouseTest, TheCornerBoxSoundsOnlyWithShiftCtrlAndAlt) {
    // Shift and Ctrl come in the press flags, but Alt is read from the document's key state. The
    // sound plays only with all three.
    const POINT corner{MidX(kRegionCorner), MidY(kRegionCorner)};
    EXPECT_EQ(m_chart->OnLButtonDown(kMouseShift | kMouseCtrl, corner.x, corner.y), 1);
    EXPECT_TRUE(m_services.SoundPlayer().Plays().empty());
    m_document.keyState.alt = true;
    EXPECT_EQ(m_chart->OnLButtonDown(kMouseShift | kMouseCtrl, corner.x, corner.y), 1);
    ASSERT_EQ(m_services.SoundPlayer().Plays().size(), 1u);
    EXPECT_EQ(m_services.SoundPlayer().Plays()[0].file.filename(), "corner.wav");
    // The played file must exist on disk, not only be named.
    EXPECT_TRUE(std::filesystem::exists(m_services.SoundPlayer().Plays()[0].file));
}

// A press on the price ruler clears the overlay selection to -1 and sends a single kSelectNothing
// hint.
TEST_F(ChartMouseTest, ThePriceRulerSelectsNothingAndStopsAutoscale) {
    m_chart->GetPreferences().BOOL_CHART_SCALE_AUTO = true;
    m_chart->SetSelectedOverlay(31);
    Press(MidX(kRegionRulerRight), MidY(kRegionPriceArea));
    EXPECT_FALSE(m_chart->GetPreferences().BOOL_CHART_SCALE_AUTO);
    EXPECT_EQ(m_chart->GetSelectedOverlay(), -1);
    EXPECT_EQ(m_document.HintValues(kHintSelection), (std::vector<int>{kSelectNothing}));
}

// However far past the price area the pointer goes, margin 0 stays within 2 to 98 percent, and the
// document is marked modified.
TEST_F(ChartMouseTest, ATopMarginLineDraggedPastEitherEdgeStopsAtTwoAndNinetyEightPercent) {
    const RECT price = Rect(kRegionPriceArea);
    Press(MidX(kRegionRulerLeft), TopMarginY());
    ASSERT_TRUE(m_chart->IsDragIndex(0));
    Move(MidX(kRegionRulerLeft), price.bottom + 40);
    EXPECT_FLOAT_EQ(m_chart->GetPreferences().FLT_CHART_MARGINS[0], 98.0F);
    Move(MidX(kRegionRulerLeft), price.top - 40);
    EXPECT_FLOAT_EQ(m_chart->GetPreferences().FLT_CHART_MARGINS[0], 2.0F);
    EXPECT_TRUE(m_document.modified);
    Release(MidX(kRegionRulerLeft), price.top);
    EXPECT_FALSE(m_chart->IsDragIndex(0));
}

TEST_F(ChartMouseTest, TheWheelScrollsFourPixelsWhateverItsDeltaAndZoomsInMagnifyMode) {
    double top = 0.0;
    // Returns how far one wheel event moved the price top.
    const auto wheel = [&](int delta) {
        double before = 0.0;
        m_chart->GetPriceTop(before);
        EXPECT_EQ(m_chart->OnMouseWheel(0, delta, 100, 100), 1);
        m_chart->GetPriceTop(top);
        return top - before;
    };
    // Deltas of 120 and 480 move it the same amount. -120 moves it back by that amount.
    const double small = wheel(120);
    EXPECT_NE(small, 0.0);
    EXPECT_DOUBLE_EQ(wheel(480), small);
    EXPECT_DOUBLE_EQ(wheel(-120), -small);

    // In magnify mode the wheel returns 0, and autoscale stays on.
    m_document.mouseMode = kModeMagnify;
    m_chart->GetPreferences().BOOL_CHART_SCALE_AUTO = true;
    EXPECT_EQ(m_chart->OnMouseWheel(0, 120, 100, 100), 0);
    EXPECT_TRUE(m_chart->GetPreferences().BOOL_CHART_SCALE_AUTO);
}

TEST_F(ChartMouseTest, AMagnifyClickKeepsTheMiddleThreeQuartersCentredOnTheClick) {
    const RECT price = Rect(kRegionPriceArea);
    const int width = price.right - price.left;
    const int height = price.bottom - price.top;
    const struct {
        int spacing;
        int expectedWidth;
    } cases[] = {{5, width - 2 * (width / 8)}, {1, width - 2 * (width / 4)}};
    for (const auto& c : cases) {
        m_chart->GetPreferences().VAL_CHART_TIC_WIDTHS[CChart::kDailyMode] = c.spacing;
        m_chart->ZoomToToolRect(false, 300, 250);
        const RECT zoom = m_chart->GetZoomRect();
        EXPECT_EQ(zoom.right - zoom.left, c.expectedWidth) << c.spacing;
        EXPECT_EQ(zoom.bottom - zoom.top, height - 2 * (height / 8));
        // The zoom rectangle's centre is within a pixel of the click.
        EXPECT_NEAR((zoom.left + zoom.right) / 2, 300, 1);
        EXPECT_NEAR((zoom.top + zoom.bottom) / 2, 250, 1);
    }
}

TEST_F(ChartMouseTest, ZoomingOutRightOfTheCentreMovesTheViewLeft) {
    const RECT price = Rect(kRegionPriceArea);
    const int centre = (price.left + price.right) / 2;
    // The point is 100 pixels right of the price area's centre, yet the new zoom centre falls left
    // of that centre.
    m_chart->ZoomOutAt(centre + 100, (price.top + price.bottom) / 2);
    const RECT zoom = m_chart->GetZoomRect();
    EXPECT_LT((zoom.left + zoom.right) / 2, centre);
}

TEST_F(ChartMouseTest, HeaderButtonsActOnlyWhenReleasedOnTheButtonPressed) {
    const int id = m_chart->GetChartId();
    // Releasing off the pressed button returns 0, acts on nothing, and disarms the button.
    Press(MidX(kRegionCloseButton), 8);
    EXPECT_EQ(Release(MidX(kRegionHideButton), 8), 0);
    EXPECT_TRUE(m_document.deletedCharts.empty());
    EXPECT_FALSE(m_chart->GetButtonFlags().closeArmed);

    Press(MidX(kRegionHideButton), 8);
    // Hide with Ctrl shows the chart window once and hints a data change with the chart's id,
    // instead of removing the chart from the grid.
    Release(MidX(kRegionHideButton), 8, kMouseCtrl);
    EXPECT_TRUE(m_document.removedFromGrid.empty());
    EXPECT_EQ(m_document.chartWindowShown, 1);
    EXPECT_EQ(m_document.HintValues(kHintChartDataChanged), (std::vector<int>{id}));

    Press(MidX(kRegionHideButton), 8);
    Release(MidX(kRegionHideButton), 8);
    EXPECT_EQ(m_document.removedFromGrid, (std::vector<int>{id}));

    Press(MidX(kRegionCloseButton), 8);
    // Close released on itself returns -24 and deletes the chart.
    EXPECT_EQ(Release(MidX(kRegionCloseButton), 8), -24);
    EXPECT_EQ(m_document.deletedCharts, (std::vector<int>{id}));
}

TEST_F(ChartMouseTest, MaximizeThenRestoreSwitchesTheDocumentsMaximizedChart) {
    const int id = m_chart->GetChartId();
    // Two grid columns are set before maximizing.
    m_document.gridColumns = 2;
    Press(MidX(kRegionMaximizeButton), 8);
    Release(MidX(kRegionMaximizeButton), 8);
    EXPECT_EQ(m_document.maximizedChartId, id);
    Press(MidX(kRegionMaximizeButton), 8);
    Release(MidX(kRegionMaximizeButton), 8);
    // Restoring clears the maximized id to -1, activates this chart and refreshes with -1. The two
    // presses leave two rescale hints.
    EXPECT_EQ(m_document.maximizedChartId, -1);
    EXPECT_EQ(m_document.activeChartId, id);
    EXPECT_EQ(m_document.refreshedCharts, (std::vector<int>{-1}));
    EXPECT_EQ(m_document.HintValues(kHintRescale).size(), 2u);
}

TEST_F(ChartMouseTest, EveryReleaseEndsEveryDragAndReportsTheSettingsChanged) {
    Press(100, MidY(kRegionTimeAxisUpper));
    ASSERT_TRUE(m_chart->GetDragFlags().timeScroll);
    const int scroll = m_chart->GetScrollX();
    Move(80, MidY(kRegionTimeAxisUpper));
    // Time scroll follows the pointer: moving from 100 to 80 lowers the scroll by 20.
    EXPECT_EQ(m_chart->GetScrollX(), scroll - 20);
    // The release point lies outside the axis, yet every drag flag and buttonHeld are cleared. The
    // last selection hint reports the settings changed.
    Release(80, 300);
    EXPECT_EQ(Started(*m_chart), "nothing");
    EXPECT_FALSE(m_chart->GetDragFlags().buttonHeld);
    EXPECT_EQ(m_document.HintValues(kHintSelection).back(), kSelectSettingsChanged);
}

}  // namespace
}  // namespace chart_test
