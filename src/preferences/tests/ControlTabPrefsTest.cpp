// The Preferences tab offscreen: its 31 pages made from their templates in
// order with the splash's steps, a page that cannot be made, codes and
// selectors to pages, button 1013's captions, and a page built from its
// table editing a live indicator.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSlider>
#include <QTest>
#include <filesystem>

#include "autopilot/Auto_Pilot_System.h"
#include "chart/CChart.h"
#include "chart/ChartMouseInput.h"
#include "chart/IndicatorPane.h"
#include "chart/tools/DrawingTool.h"
#include "foundation/NamedColours.h"
#include "foundation/ProgramObjects.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/SplashSteps.h"
#include "marketdata/DrawnData.h"
#include "platform/MessageBus.h"
#include "platform/gui/QtDispatcher.h"
#include "preferences/ControlTabPrefs.h"
#include "preferences/ControlTabPrefsIndicator.h"
#include "preferences/IndicatorPageDefinitions.h"
#include "preferences/ToolPage.h"
#include "testing/SplashStepRecorder.h"
#include "testing/WidgetPicture.h"
#include "ui/ColorPicker.h"
#include "workspace/tests/DocumentTestSupport.h"

namespace {

using prefs::PrefsPageEntryOf;

class ControlTabPrefsTest : public document_test::DocumentFixture {
protected:
    // Registers a NamedColorTable in the program-wide objects only when none is there, so a table
    // left by an earlier fixture is reused rather than emplaced a second time.
    ControlTabPrefsTest() {
        auto& objects = foundation::ProgramObjects::Instance();
        if (!objects.Find<NamedColorTable>()) {
            objects.Emplace<NamedColorTable>(RGB(240, 240, 240), RGB(0, 0, 0));
        }
    }

    // Each call replaces the tab, destroying any earlier one, and an empty maker is handed to the
    // tab as is. The 320 by 640 size gives the pages room to lay out.
    ControlTabPrefs& Make(ControlTabPrefs::PageMaker maker = {}) {
        m_tab = std::make_unique<ControlTabPrefs>(m_session, std::move(maker));
        m_tab->Create(&m_parent);
        m_tab->resize(320, 640);
        return *m_tab;
    }
    std::string Caption() const { return m_tab->GetDlgItemText(IDC_PREFS_APPLY_ALL); }
    // Walks every page index and returns the one page visible to the tab, or null if none is.
    // Finding a second visible page fails the test.
    prefs::PrefsPage* Visible() const {
        prefs::PrefsPage* shown = nullptr;
        for (int i = 0; i < prefs::kPrefsPageCount; ++i) {
            if (m_tab->Page(i)->isVisibleTo(m_tab.get())) {
                EXPECT_EQ(shown, nullptr) << "one page shows at a time";
                shown = m_tab->Page(i);
            }
        }
        return shown;
    }

    // Declared before m_tab, so members are destroyed in reverse order: m_tab goes first and the
    // tab never outlives its parent widget.
    QWidget m_parent;
    std::unique_ptr<ControlTabPrefs> m_tab;
};

// The recorded order is 2, 18, 19, 3, 20, then 4 to 17, then 21 to 49, which is 5 + 14 + 29 = 48
// steps. Every page in creation order must then exist with a window, its own template and the tab
// as parent.
TEST_F(ControlTabPrefsTest, MakesAllPagesFromTheirTemplatesWithTheSplashSteps) {
    testing_support::SplashStepRecorder splash;
    ControlTabPrefs& tab = Make();
    std::vector<int> expected{2, 18, 19, 3, 20};
    for (int step = 4; step <= 17; ++step) {
        expected.push_back(step);
    }
    for (int step = 21; step <= 49; ++step) {
        expected.push_back(step);
    }
    EXPECT_EQ(splash.steps, expected);
    EXPECT_EQ(splash.steps.size(), 48u);
    for (const prefs::PrefsPageEntry& entry : prefs::PrefsPagesInCreationOrder()) {
        prefs::PrefsPage* page = tab.Page(entry.index);
        ASSERT_NE(page, nullptr) << entry.index;
        EXPECT_TRUE(page->GetSafeHwnd()) << entry.index;
        EXPECT_EQ(page->TemplateId(), entry.dialogId) << entry.index;
        EXPECT_EQ(page->parentWidget(), &tab);
    }
    // The Overlays page holds one page for each code from 29 to 42. The table below gives each
    // code's template in order and is indexed by code - 29.
    auto& overlays = dynamic_cast<prefs::ControlTabPrefsOverlays&>(*tab.Page(prefs::kOverlaysPage));
    const int overlayDialogs[] = {1209, 1211, 1212, 1214, 1216, 1218, 1221,
                                  1230, 1401, 1443, 1480, 1523, 1533, 1608};
    for (int code = 29; code <= 42; ++code) {
        prefs::PrefsPage* page = overlays.PageOfCode(code);
        ASSERT_NE(page, nullptr) << code;
        EXPECT_TRUE(page->GetSafeHwnd()) << code;
        EXPECT_EQ(page->TemplateId(), overlayDialogs[code - 29]) << code;
    }
    EXPECT_NE(dynamic_cast<prefs::OverlayPage*>(overlays.PageOfCode(29)), nullptr) << "the BB page is built";
}

// The replacement page's template names a control class that was never registered, so building
// that page fails partway through the tab's Create.
TEST_F(ControlTabPrefsTest, APageThatCannotBeMadeStopsTheTabWithItsMessage) {
    // A template naming a control nobody registered cannot be built.
    static constexpr plat::DialogItem kBroken[] = {
        {1, plat::CustomControl("NoSuchControl"), "", {0, 0, 10, 10}},
    };
    static constexpr plat::DialogTemplate kBrokenTemplate{1184,   "", {50, 50}, {}, plat::DialogStyle::Child,
                                                          kBroken};
    testing_support::SplashStepRecorder splash;
    // Only the Wedge index gets the broken page. Every other index goes to the usual
    // MakePrefsPage, so the pages made before it succeed.
    auto maker = [](int index, prefs::DocumentPageServices& services) -> std::unique_ptr<prefs::PrefsPage> {
        if (index == prefs::kWedgePage) {
            // Overrides the page hooks with no-ops, since only its template matters to this test.
            struct Broken : prefs::PrefsPage {
                Broken() : PrefsPage(kBrokenTemplate) {}
                void LoadPage(int) override {}
                void SaveAsMyDefault() override {}
                void ApplyToAllCharts() override {}
                void RestoreMyDefault() override {}
                void RestoreFactoryDefault() override {}
            };
            return std::make_unique<Broken>();
        }
        return prefs::MakePrefsPage(index, services);
    };
    m_tab = std::make_unique<ControlTabPrefs>(m_session, maker);
    // The answer is queued before Create so the failure prompt returns at once. Exactly one prompt
    // must come, naming the page.
    m_services.Prompter().Answer(IDOK);
    EXPECT_THROW(m_tab->Create(&m_parent), std::runtime_error);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text, "Wedge Dialog");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Failure to create dialog");
    // The Dart page (step 31) was the last made; no later page was.
    EXPECT_EQ(splash.steps.back(), 31);
    // The Fan page comes after the Wedge page, and it has no window because creation stopped at
    // the throw.
    EXPECT_FALSE(m_tab->Page(prefs::kFanPage)->GetSafeHwnd());
}

// Codes 5 and 7 reach different pages but share one caption. Codes 26, -26 and 31 all reach the
// Chart page. Code -27 reaches the Indicators page, whose caption here equals the Chart page's.
TEST_F(ControlTabPrefsTest, ToolCodesAndSelectorsShowTheirPagesAndCaptions) {
    ControlTabPrefs& tab = Make();
    struct Case {
        int code;
        int page;
        const char* caption;
    };
    const Case tools[] = {
        {0, prefs::kCrosshairPage, "Update All Crosshairs"},
        {1, prefs::kLinePage, "Update All Lines"},
        {5, prefs::kChannelPage, "Update All Channels"},
        {7, prefs::kTChannelPage, "Update All Channels"},
        {6, prefs::kNPercPage, "Update All N%"},
        {20, prefs::kFlagPage, "Update All Flags"},
        {25, prefs::kRiskPage, "Update All R/R Calcs"},
        {30, prefs::kOrdersPage, "Update All Orders"},
        {26, prefs::kChartPage, "Update All Charts"},
        {-26, prefs::kChartPage, "Update All Charts"},
        {31, prefs::kChartPage, "Update All Charts"},
        {-27, prefs::kIndicatorsPage, "Update All Charts"},
    };
    for (const Case& c : tools) {
        tab.ShowToolPage(c.code);
        EXPECT_EQ(tab.CurrentPage(), c.page) << c.code;
        EXPECT_EQ(Visible(), tab.Page(c.page)) << c.code;
        EXPECT_EQ(Caption(), c.caption) << c.code;
    }
    // ShowOverlayPage takes -2 to the T-Zone page and takes 38 to the Overlays page with that
    // overlay's caption. SelectOverlayPage(-1) goes to the Chart page.
    tab.ShowOverlayPage(-2);
    EXPECT_EQ(tab.CurrentPage(), prefs::kTZonePage);
    EXPECT_EQ(Caption(), "Update All T-Zones");
    tab.ShowOverlayPage(38);
    EXPECT_EQ(tab.CurrentPage(), prefs::kOverlaysPage);
    EXPECT_EQ(Caption(), "Update All TRVs");
    tab.SelectOverlayPage(-1);
    EXPECT_EQ(tab.CurrentPage(), prefs::kChartPage);
    // The panel's Apply To All hint shows the Chart page first.
    tab.ShowToolPage(13);
    tab.RunStep(PanelStep{3, PageAction::ShowToolPage, -1});
    EXPECT_EQ(tab.CurrentPage(), prefs::kChartPage);
}

// The code -27 minus the pane index picks the Indicators page for that pane. The caption then
// takes the name of the pane's indicator type, with type 21 giving ULTs.
TEST_F(ControlTabPrefsTest, IndicatorCaptionFollowsTheSelectedIndicator) {
    ControlTabPrefs& tab = Make();
    const std::shared_ptr<CChart> chart = Open("EURUSD");
    ASSERT_TRUE(chart);
    auto entry = std::make_unique<PaneIndicator>();
    entry->type = 21;
    ASSERT_TRUE(chart->AddPane(std::move(entry)));
    tab.ShowToolPage(-27 - chart->GetActivePane());
    EXPECT_EQ(Caption(), "Update All ULTs");
}

// The ULT page from its table, on a live indicator of the active chart:
// what the user types reaches the series' indicator, and the page is made
// on first use only.
TEST_F(ControlTabPrefsTest, IndicatorsPageMakesItsPageOnFirstUseAndWritesThrough) {
    ControlTabPrefs& tab = Make();
    const std::shared_ptr<CChart> chart = Open("EURUSD");
    ASSERT_TRUE(chart);
    Fill(*chart, 40);
    auto entry = std::make_unique<PaneIndicator>();
    entry->type = 21;
    ASSERT_TRUE(chart->AddPane(std::move(entry)));
    const int pane = chart->GetActivePane();
    auto& indicators = dynamic_cast<prefs::ControlTabPrefsIndicator&>(*tab.Page(prefs::kIndicatorsPage));
    // No page exists for type 21 until the tab first shows that pane's indicator.
    EXPECT_EQ(indicators.PageOf(21), nullptr);
    tab.ShowToolPage(-27 - pane);
    prefs::IndicatorPage* page = indicators.PageOf(21);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(indicators.ShownType(), 21);
    const auto series = chart->GetChartData();
    const auto chartId = static_cast<std::uint32_t>(chart->GetChartId());
    // The edit must show the same stored integer that the series holds for this chart, indicator
    // and pane.
    const int stored = series->IndicatorInt(chartId, 21, pane, 0, true, 0, 0);
    EXPECT_EQ(page->GetDlgItemText(1128), std::to_string(stored));
    testing_support::SaveWidgetPicture(tab, "preferences-ult.png");
    auto& edit = page->Item<QLineEdit>(1128);
    // setText alone, with no Enter, writes the value through to the series.
    edit.setText("9");
    EXPECT_EQ(series->IndicatorInt(chartId, 21, pane, 0, true, 0, 0), 9);
    // The entry goes: the page finds no target and leaves the series alone.
    ASSERT_TRUE(chart->RemovePane(pane));
    edit.setText("11");
    // Once the pane is removed the text still changes, but the stored value must not become 11.
    EXPECT_NE(series->IndicatorInt(chartId, 21, pane, 0, true, 0, 0), 11);
}

// The page must hold no owning reference to its chart. Dropping the test's pointer and deleting
// the chart has to leave the weak pointer expired.
TEST_F(ControlTabPrefsTest, AnOverlayPageKeepsNoClosedChartAlive) {
    ControlTabPrefs& tab = Make();
    std::shared_ptr<CChart> chart = Open("EURUSD");
    ASSERT_TRUE(chart);
    const int chartId = chart->GetChartId();
    const std::weak_ptr<CChart> watched = chart;
    tab.ShowOverlayPage(29);
    auto& overlays = dynamic_cast<prefs::ControlTabPrefsOverlays&>(*tab.Page(prefs::kOverlaysPage));
    auto& page = dynamic_cast<prefs::OverlayPage&>(*overlays.PageOfCode(29));
    ASSERT_TRUE(page.Sequence().Target().has_value());
    EXPECT_EQ(page.GetDlgItemText(1221), "20") << "the factory period";
    chart.reset();
    ASSERT_TRUE(m_document->DeleteChart(chartId));
    EXPECT_TRUE(watched.expired());
    // Typing on the page of the closed chart changes nothing and reaches nothing.
    page.Item<QLineEdit>(1221).setText("30");
    // Typing, Apply To All and factory default on the orphaned page must all return without
    // reaching any chart.
    tab.OnApplyToAllCharts();
    tab.OnFactoryDefault();
}

// A Yes to an overlay page's Auto Pilot question switches the auto-trading
// of the series off through the session's trading interface, which closes
// the run in the trading log.
TEST_F(ControlTabPrefsTest, AYesToAnOverlaysAutoPilotQuestionEndsTheRunInTheTradingLog) {
    // Installs an auto-pilot engine bound to the test's API and keeps the previous factory. The
    // destructor puts that factory back when the test returns, even through a failed ASSERT. The
    // lambda gives the engine the document's chart side, or null once the document is gone.
    struct BoundEngines {
        marketdata::AutoPilotEngineFactory previous;
        ~BoundEngines() { marketdata::SetAutoPilotEngineFactory(std::move(previous)); }
    } engines{autopilot::BindAutoPilotEngine(
        m_api, [this]() -> ChartDocument* { return m_document ? &m_document->ChartSide() : nullptr; })};
    ControlTabPrefs& tab = Make();
    const std::shared_ptr<CChart> chart = Open("EURUSD");
    ASSERT_TRUE(chart);
    TRAPI::DrawnData& series = *chart->GetChartData();
    dynamic_cast<autopilot::Auto_Pilot_System&>(*series.GetAutoPilot()).Strategy().system = 4;  // PSAR
    // Marks the series as auto-traded, so the overlay's factory default has a run to end.
    series.SetAutoTradedFlag(true);
    tab.ShowOverlayPage(32);
    // Code 32 is the PSAR overlay. The Yes is queued before the question is asked, and exactly one
    // question must come.
    m_services.Prompter().Answer(IDYES);
    tab.OnFactoryDefault();
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_FALSE(series.IsAutoTraded());
    // The last line of the symbol's trading log must carry the end-of-run text.
    const std::vector<std::string> log = m_api->GetTradingLogLines("EURUSD");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("End Autopilot - EURUSD"), std::string::npos) << log.back();
}

// Each built overlay page shows for its code under its title, with button
// 1013's caption and the chart's factory values; the trackbars stand where
// the stored values put them.
TEST_F(ControlTabPrefsTest, EachPriceOverlayCodeShowsItsOwnPageTitleAndCaption) {
    ControlTabPrefs& tab = Make();
    ASSERT_TRUE(Open("EURUSD"));
    auto& overlays = dynamic_cast<prefs::ControlTabPrefsOverlays&>(*tab.Page(prefs::kOverlaysPage));
    struct Case {
        int code;
        const char* title;
        const char* caption;
        int control;
        const char* shown;
    };
    // A control of 0 marks a page whose shown text is not checked. Each listed control holds the
    // factory value as that page formats it, each with its own count of decimals.
    const Case cases[] = {
        {30, "Donchian Channels", "Update All DONs", 1224, "14"},
        {31, "Moving Average Lines", "Update All MAs", 0, ""},
        {32, "Wilder's Parabolic Time/Price", "Update All PSARs", 1269, "20"},
        {33, "Pivot Points", "Update All PVTs", 0, ""},
        {34, "10x8 and 3x3 Moving Average Convergence", "Update All MACs", 0, ""},
        {35, "Zig Zag", "Update All ZZs", 1305, "5.00"},
        {36, "Alligator", "Update All Gators", 1334, "8"},
        {37, "Keltner Bands", "Update All KLTs", 1418, "2.500000"},
        {38, "Torvane -- Red, Green, Blue Light", "Update All TRVs", 1550, "5"},
        {39, "Advantage Lines", "Update All ADVs", 1594, "5"},
        {40, "Historical Averages", "Update All HISTs", 1661, "3"},
        {42, "Atr Stop", "Update All ATRs", 1951, "2.0"},
    };
    for (const Case& c : cases) {
        tab.ShowOverlayPage(c.code);
        EXPECT_EQ(tab.CurrentPage(), prefs::kOverlaysPage) << c.code;
        EXPECT_EQ(Caption(), c.caption) << c.code;
        EXPECT_EQ(overlays.GetDlgItemText(1035), c.title) << c.code;
        auto* page = dynamic_cast<prefs::OverlayPage*>(overlays.PageOfCode(c.code));
        ASSERT_NE(page, nullptr) << c.code;
        EXPECT_TRUE(page->isVisibleTo(&overlays)) << c.code;
        EXPECT_TRUE(page->Sequence().Target().has_value()) << c.code;
        if (c.control != 0) {
            EXPECT_EQ(page->GetDlgItemText(c.control), c.shown) << c.code;
        }
    }
    auto& lights = dynamic_cast<prefs::OverlayPage&>(*overlays.PageOfCode(38));
    EXPECT_EQ(lights.Item<QSlider>(1549).value(), 72) << "100 less the factory period 28";
    auto& zigZag = dynamic_cast<prefs::OverlayPage&>(*overlays.PageOfCode(35));
    // The zig-zag trackbar runs to 800 and stands at 500, which is five eighths of its range.
    EXPECT_EQ(zigZag.Item<QSlider>(1560).maximum(), 800);
    EXPECT_EQ(zigZag.Item<QSlider>(1560).value(), 500);
    const QSlider& slider = zigZag.Item<QSlider>(1560);
    const QWidget* label = zigZag.GetDlgItem(1305);
    // The thumb's expected x is 5/8 of the slider's width in from its left edge, from 500 of 800.
    // The value label's centre may miss it by up to one eighth of that width.
    const int thumbAt = slider.x() + slider.width() * 5 / 8;
    EXPECT_NEAR(label->x() + label->width() / 2, thumbAt, slider.width() / 8)
        << "the value stands under the thumb";
    testing_support::SaveWidgetPicture(*overlays.PageOfCode(31), "overlay-ma.png");
    testing_support::SaveWidgetPicture(zigZag, "overlay-zz.png");
    testing_support::SaveWidgetPicture(lights, "overlay-rlgl.png");
    testing_support::SaveWidgetPicture(*overlays.PageOfCode(33), "overlay-pvt.png");
    testing_support::SaveWidgetPicture(*overlays.PageOfCode(34), "overlay-mac.png");
    testing_support::SaveWidgetPicture(*overlays.PageOfCode(36), "overlay-alli.png");
    testing_support::SaveWidgetPicture(overlays, "overlays.png");
}

// The Overlays page's title box keeps its width, grows down to two pixels
// above the bottom of a page taller than designed and keeps its size in a
// lower one, which scrolls; the shown page stands inside the box.
TEST_F(ControlTabPrefsTest, OverlayTitleBoxGrowsOnlyDownAndOnlyPastItsDesignedHeight) {
    ControlTabPrefs& tab = Make();
    std::shared_ptr<CChart> chart = Open("EURUSD");
    ASSERT_TRUE(chart);
    tab.ShowOverlayPage(32);
    auto& overlays = dynamic_cast<prefs::ControlTabPrefsOverlays&>(*tab.Page(prefs::kOverlaysPage));
    const QWidget* box = overlays.GetDlgItem(1035);
    ASSERT_NE(box, nullptr);
    // The tab is not on screen: each size reaches the page as the window system would send it.
    const auto resize = [&overlays](int width, int height) {
        const QSize old = overlays.size();
        overlays.resize(width, height);
        QResizeEvent event(overlays.size(), old);
        QApplication::sendEvent(&overlays, &event);
    };
    // A page 40 pixels high is lower than designed, so the box geometry taken here is the designed
    // one and serves as the reference.
    resize(overlays.width(), 40);
    const QRect designed = box->geometry();
    resize(overlays.width() + 200, 40);
    EXPECT_EQ(box->geometry(), designed) << "a lower page scrolls; the box keeps its size";
    // This height is 300 pixels past the box's designed bottom. The box must grow down to 2 pixels
    // above the client area's bottom while keeping its top and width.
    const int tall = designed.bottom() + 300;
    resize(overlays.width(), tall);
    EXPECT_EQ(box->width(), designed.width());
    EXPECT_EQ(box->y(), designed.y());
    EXPECT_EQ(box->y() + box->height(), overlays.ClientSize().height() - 2);
    EXPECT_TRUE(QRect(QPoint(0, 0), box->parentWidget()->size()).contains(box->geometry()))
        << "the whole box can be seen";
    const QWidget* page = overlays.PageOfCode(32);
    // The page stands in the box, inset, at most its template's size.
    const QRect inside = QRect(box->mapTo(&overlays, QPoint(0, 0)), box->size()).adjusted(3, 13, -3, -3);
    EXPECT_EQ(page->pos(), inside.topLeft());
    EXPECT_TRUE(inside.contains(page->geometry()));
}

// Typing a size into a page's size box reaches the overlay, read to the tenth.
TEST_F(ControlTabPrefsTest, ATypedFontSizeOnTheZigZagPageIsWritten) {
    ControlTabPrefs& tab = Make();
    std::shared_ptr<CChart> chart = Open("EURUSD");
    ASSERT_TRUE(chart);
    tab.ShowOverlayPage(35);
    auto& overlays = dynamic_cast<prefs::ControlTabPrefsOverlays&>(*tab.Page(prefs::kOverlaysPage));
    auto& page = dynamic_cast<prefs::OverlayPage&>(*overlays.PageOfCode(35));
    QLineEdit* sizeEdit = page.Item<QComboBox>(1158).lineEdit();
    ASSERT_NE(sizeEdit, nullptr);
    sizeEdit->selectAll();
    // keyClicks types one character at a time, so the earlier prefixes may be written too. Only
    // the final value is checked: 9.25 must be stored as a height of 92.
    QTest::keyClicks(sizeEdit, "9.25");
    const auto series = chart->GetChartData();
    const LOGFONT font =
        series->IndicatorFont(static_cast<std::uint32_t>(chart->GetChartId()), 35, 10, 4, true, LOGFONT{});
    EXPECT_EQ(font.lfHeight, 92);
}

// A bound typed on the zig zag page is taken when the user presses Enter,
// not at each keystroke.
TEST_F(ControlTabPrefsTest, AZigZagBoundIsTakenWhenTheUserPressesEnter) {
    ControlTabPrefs& tab = Make();
    std::shared_ptr<CChart> chart = Open("EURUSD");
    ASSERT_TRUE(chart);
    tab.ShowOverlayPage(35);
    auto& overlays = dynamic_cast<prefs::ControlTabPrefsOverlays&>(*tab.Page(prefs::kOverlaysPage));
    auto& page = dynamic_cast<prefs::OverlayPage&>(*overlays.PageOfCode(35));
    const auto series = chart->GetChartData();
    const auto id = static_cast<std::uint32_t>(chart->GetChartId());
    // upper reads the bound that edit 1561 writes. The value read into sensitivity sits at the
    // other index and must stay unchanged.
    const auto upper = [&] { return series->IndicatorDouble(id, 35, 10, 4, true, 1, 0.0); };
    const double sensitivity = series->IndicatorDouble(id, 35, 10, 4, true, 0, 0.0);
    ASSERT_EQ(upper(), 8.0);

    auto& edit = page.Item<QLineEdit>(1561);
    edit.selectAll();
    QTest::keyClicks(&edit, "12");
    EXPECT_EQ(upper(), 8.0) << "nothing taken while typing";
    // Return commits the text and stores 12, and the edit then shows the stored bound with two
    // decimals.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(upper(), 12.0);
    EXPECT_EQ(series->IndicatorDouble(id, 35, 10, 4, true, 0, 0.0), sensitivity);
    EXPECT_EQ(page.GetDlgItemText(1561), "12.00");
}

// A rectangle drawn on the chart as the user draws one, across the price area.
DrawingTool* DrawRectangle(KOVDoc& document, CChart& chart, int x) {
    // Selects the rectangle tool, then presses 20 pixels above the middle of the price area at x.
    // It drags 40 pixels right and 40 down, releases, and returns to pointer mode. It expects
    // exactly one new tool and returns the chart's last tool, or null if there are none.
    constexpr int kRectangleCommand = 32860;
    const RECT& price = chart.GetRect(kRegionPriceArea);
    const int y = (price.top + price.bottom) / 2;
    const std::size_t before = chart.GetTools().size();
    document.SetToolCommand(kRectangleCommand);
    chart.OnLButtonDown(0, x, y - 20);
    chart.OnMouseMove(0, x + 40, y + 20);
    chart.OnLButtonUp(0, x + 40, y + 20);
    document.SetToolCommand(kModePointer);
    EXPECT_EQ(chart.GetTools().size(), before + 1);
    return chart.GetTools().empty() ? nullptr : chart.GetTools().back().get();
}

class ToolPageTest : public ControlTabPrefsTest {
protected:
    // Fills 40 bars and lays the chart out in an 800 by 600 area, so the price area has a size for
    // DrawRectangle to draw in.
    std::shared_ptr<CChart> Chart(const std::string& symbol) {
        std::shared_ptr<CChart> chart = Open(symbol);
        Fill(*chart, 40);
        chart->Layout(true, RECT{0, 0, 800, 600}, plat::FontMetrics{.height = 12}, 60);
        return chart;
    }
    // Picks the colour in the page's picker as the user does.
    static void PickColor(prefs::ToolPage& page, int id, COLORREF color) {
        page.Item<ColorPickerCB>(id).SelectColor(color);
        page.Sequence().OnNotify(id, plat::Notify::SelChange);
    }
};

// With two rectangles selected, the page shows and edits only the first. Once the first is
// deleted, a new pick must not move on to the second.
TEST_F(ToolPageTest, EditsTheFirstSelectedDrawingItShowsAndNothingOnceItIsGone) {
    ControlTabPrefs& tab = Make();
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool* first = DrawRectangle(*m_document, *chart, 100);
    DrawingTool* second = DrawRectangle(*m_document, *chart, 300);
    ASSERT_TRUE(first && second);
    first->SetSelected(true);
    second->SetSelected(true);
    first->Settings().linePen.lopnColor = RGB(1, 2, 3);
    second->Settings().linePen.lopnColor = RGB(4, 5, 6);
    tab.ShowToolPage(22);
    auto& page = dynamic_cast<prefs::ToolPage&>(*tab.Page(prefs::kRectPage));
    EXPECT_EQ(page.Item<ColorPickerCB>(1197).GetSelectedColor(), RGB(1, 2, 3));
    testing_support::SaveWidgetPicture(tab, "preferences-rectangle.png");
    PickColor(page, 1197, RGB(0, 0, 255));
    EXPECT_EQ(first->Settings().linePen.lopnColor, RGB(0, 0, 255));
    EXPECT_EQ(second->Settings().linePen.lopnColor, RGB(4, 5, 6));
    // The drawing goes while the page still shows it: the page edits nothing.
    ASSERT_TRUE(chart->DeleteSelectedTool(first));
    PickColor(page, 1197, RGB(255, 0, 0));
    EXPECT_EQ(second->Settings().linePen.lopnColor, RGB(4, 5, 6));
}

// The box is read when the page shows, and the flag changing afterwards does not matter because
// the click writes the box's new state. Factory default then clears snap on the drawing and
// reloads the box.
TEST_F(ToolPageTest, SnapBoxWritesItsStateAndKovDefaultClearsItOnARectangle) {
    ControlTabPrefs& tab = Make();
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool* rectangle = DrawRectangle(*m_document, *chart, 100);
    ASSERT_TRUE(rectangle);
    rectangle->SetSelected(true);
    rectangle->SetFlag(ToolFlag::kSnap, false);
    tab.ShowToolPage(22);
    auto& page = dynamic_cast<prefs::ToolPage&>(*tab.Page(prefs::kRectPage));
    EXPECT_EQ(page.IsDlgButtonChecked(1435), BST_UNCHECKED);
    // The drawing changed elsewhere meanwhile; the box's new state is what counts.
    rectangle->SetFlag(ToolFlag::kSnap, true);
    page.CheckDlgButton(1435, BST_CHECKED);
    page.Sequence().OnNotify(1435, plat::Notify::Clicked);
    EXPECT_TRUE(rectangle->HasFlag(ToolFlag::kSnap));
    tab.OnFactoryDefault();
    EXPECT_FALSE(rectangle->HasFlag(ToolFlag::kSnap));
    EXPECT_EQ(page.IsDlgButtonChecked(1435), BST_UNCHECKED) << "reloaded";
}

TEST_F(ToolPageTest, ApplyToAllGivesTheOtherChartsRectanglesTheStyle) {
    ControlTabPrefs& tab = Make();
    const std::shared_ptr<CChart> other = Chart("GBPUSD");
    DrawingTool* there = DrawRectangle(*m_document, *other, 100);
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    m_document->SetActiveChart(chart->GetChartId(), true);
    DrawingTool* source = DrawRectangle(*m_document, *chart, 100);
    DrawingTool* sibling = DrawRectangle(*m_document, *chart, 300);
    ASSERT_TRUE(there && source && sibling);
    // Only source stays selected, so it is the drawing the page shows and copies from.
    chart->DeselectAllTools();
    source->SetSelected(true);
    source->Settings().fillPen.lopnColor = RGB(7, 8, 9);
    source->Settings().option2 = 77;
    tab.ShowToolPage(22);
    // Apply To All copies the fill colour to rectangles on other charts but not option2. It also
    // skips the active chart's own rectangles.
    tab.OnApplyToAllCharts();
    EXPECT_EQ(there->Settings().fillPen.lopnColor, RGB(7, 8, 9));
    EXPECT_NE(there->Settings().option2, 77) << "options 2 to 4 stay";
    EXPECT_NE(sibling->Settings().fillPen.lopnColor, RGB(7, 8, 9)) << "the active chart is skipped";
}

}  // namespace
