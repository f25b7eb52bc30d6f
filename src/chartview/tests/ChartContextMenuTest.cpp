// The right-button press of the chart view: which menu opens where, what it
// holds for the chart, which items are greyed, the click state it leaves and
// the command the choice runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <optional>

#include "app/AppResources.h"
#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chartview/ChartContextMenu.h"
#include "chartview/tests/ViewTestSupport.h"
#include "foundation/BrokerAndMarketCodes.h"
#include "foundation/UpdateHints.h"
#include "platform/gui/MenuTemplate.h"
#include "platform/gui/Resources.h"
#include "trading/DrawnOrder.h"
#include "trading/Order_Local.h"
#include "workspace/KOVDoc.h"

namespace {

using namespace chart_views;

// Presses the chart view's mouse buttons through a menu runner that records the menu instead of
// showing it and returns a scripted choice, then checks the entries, greyed and checked items, the
// click state left on the view core and what the chosen command did. A second group loads the
// order menu from the resources and checks which item ids AdjustOrderMenu keeps for orders in
// several states. kSlowStochasticItem and kChartPreferences are item ids read in several tests.
constexpr int kSlowStochasticItem = 32815;
constexpr int kChartPreferences = 34001;

// What the view showed: the menu's entries' texts and its commands' states.
struct ShownMenu {
    QStringList texts;
    std::map<int, bool> enabled;
    std::map<int, bool> checked;
    // QMap::value gives an empty list for a position without a submenu, so a missing popup reads
    // as empty rather than failing.
    QStringList popupTexts(int position) const { return popups.value(position); }
    QMap<int, QStringList> popups;
};

void Collect(const QMenu& menu, ShownMenu& shown, bool top) {
    // position counts every action, separators included, so it matches the entry's index in texts.
    int position = 0;
    for (QAction* action : menu.actions()) {
        if (top) {
            shown.texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        if (QMenu* sub = action->menu()) {
            if (top) {
                for (QAction* inner : sub->actions()) {
                    shown.popups[position] << (inner->isSeparator() ? QStringLiteral("-") : inner->text());
                }
            }
            // Deeper submenus add only their items' states, never texts or popups.
            Collect(*sub, shown, false);
        } else if (const int id = plat::MenuItemId(*action); id != 0) {
            shown.enabled[id] = action->isEnabled();
            shown.checked[id] = action->isChecked();
        }
        ++position;
    }
}

class ChartContextMenuTest : public views_test::GdiViewFixture {
protected:
    ChartContextMenuTest() {
        app::RegisterAppResources();
        // The runner copies the shown menu into m_shown and returns m_choice, the command the view
        // then runs; it defaults to 0.
        m_chartView->Core().SetMenuRunner([this](QMenu& menu, QPoint) {
            ShownMenu shown;
            Collect(menu, shown, true);
            m_shown = shown;
            return m_choice;
        });
    }

    // A daily chart of 120 bars with a slow stochastic pane, drawn.
    std::shared_ptr<CChart> DrawnChart(int mode = CChart::kDailyMode) {
        std::shared_ptr<CChart> chart = Open("EURUSD", mode);
        Fill(*chart, 120);
        m_document->SetActiveChart(chart->GetChartId(), true);
        AddIndicatorPane(*chart);
        // Rendering comes after the pane is added, so the rectangles and hit tests the presses use
        // include it.
        m_chartView->Core().RenderChart(chart->GetChartId());
        return chart;
    }

    std::optional<ShownMenu> PressAt(QPoint point) {
        // Reset first, so nullopt afterwards means no menu was run for this press.
        m_shown.reset();
        // A user's mouse comes over the chart before it presses.
        m_chartView->Core().OnMouseMove(0, point);
        m_chartView->Core().OnRButtonDown(0x0002, point);
        m_chartView->Core().OnRButtonUp(0, point);
        return m_shown;
    }

    // 40 pixels in from the rectangle's top-left corner by default; the header case passes 10 and
    // 5.
    static QPoint Inside(const RECT& r, int dx = 40, int dy = 40) { return QPoint(r.left + dx, r.top + dy); }

    // A point for which the test holds, searched over the rectangle.
    template <typename Test>
    static std::optional<QPoint> Find(const RECT& r, Test test) {
        // Scans row by row from the top-left, right and bottom edges excluded, and returns the
        // first match.
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (test(x, y)) {
                    return QPoint(x, y);
                }
            }
        }
        return std::nullopt;
    }

    std::optional<ShownMenu> m_shown;
    int m_choice = 0;
};

TEST_F(ChartContextMenuTest, ThePriceAreaOpensTheChartMenuFittedToTheDailyForexChart) {
    const auto chart = DrawnChart();
    const auto menu = PressAt(Inside(chart->GetRect(kRegionPriceArea)));
    ASSERT_TRUE(menu);
    ASSERT_GE(menu->texts.size(), 3);
    EXPECT_TRUE(menu->texts[0].startsWith(QStringLiteral("Play to: "))) << "the simulator account replays";
    EXPECT_EQ(menu->texts[1], QStringLiteral("-"));
    EXPECT_FALSE(menu->texts.contains(QStringLiteral("Properties")));
    EXPECT_FALSE(menu->texts.contains(QStringLiteral("Overlay Preferences"))) << "no overlay shown";
    // 32799 is left out of the menu entirely, not merely greyed, so it has no state entry.
    EXPECT_FALSE(menu->enabled.contains(32799)) << "no volume indicator on forex";
    EXPECT_FALSE(menu->enabled.at(34170)) << "intraday pivots on a daily chart";
    EXPECT_TRUE(menu->enabled.contains(34225)) << "forex has the time zones";
    EXPECT_TRUE(menu->checked.at(32894)) << "the daily chart type";
    EXPECT_TRUE(menu->checked.at(34004)) << "OHLC bars";
    EXPECT_TRUE(menu->enabled.at(kChartPreferences)) << "the Chart page opens";
    const int addWindow = static_cast<int>(menu->texts.indexOf(QStringLiteral("Add Indicator Window")));
    ASSERT_GE(addWindow, 0);
    // The new-pane submenu lists the slow stochastic indicator but has no Remove.
    EXPECT_TRUE(menu->popupTexts(addWindow).contains(QStringLiteral("SSTO\tSlow Stochastics")));
    EXPECT_FALSE(menu->popupTexts(addWindow).contains(QStringLiteral("Remove")));
    // A price-area press leaves pane -2 in the click, the value the new-pane list carries.
    EXPECT_EQ(m_chartView->Core().Click().pane, -2);
    EXPECT_EQ(m_chartView->Core().Click().chartId, chart->GetChartId());
}

// The GDI view offers every pivot set on every frame, marked by its flag,
// and greys only the session pivots of a daily chart.
TEST_F(ChartContextMenuTest, TheGdiChartMenuOffersThePivotSetsOnEveryFrame) {
    struct Case {
        int mode;
        bool intradayOffered;
    };
    const auto chart = DrawnChart(0);
    // The weekly and intraday pivot flags are set once, so the checked marks can be compared
    // across all three frames.
    chart->GetPreferences().BOOL_OVERLAY_SHOW_PVT_WEEKLY = true;
    chart->GetPreferences().showIntradayPivots = true;
    // Mode 0 and weekly enable 34170 and daily greys it, while 34017 to 34019 stay enabled and the
    // checked marks stay the same in all three.
    for (const Case c : {Case{0, true}, Case{CChart::kDailyMode, false}, Case{CChart::kWeeklyMode, true}}) {
        chart->GetPreferences().timeFrameMode = c.mode;
        const auto menu = PressAt(Inside(chart->GetRect(kRegionPriceArea)));
        ASSERT_TRUE(menu) << c.mode;
        EXPECT_EQ(menu->enabled.at(34170), c.intradayOffered) << c.mode;
        EXPECT_TRUE(menu->checked.at(34170)) << c.mode;
        for (const int id : {34017, 34018, 34019}) {
            EXPECT_TRUE(menu->enabled.at(id)) << c.mode << " " << id;
        }
        EXPECT_TRUE(menu->checked.at(34018)) << c.mode;
        EXPECT_FALSE(menu->checked.at(34019)) << c.mode;
    }
}

TEST_F(ChartContextMenuTest, AShownOverlayKeepsItsOwnPreferenceItemOnly) {
    const auto chart = DrawnChart();
    AddMovingAverageOverlay(*chart);
    m_chartView->Core().RenderChart(chart->GetChartId());
    const auto menu = PressAt(Inside(chart->GetRect(kRegionPriceArea)));
    ASSERT_TRUE(menu);
    const int position = static_cast<int>(menu->texts.indexOf(QStringLiteral("Overlay Preferences")));
    ASSERT_GE(position, 0);
    // The Overlay Preferences submenu holds just the moving-average entry once that overlay is
    // shown.
    EXPECT_EQ(menu->popupTexts(position), QStringList{QStringLiteral("Moving Averages")});
    EXPECT_TRUE(menu->checked.at(34012));
}

TEST_F(ChartContextMenuTest, AnIndicatorPaneOpensTheIndicatorMenuWithItsIndicatorsMarked) {
    const auto chart = DrawnChart();
    const IndicatorPane::Rect pane = chart->GetPane(0)->GetRect();
    // A press halfway down the pane, 40 pixels from its left edge.
    const auto menu = PressAt(QPoint(pane.left + 40, (pane.top + pane.bottom) / 2));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->checked.at(kSlowStochasticItem));
    // The pane press offers no Remove and leaves onIndicator false; the label press in the next
    // test sets it.
    EXPECT_FALSE(menu->enabled.contains(kRemoveIndicator));
    EXPECT_TRUE(menu->enabled.at(kIndicatorProperties)) << "the pane's Indicators page opens";
    EXPECT_TRUE(menu->enabled.at(32821) && menu->enabled.at(32823)) << "a daily chart takes SEAS and COT";
    EXPECT_EQ(m_chartView->Core().Click().pane, 0);
    EXPECT_FALSE(m_chartView->Core().Click().onIndicator);
}

TEST_F(ChartContextMenuTest, AnIndicatorsLabelOpensItsMenuWithRemove) {
    const auto chart = DrawnChart();
    // The first point that hits label position 0 and lies outside the pane area, so the press
    // counts as on the label rather than on the pane.
    const std::optional<QPoint> label = Find(chart->GetRect(kRegionClient), [&](int x, int y) {
        int position = -1;
        int pane = -1;
        return chart->HitTestIndicatorLabel(x, y, position, pane) && position == 0 &&
               chart->RegionFromPoint(x, y) != kRegionPaneArea;
    });
    ASSERT_TRUE(label);
    const auto menu = PressAt(*label);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->checked.at(kSlowStochasticItem));
    EXPECT_TRUE(menu->enabled.contains(kRemoveIndicator));
    EXPECT_TRUE(m_chartView->Core().Click().onIndicator);
    EXPECT_EQ(m_chartView->Core().Click().indicator, 0);
}

TEST_F(ChartContextMenuTest, TheOverlayLegendOffersRemovePreferencesAndProperties) {
    const auto chart = DrawnChart();
    AddMovingAverageOverlay(*chart);
    m_chartView->Core().RenderChart(chart->GetChartId());
    const std::optional<QPoint> row = Find(chart->GetRect(kRegionOverlayLegend), [&](int x, int y) {
        int code = -1;
        return chart->HitTestOverlayLegend(x, y, code);
    });
    ASSERT_TRUE(row);
    const auto menu = PressAt(*row);
    ASSERT_TRUE(menu);
    // The legend row's menu has exactly these three entries, and the press selects an overlay.
    EXPECT_EQ(menu->texts, (QStringList{"Remove", "Chart Preferences", "Properties"}));
    EXPECT_NE(chart->GetSelectedOverlay(), -1);
}

TEST_F(ChartContextMenuTest, ALeftPressOnTheOverlayLegendOpensItsPageInsteadOfReachingTheChart) {
    const auto chart = DrawnChart();
    AddMovingAverageOverlay(*chart);
    m_chartView->Core().RenderChart(chart->GetChartId());
    int code = -1;
    // code is captured by reference and Find stops at the first hit, so it ends holding the found
    // row's overlay code.
    const std::optional<QPoint> row = Find(chart->GetRect(kRegionOverlayLegend), [&](int x, int y) {
        return chart->HitTestOverlayLegend(x, y, code);
    });
    ASSERT_TRUE(row);
    m_view.hints.clear();
    // Cleared first, so the check after the press can tell whether the chart received it.
    chart->SetViewCurrent(false);
    m_chartView->Core().OnLButtonDown(0x0001, *row);
    EXPECT_EQ(m_view.ValuesOf(kHintShowOverlayPage), std::vector<int>{code});
    EXPECT_EQ(chart->GetSelectedOverlay(), code);
    EXPECT_FALSE(chart->IsViewCurrent()) << "the press was not handed to the chart";
    // The button is released to end the press.
    m_chartView->Core().OnLButtonUp(0, *row);
}

TEST_F(ChartContextMenuTest, NoMenuOpensForADrawingToolTheHeaderOrAnEmptyTile) {
    const auto chart = DrawnChart();
    EXPECT_FALSE(PressAt(Inside(chart->GetRect(kRegionHeader), 10, 5))) << "the header";
    // With tool command 32836 set, the price-area press opens no menu, yet the click still names
    // the chart.
    m_document->SetToolCommand(32836);
    EXPECT_FALSE(PressAt(Inside(chart->GetRect(kRegionPriceArea))));
    EXPECT_EQ(m_chartView->Core().Click().chartId, chart->GetChartId()) << "the chart is still clicked";
}

TEST_F(ChartContextMenuTest, TheChosenCommandRunsOnTheClickedChart) {
    const auto chart = DrawnChart();
    const bool autoscale = chart->GetPreferences().BOOL_CHART_SCALE_AUTO;
    // Returned by the runner, so the view runs it on the clicked chart and the autoscale flag must
    // flip.
    m_choice = 32832;  // "Autoscale Chart"
    ASSERT_TRUE(PressAt(Inside(chart->GetRect(kRegionPriceArea))));
    EXPECT_NE(chart->GetPreferences().BOOL_CHART_SCALE_AUTO, autoscale);
}

TEST(ChartMenuItemsTest, PaneIndicatorTypesHaveTheirItems) {
    // Indicator types map to menu item ids; 29 and -1 map to 0.
    EXPECT_EQ(IndicatorMenuItem(0), 32796);
    EXPECT_EQ(IndicatorMenuItem(19), kSlowStochasticItem);
    EXPECT_EQ(IndicatorMenuItem(22), 32829);
    EXPECT_EQ(IndicatorMenuItem(28), 32823);
    EXPECT_EQ(IndicatorMenuItem(29), 0);
    EXPECT_EQ(IndicatorMenuItem(-1), 0);
}

}  // namespace

namespace {

// The order menu's items left for an order in each state.
struct OrderCase {
    // name labels the case; filled and canceled set the order's state, stop its stop price,
    // withChart whether a chart or null is passed, kind the view kind, market the code for
    // MarketTraitsOf, and kept the ids expected, in order.
    const char* name;
    bool filled;
    bool canceled;
    double stop;
    bool withChart;
    chart_views::ViewKind kind;
    int market;
    std::vector<int> kept;
};

class ChartOrderMenuTest : public views_test::CoreFixture, public ::testing::WithParamInterface<OrderCase> {
protected:
    ChartOrderMenuTest() { app::RegisterAppResources(); }
};

TEST_P(ChartOrderMenuTest, TheOrderMenuKeepsWhatFitsTheOrder) {
    const OrderCase& c = GetParam();
    const auto chart = Open("EURUSD");
    // A local order whose filled, canceled and stop price come from the case, wrapped in a
    // DrawnOrder tied to the fixture's API.
    auto order = std::make_shared<TRAPI::Order_Local>();
    if (c.filled) {
        order->SetFilled(1);
    }
    order->SetCanceled(c.canceled);
    order->SetStopPrice(c.stop);
    TRAPI::DrawnOrder drawn;
    drawn.SetOrder(order, m_api);
    const std::unique_ptr<QMenu> loaded = plat::Resources::LoadMenu(1130);
    // Loads menu 1130 and takes its order submenu at kOrderMenuPosition.
    QMenu* menu = plat::GetSubMenu(*loaded, kOrderMenuPosition);
    ASSERT_NE(menu, nullptr);
    MenuConnection connection;
    // Simulator broker traits for the case's market, with order changes allowed.
    connection.traits = foundation::MarketTraitsOf(c.market, foundation::kBrokerSimulator);
    connection.canModifyOrders = true;
    AdjustOrderMenu(drawn, *menu, c.withChart ? chart.get() : nullptr, c.kind, connection);
    std::vector<int> kept;
    // Every remaining action's id, in menu order, is compared with kept.
    for (QAction* action : menu->actions()) {
        kept.push_back(plat::MenuItemId(*action));
    }
    EXPECT_EQ(kept, c.kept) << c.name;
}

constexpr auto kGdi = chart_views::ViewKind::Gdi;
constexpr auto kGl = chart_views::ViewKind::OpenGl;

// Cancelling a working order drops 34036; a filled forex order (market 1) loses 34173 and 34192 in
// the GDI view but keeps them in OpenGL; and passing no chart keeps the same items as passing one.
INSTANTIATE_TEST_SUITE_P(
    Orders, ChartOrderMenuTest,
    ::testing::Values(
        OrderCase{"working order", false, false, 0.0, true, kGdi, 2, {34036, 34023, 34022, 34159, 34171}},
        OrderCase{"cancelled order", false, true, 0.0, true, kGdi, 2, {34023, 34022, 34159, 34171}},
        OrderCase{"position without legs",
                  true,
                  false,
                  0.0,
                  true,
                  kGdi,
                  2,
                  {34173, 34022, 34159, 34171, 34203, 34192}},
        OrderCase{"forex position, GDI view", true, false, 0.0, true, kGdi, 1, {34022, 34159, 34171, 34203}},
        OrderCase{"forex position, OpenGL view",
                  true,
                  false,
                  0.0,
                  true,
                  kGl,
                  1,
                  {34173, 34022, 34159, 34171, 34203, 34192}},
        OrderCase{"position with a stop, its own marker",
                  true,
                  false,
                  1.25,
                  true,
                  kGdi,
                  2,
                  {34173, 34036, 34022, 34159, 34171, 34192}},
        OrderCase{"position with a stop, chart gone",
                  true,
                  false,
                  1.25,
                  false,
                  kGdi,
                  2,
                  {34173, 34036, 34022, 34159, 34171, 34192}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
