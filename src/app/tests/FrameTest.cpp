// The main window driven as a user drives it, by command id: menu entries,
// toolbar buttons, status pane clicks, the F6 keys, and the messages the
// workers and brokers post to it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>
#include <cstdlib>

#include "app/AppSettings.h"
#include "app/BrowserView.h"
#include "app/CommandIds.h"
#include "app/PaneWindows.h"
#include "app/tests/ProgramFixture.h"
#include "apwindows/AccountDlgBar.h"
#include "apwindows/Auto_Pilot_DLG.h"
#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "dialogs/CacheManage.h"
#include "dialogs/CommodityChooser.h"
#include "dialogs/LookupKeyword.h"
#include "dialogs/TimeZonePicker.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/Setting.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "marketdata/QmdRecords.h"
#include "platform/MessageBus.h"
#include "platform/Services.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/QtUrlOpener.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "render/PaneLegendSource.h"
#include "testing/FakeWebPageView.h"
#include "testing/TempDir.h"
#include "trading/TradingApi.h"
#include "ui/MessageBoxDontAsk.h"
#include "workspace/KOVDoc.h"

namespace {

using program_testing::Within;

class FrameTest : public program_testing::ProgramFixture {
protected:
    // Installs the fake web page factory before the program starts, so any web view the main
    // window builds during start-up is a fake one, then starts the program with a chart open.
    FrameTest() {
        WebPageView::SetFactory(testing_support::FakeWebPageView::MakeFactory());
        StartWithChart("KOV_FX.exe");
    }
    // Clears the modified flag before closing so the close does not stop on a save question that
    // no test answered, then removes the fake factory so later fixtures start from the default.
    ~FrameTest() override {
        if (m_app && m_app->GetDocument()) {
            m_app->GetDocument()->SetModifiedFlag(false);
            Frame().close();
        }
        WebPageView::SetFactory({});
    }

    // Triggers a command the way a user does: looks up its menu entry, refreshes every command's
    // enabled and checked state, and fails if the entry is missing or disabled. A command found in
    // no menu fails here, so those go through Frame().OnCommand instead.
    void Command(int id) {
        QAction* entry = Frame().FindMenuCommand(id);
        ASSERT_NE(entry, nullptr) << id;
        // Enabled states are only brought up to date by this refresh; without it the check below
        // would read whatever state the previous test step left.
        Frame().UpdateCommandUi();
        ASSERT_TRUE(entry->isEnabled()) << id;
        entry->trigger();
    }
    // Posts the message to the main window's handle on the shared message bus, then runs the
    // posted queue so the handler has finished before the caller checks anything.
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, plat::Payload payload = {}) {
        plat::MessageBus::Instance().Post(Frame().GetSafeHwnd(),
                                          plat::Message{message, wParam, lParam, std::move(payload)});
        RunPosted();
    }
    // Refreshes the panes first, since their text is only recomputed on this call, then maps the
    // command id to its pane index.
    std::string PaneText(int id) {
        Frame().UpdateStatusPanes();
        return Frame().StatusBar().GetPaneText(Frame().StatusBar().CommandToIndex(static_cast<UINT>(id)));
    }
    // The captions of every message box the fake prompter has recorded so far, in the order they
    // were shown.
    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (const auto& prompt : m_services.Prompter().Prompts()) {
            captions.push_back(prompt.caption);
        }
        return captions;
    }
};

// The cursor-price entry also switches the mode, so both menu entries act as one toggle; the close
// pane's tip and the last-price check mark follow the mode.
TEST_F(FrameTest, CursorAndLastPriceSwitchThePriceModeAndItsTipsAsAPaneClickDoes) {
    EXPECT_FALSE(Frame().IsLastBarMode());
    Command(ID_VIEW_CURSOR_PRICE);
    EXPECT_TRUE(Frame().IsLastBarMode()) << "either entry switches the mode";
    CStatusBarACT& bar = Frame().StatusBar();
    EXPECT_EQ(
        bar.GetPaneTip(bar.CommandToIndex(ID_PANE_CLOSE)),
        "Close - Displays the closing price of the quoted price bar.\nNow displaying last quote. Click to "
        "switch to current quote.");
    Frame().UpdateCommandUi();
    EXPECT_TRUE(Frame().FindMenuCommand(ID_VIEW_LAST_PRICE)->isChecked());
    // A left click on the date pane reports that it was handled and switches the mode back to
    // cursor price.
    EXPECT_TRUE(bar.Click(bar.CommandToIndex(ID_PANE_DATE), Qt::LeftButton, false));
    EXPECT_FALSE(Frame().IsLastBarMode());
    EXPECT_FALSE(bar.Click(bar.CommandToIndex(ID_PANE_ONLINE), Qt::LeftButton, false))
        << "not a clickable pane";
}

// Each rfind(prefix, 0) == 0 check is a prefix test: the price figures change with the data, so
// only the labels are compared.
TEST_F(FrameTest, ThePanesShowTheActiveChartsLastBarAndTheSimulatorsState) {
    EXPECT_EQ(PaneText(ID_PANE_DATE).rfind("Last: ", 0), 0u) << PaneText(ID_PANE_DATE);
    EXPECT_EQ(PaneText(ID_PANE_CLOSE).rfind("C: ", 0), 0u);
    EXPECT_EQ(PaneText(ID_PANE_OPEN).rfind("O: ", 0), 0u);
    EXPECT_EQ(PaneText(ID_PANE_INDICATOR), "") << "no indicator selected";
    EXPECT_EQ(PaneText(ID_PANE_ACCOUNT_KIND), "D");
    // The expected text keeps the spelling that the simulator reports.
    EXPECT_EQ(PaneText(ID_PANE_ONLINE), "Unkown") << "the simulator keeps no broker connection status";
}

// The indicator pane shows the figure the indicator's own legend shows:
// HVOL, RSI and SRSI hold fractions, both show them as percentages.
TEST_F(FrameTest, TheIndicatorPaneShowsTheFigureOfTheIndicatorsLegend) {
    // The pane's figure is compared with the legend built from the same series, so the test holds
    // whatever values the data produces.
    const std::shared_ptr<CChart> chart = m_app->GetDocument()->GetActiveChart();
    ASSERT_TRUE(chart);
    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    const int count = series->GetBarCount();
    ASSERT_GT(count, 30);
    // Each type adds its own pane, and the active pane then holds that new indicator at position
    // 0.
    for (const int type : {6, 16, 17}) {
        auto added = std::make_unique<PaneIndicator>();
        added->type = type;
        ASSERT_TRUE(chart->AddPane(std::move(added))) << type;
        const PaneIndicator& entry = *chart->GetPane(chart->GetActivePane())->GetIndicator(0);

        // The pane never shows the last, still forming bar.
        render::SeriesLegendSource source(*series, static_cast<std::uint32_t>(chart->GetChartId()), entry,
                                          count - 2, count - 2);
        const std::optional<render::LegendEntry> legend = render::BuildLegendEntry(
            type, render::LegendEntryFacts{chart->GetTimeFrameMode(), chart->GetPriceDecimals()}, source);
        // Two pieces: a tag ending in a colon, then the value; the pane text must equal the tag up
        // to the colon, a colon and a space, and that value.
        ASSERT_TRUE(legend && legend->pieces.size() == 2) << type;
        const std::string shown = legend->pieces[1].text;
        ASSERT_EQ(shown.back(), '%') << type;
        const std::string tag = legend->pieces[0].text.substr(0, legend->pieces[0].text.find(':'));
        EXPECT_EQ(PaneText(ID_PANE_INDICATOR), tag + ": " + shown) << type;
    }
}

// The MACD figure is the one the pane draws and its legend shows first: the
// MACD line with the line calculation (1), the histogram with any other.
TEST_F(FrameTest, TheIndicatorPaneShowsTheMacdFigureThePaneDraws) {
    // Same set-up as the test above, with the one MACD pane kept across both calculations.
    const std::shared_ptr<CChart> chart = m_app->GetDocument()->GetActiveChart();
    ASSERT_TRUE(chart);
    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    const int count = series->GetBarCount();
    ASSERT_GT(count, 30);
    auto added = std::make_unique<PaneIndicator>();
    added->type = 8;
    ASSERT_TRUE(chart->AddPane(std::move(added)));
    const PaneIndicator& entry = *chart->GetPane(chart->GetActivePane())->GetIndicator(0);
    const auto chartId = static_cast<std::uint32_t>(chart->GetChartId());
    for (const int calculation : {1, 0}) {
        // Switches the indicator's calculation setting; the pane text must follow it without the
        // pane being rebuilt.
        series->IndicatorInt(chartId, 8, entry.pane, entry.position, false, 4, calculation);
        render::SeriesLegendSource source(*series, chartId, entry, count - 2, count - 2);
        const std::optional<render::LegendEntry> legend = render::BuildLegendEntry(
            8, render::LegendEntryFacts{chart->GetTimeFrameMode(), chart->GetPriceDecimals()}, source);
        ASSERT_TRUE(legend && legend->pieces.size() == 6) << calculation;
        // Picks the figure the pane draws for this calculation and the other one; if both are
        // equal the expectation below could pass for the wrong reason.
        const double drawn = series->IndicatorValue(chartId, calculation == 1 ? 48 : 49, entry.pane,
                                                    entry.position, count - 2);
        const double other = series->IndicatorValue(chartId, calculation == 1 ? 49 : 48, entry.pane,
                                                    entry.position, count - 2);
        ASSERT_NE(drawn, other) << "the two figures must differ for the test to tell them apart";
        // The legend's fifth piece is the figure the pane draws, so the pane must show that piece
        // rather than the other one.
        EXPECT_EQ(PaneText(ID_PANE_INDICATOR), "MACD: " + legend->pieces[4].text) << calculation;
    }
}

// The COT figure is the net commercial position of the report dated the day
// under the cursor, in the report set the indicator reads; days without a
// report show nothing.
TEST_F(FrameTest, TheIndicatorPaneShowsTheCotReportOfTheDayUnderTheCursor) {
    const std::shared_ptr<CChart> chart = m_app->GetDocument()->GetActiveChart();
    ASSERT_TRUE(chart);
    // COT reports are dated by day, so the chart must be in daily mode or longer for a bar to
    // match a single report.
    ASSERT_GE(chart->GetTimeFrameMode(), CChart::kDailyMode);
    auto added = std::make_unique<PaneIndicator>();
    added->type = 28;
    ASSERT_TRUE(chart->AddPane(std::move(added)));
    const PaneIndicator& entry = *chart->GetPane(chart->GetActivePane())->GetIndicator(0);
    QWidget& view = *Frame().GetChartView();
    const QPoint middle(view.width() / 2, view.height() / 2);
    // Moves the real cursor to the view's centre; the assertion stops the test where the platform
    // cannot place the cursor.
    QCursor::setPos(view.mapToGlobal(middle));
    ASSERT_EQ(view.mapFromGlobal(QCursor::pos()), middle);
    // The date of the bar under the cursor; the report below is keyed to it.
    const plat::OleDate day = chart->XToBar(middle.x());
    ASSERT_EQ(PaneText(ID_PANE_INDICATOR), "") << "no report of the day";

    DataRecCOT report;
    // Packs the date as year * 10000 + month * 100 + day, the form the report's date field is
    // compared in.
    report.date = day.GetYear() * 10000 + day.GetMonth() * 100 + day.GetDay();
    report.futures.commercialLong = 5200;
    report.futures.commercialShort = 7450;
    report.futuresAndOptions.commercialLong = 9100;
    report.futuresAndOptions.commercialShort = 4000;
    // A report dated one less with a different long figure, so that a lookup matching a nearby
    // date instead of the exact one would show a different number.
    DataRecCOT dayBefore = report;
    dayBefore.date -= 1;
    dayBefore.futures.commercialLong = 1;
    const std::shared_ptr<TRAPI::BaseData> set =
        m_app->GetTradingApi()->FindSymbolData(chart->GetSymbol(), true);
    ASSERT_TRUE(set->AddCotRecord(dayBefore));
    ASSERT_TRUE(set->AddCotRecord(report));
    // Futures only: 5200 long minus 7450 short gives -2250.
    EXPECT_EQ(PaneText(ID_PANE_INDICATOR), "COT: -2250");

    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    // Sets the indicator to read the futures-and-options set: 9100 long minus 4000 short gives
    // 5100.
    series->IndicatorInt(static_cast<std::uint32_t>(chart->GetChartId()), 28, entry.pane, entry.position,
                         false, 1, 1);
    EXPECT_EQ(PaneText(ID_PANE_INDICATOR), "COT: 5100") << "with options";
}

TEST_F(FrameTest, F6StepsThroughTheFourLayoutsAndAltF6TogglesTheNormalOne) {
    // From layout 0, four steps run through 1, 2 and 3 and wrap back to 0.
    const std::vector<int> afterF6{1, 2, 3, 0};
    for (const int expected : afterF6) {
        Frame().OnCommand(ID_NEXT_LAYOUT);
        EXPECT_EQ(Frame().GetLayoutMode(), expected);
    }
    // One more step gives layout 1; the toggle then goes to 0 and a second toggle returns to the
    // layout it left, 1.
    Frame().OnCommand(ID_NEXT_LAYOUT);
    Frame().OnCommand(ID_TOGGLE_NORMAL_LAYOUT);
    EXPECT_EQ(Frame().GetLayoutMode(), 0);
    Frame().OnCommand(ID_TOGGLE_NORMAL_LAYOUT);
    EXPECT_EQ(Frame().GetLayoutMode(), 1);
    // Toggling again gives 0, and stepping back from 0 wraps to 3.
    Frame().OnCommand(ID_TOGGLE_NORMAL_LAYOUT);
    Frame().OnCommand(ID_PREVIOUS_LAYOUT);
    EXPECT_EQ(Frame().GetLayoutMode(), 3) << "only the bottom window";
    // In layout 3 the row splitter gives the charts' row no height.
    EXPECT_EQ(Frame().RowSplitter().sizes().front(), 0);
    Frame().OnCommand(ID_PREVIOUS_LAYOUT);
    EXPECT_EQ(Frame().GetLayoutMode(), 2);
    EXPECT_EQ(Frame().ColumnSplitter().sizes().back(), 0) << "column 0 only";
    // The view-only toggle also remembers the layout it left: 2 goes to 1 and back to 2.
    Frame().OnCommand(ID_TOGGLE_VIEW_ONLY_LAYOUT);
    EXPECT_EQ(Frame().GetLayoutMode(), 1);
    Frame().OnCommand(ID_TOGGLE_VIEW_ONLY_LAYOUT);
    EXPECT_EQ(Frame().GetLayoutMode(), 2);
}

TEST_F(FrameTest, TheControlPanelMovesLeftKeepingItsWidthAndStaysThere) {
    // Taken before the move, so the panel's width can be compared after the splitter is rebuilt
    // with the panel in column 0.
    const int panelWidth = Frame().GetControlPanelView()->width();
    Command(ID_VIEW_CONTROL_PANEL_LEFT);
    // The move finishes through posted messages, so they are run before anything is checked.
    RunPosted();
    EXPECT_TRUE(Frame().IsControlPanelLeft());
    EXPECT_EQ(Frame().ColumnSplitter().widget(0), Frame().GetControlPanelView());
    // Allows 2 pixels for the splitter's rounding when it is given the old width.
    EXPECT_NEAR(Frame().ColumnSplitter().sizes().front(), panelWidth, 2);
    EXPECT_TRUE(foundation::Setting<bool>("CTL_PANEL_LEFT_SIDE", false).Read());
    Frame().UpdateCommandUi();
    EXPECT_TRUE(Frame().FindMenuCommand(ID_VIEW_CONTROL_PANEL_LEFT)->isChecked());
}

TEST_F(FrameTest, TheWebChartButtonTogglesBackToTheSameChartViewWithItsPicture) {
    // Kept to prove that the second toggle brings back the same chart view object, not a new one.
    QWidget* chartView = Frame().GetMainView();
    QAction* button = Frame().Toolbar(3).FindButton(ID_TOGGLE_WEB_CHART);
    ASSERT_NE(button, nullptr);
    button->trigger();
    ASSERT_NE(dynamic_cast<BrowserView*>(Frame().GetMainView()), nullptr);
    // The button's image index changes with the view shown and returns to the other index after
    // the second toggle.
    EXPECT_EQ(Frame().Toolbar(3).ButtonImage(ID_TOGGLE_WEB_CHART), 65);
    EXPECT_EQ(Frame().GetWebView()->Url(), KOVDoc::GetDefaultWebUrl())
        << "no pending address: the default one";
    button->trigger();
    EXPECT_EQ(Frame().GetMainView(), chartView);
    EXPECT_EQ(Frame().Toolbar(3).ButtonImage(ID_TOGGLE_WEB_CHART), 66);
}

TEST_F(FrameTest, ToggleAutoPilotExchangesTheBottomWindowKeepingOneAutoPilotWindow) {
    // The account window is the bottom window at start.
    QWidget* account = Frame().GetBottomWindow();
    ASSERT_NE(dynamic_cast<AccountFrame*>(account), nullptr);
    QWidget* autoPilot = nullptr;
    // Three rounds show that each toggle reuses the one Auto Pilot window made on the first round,
    // rather than creating another.
    for (int round = 0; round < 3; ++round) {
        Post(RWM_TOGGLE_AP);
        ASSERT_NE(dynamic_cast<Auto_Pilot_Frame*>(Frame().GetBottomWindow()), nullptr);
        if (!autoPilot) {
            autoPilot = Frame().GetBottomWindow();
        }
        EXPECT_EQ(Frame().GetBottomWindow(), autoPilot);
        Post(RWM_TOGGLE_AP);
        EXPECT_EQ(Frame().GetBottomWindow(), account);
    }
}

TEST_F(FrameTest, TheBarsFirstButtonSwapsTheWindowsAndTheAutoPilotWindowShowsTheActiveChart) {
    auto* account = dynamic_cast<AccountFrame*>(Frame().GetBottomWindow());
    ASSERT_NE(account, nullptr);
    // The account bar's Auto Pilot button sends its command; the swap is posted, so the queue is
    // run before checking.
    account->GetControlBar()->SendCommand(IDC_ACCT_AUTOPILOT);
    RunPosted();
    auto* autoPilot = dynamic_cast<Auto_Pilot_Frame*>(Frame().GetBottomWindow());
    ASSERT_NE(autoPilot, nullptr);
    // Both checks together require the results to show the active chart and that chart to exist.
    EXPECT_EQ(autoPilot->GetResults()->GetChart(), m_app->GetDocument()->GetActiveChart());
    EXPECT_NE(autoPilot->GetResults()->GetChart(), nullptr);
    autoPilot->GetAccountBar()->SendCommand(IDC_ACCT_AUTOPILOT);
    RunPosted();
    EXPECT_EQ(Frame().GetBottomWindow(), account);
}

TEST_F(FrameTest, TheQuestionsAndSettingsCommandsWriteTheirKeys) {
    Frame().UpdateCommandUi();
    // With nothing stored, closed orders start hidden; the command then writes 1 to the key.
    EXPECT_TRUE(Frame().FindMenuCommand(ID_HIDE_CLOSED_ORDERS)->isChecked()) << "no stored value: hidden";
    Command(ID_HIDE_CLOSED_ORDERS);
    EXPECT_EQ(foundation::Setting<std::int32_t>("DRAW_CLOSED_ORDERS", 0).Read(), 1);

    // Seeds both question keys with non-default values so the reset is seen to write them.
    WriteStringSetting("DELETE_CHART", "1");
    foundation::Setting<bool>("SHOW_AGAIN_HOWTOS", true).Write(false);
    Command(ID_RESET_QUESTIONS);
    std::string deleteChart;
    ReadStringSetting("DELETE_CHART", deleteChart);
    EXPECT_EQ(deleteChart, "0");
    EXPECT_TRUE(foundation::Setting<bool>("SHOW_AGAIN_HOWTOS", false).Read());

    // Each answer is queued for the next message box, in order.
    m_services.Prompter().Answer(IDNO);
    Command(ID_DYNAMIC_INDICATOR_UPDATES);
    // The default given to Read is 9, so reading 0 proves that the No answer wrote the key.
    EXPECT_EQ(foundation::Setting<std::int32_t>("VAL_DYNAMIC_INDICATOR_UPDATES", 9).Read(), 0)
        << "No writes 0";
    m_services.Prompter().Answer(IDYES);
    Command(ID_DYNAMIC_INDICATOR_UPDATES);
    EXPECT_EQ(foundation::Setting<std::int32_t>("VAL_DYNAMIC_INDICATOR_UPDATES", 9).Read(), 1);
    // Turning the updates off asks nothing and uses no queued answer, which the two captions below
    // confirm.
    Command(ID_DYNAMIC_INDICATOR_UPDATES);
    EXPECT_EQ(foundation::Setting<std::int32_t>("VAL_DYNAMIC_INDICATOR_UPDATES", 9).Read(), 0);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Performance Warning", "Performance Warning"}))
        << "turning it off asks nothing";

    m_services.Prompter().Answer(IDNO);
    // A No keeps DRAW_CLOSED_ORDERS at the 1 written above; only a Yes resets it to 0.
    Command(ID_REVERT_FACTORY_SETTINGS);
    EXPECT_EQ(foundation::Setting<std::int32_t>("DRAW_CLOSED_ORDERS", 0).Read(), 1)
        << "No keeps the settings";
    m_services.Prompter().Answer(IDYES);
    Command(ID_REVERT_FACTORY_SETTINGS);
    EXPECT_EQ(foundation::Setting<std::int32_t>("DRAW_CLOSED_ORDERS", 0).Read(), 0);
}

TEST_F(FrameTest, HelpAndWebCommandsOpenTheirAddressesWithEncodedParameters) {
    // Four addresses in order: the manual index, page 164, page 170, and the problem report.
    Command(ID_HELP_INDEX);
    Frame().OnHelpPage(164);
    Frame().OnHelpPage(170);
    Command(ID_REPORT_PROBLEM);
    const std::vector<std::string>& urls = m_services.UrlOpener().Urls();
    ASSERT_EQ(urls.size(), 4u);
    EXPECT_EQ(urls[0], "https://www.talvosoftware.com/live/manual/");
    EXPECT_EQ(urls[1],
              "https://www.talvosoftware.com/live/manual/advanced_indicators/percentb-bollinger_width.htm");
    // Help page 170 opens the same address as the manual index.
    EXPECT_EQ(urls[2], urls[0]);
    // Only the prefix is compared, since the version parameter comes from the build.
    EXPECT_EQ(urls[3].rfind("https://help.talvosoftware.com/report_bug.cgi?key=demo&pid=405&version=", 0), 0u)
        << urls[3];
    // Help ids 163 and 164 share one manual page.
    EXPECT_EQ(MainFrame::HelpPagePath(163), MainFrame::HelpPagePath(164));
}

// Where no web browser can be started, the program's own opener fails and
// the help commands say so in a window that gives the address.
TEST_F(FrameTest, HelpWithoutAWebBrowserSaysSoAndGivesTheAddress) {
    // PATH is pointed at an empty directory and BROWSER removed, so no browser can be found for
    // the real opener to start.
    const testing_support::TempDir nothingToRun;
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const char* browser = std::getenv("BROWSER");
    const std::string browserValue = browser ? browser : "";
    setenv("PATH", nothingToRun.Path().c_str(), 1);
    unsetenv("BROWSER");
    plat::QtUrlOpener opener;
    // Binding an empty set returns the set that was bound, the fixture's fakes; they are copied,
    // only the URL opener is replaced with the real one, and the copy is bound.
    plat::ServiceSet services = plat::Services::Bind({});
    const plat::ServiceSet fakes = services;
    services.urlOpener = &opener;
    plat::Services::Bind(services);

    // One OK for each of the two failure boxes the commands show.
    m_services.Prompter().Answer(IDOK);
    m_services.Prompter().Answer(IDOK);
    Command(ID_HELP_INDEX);
    Command(ID_REPORT_PROBLEM);

    // The fakes and the environment are put back before any assertion, so a failing check cannot
    // leave the real opener bound or PATH empty for later tests.
    plat::Services::Bind(fakes);
    setenv("PATH", path.c_str(), 1);
    if (browser) {
        setenv("BROWSER", browserValue.c_str(), 1);
    }
    const auto& prompts = m_services.Prompter().Prompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].caption, "Web Browser");
    EXPECT_NE(prompts[0].text.find("the online manual"), std::string::npos) << prompts[0].text;
    EXPECT_NE(prompts[0].text.find("\n\nhttps://www.talvosoftware.com/live/manual/"), std::string::npos)
        << prompts[0].text;
    EXPECT_NE(
        prompts[1].text.find("\n\nhttps://help.talvosoftware.com/report_bug.cgi?key=demo&pid=405&version="),
        std::string::npos)
        << prompts[1].text;
}

TEST_F(FrameTest, AQuestionsHelpButtonOpensItsManualPage) {
    // A help id makes the message box show a help button that opens that id's manual page.
    MessageBoxOptions options;
    options.helpId = 164;
    // Runs when the box is shown modally: presses Help, which opens a page and leaves the box
    // open, then No.
    gui_testing::ModalDriver<QDialog> driver([](QDialog& dialog) {
        auto& box = dynamic_cast<plat::Dialog&>(dialog);
        gui_testing::Click(box.Item<QPushButton>(IDC_MSGBOX_HELP));
        gui_testing::Click(box.Item<QPushButton>(IDNO));
    });
    // Only the low 16 bits are compared with the button id.
    EXPECT_EQ(MessageBoxDontAsk(nullptr, "Delete all charts?", "Delete Chart",
                                MB_YESNO | MB_ICONQUESTION | MB_HELP, &options) &
                  0xFFFF,
              IDNO);
    const std::vector<std::string>& urls = m_services.UrlOpener().Urls();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], "https://www.talvosoftware.com/live/manual/" + MainFrame::HelpPagePath(164));
}

TEST_F(FrameTest, TheSymbolBoxOpensATrimmedSymbolAndEmptiesItself) {
    auto* box = Frame().findChild<QLineEdit*>(QString::number(IDC_SYMBOL_EDIT));
    ASSERT_NE(box, nullptr);
    // Blank text is trimmed to nothing, so the open command must leave the chart count at 1.
    box->setText(QStringLiteral("   "));
    Frame().OnCommand(ID_OPEN_SYMBOL);
    EXPECT_EQ(m_app->GetDocument()->GetChartCount(), 1u) << "an empty box does nothing";
    box->setText(QStringLiteral("  GBPUSD  "));
    // Return in the box opens the symbol as the command does; the spaces are trimmed before the
    // chart is named.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(m_app->GetDocument()->GetChartCount(), 2u);
    EXPECT_TRUE(m_app->GetDocument()->FindChartByName("GBPUSD"));
    EXPECT_TRUE(box->text().isEmpty());
}

TEST_F(FrameTest, ReplayButtonsFollowTheReplayStateAndTheSimulatorBroker) {
    Frame().UpdateCommandUi();
    // Autofollow is expected to be absent from toolbar 0, so the pointer is not null-checked.
    QAction* autofollow = Frame().Toolbar(0).FindButton(ID_AUTOFOLLOW);
    QAction* placeOrder = Frame().Toolbar(1).FindButton(ID_TOOL_PLACE_ORDER);
    QAction* pointer = Frame().Toolbar(0).FindButton(ID_TOOL_FIRST);
    ASSERT_NE(placeOrder, nullptr);
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(placeOrder->isEnabled()) << "autofollow enables the order tool";
    EXPECT_TRUE(pointer->isChecked());
    EXPECT_EQ(autofollow, nullptr) << "no default toolbar carries Autofollow";
    // Replaces toolbar 0's buttons so the replay buttons can be checked; with no replay running,
    // play-to-date and stop are disabled.
    Frame().Toolbar(0).SetCommands({ID_AUTOFOLLOW, ID_PLAY_TO_DATE, ID_PLAY_STOP});
    Frame().UpdateCommandUi();
    EXPECT_TRUE(Frame().Toolbar(0).FindButton(ID_AUTOFOLLOW)->isEnabled());
    EXPECT_TRUE(Frame().Toolbar(0).FindButton(ID_AUTOFOLLOW)->isChecked());
    EXPECT_FALSE(Frame().Toolbar(0).FindButton(ID_PLAY_TO_DATE)->isEnabled());
    EXPECT_FALSE(Frame().Toolbar(0).FindButton(ID_PLAY_STOP)->isEnabled());
}

TEST_F(FrameTest, ATimeFrameButtonChangesTheActiveChartThroughTheChartCommands) {
    const std::shared_ptr<CChart> chart = m_app->GetDocument()->GetActiveChart();
    ASSERT_TRUE(chart);
    // A time-frame command id is ID_TIME_FRAME_FIRST plus the chart's mode number.
    const int weekly = ID_TIME_FRAME_FIRST + CChart::kWeeklyMode;
    const int monthly = ID_TIME_FRAME_FIRST + CChart::kMonthlyMode;
    // Picks whichever of weekly and monthly the chart is not in, so the trigger has a change to
    // make and the button starts unchecked.
    const int target = chart->GetTimeFrameMode() == CChart::kWeeklyMode ? monthly : weekly;
    Frame().Toolbar(0).SetCommands({weekly, monthly});
    Frame().UpdateCommandUi();
    QAction* button = Frame().Toolbar(0).FindButton(target);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(button->isChecked());
    button->trigger();
    // The command id minus ID_TIME_FRAME_FIRST gives back the mode the chart must now be in.
    EXPECT_EQ(chart->GetTimeFrameMode(), target - ID_TIME_FRAME_FIRST);
    Frame().UpdateCommandUi();
    EXPECT_TRUE(button->isChecked());
}

TEST_F(FrameTest, LoggedOffNoticesShowOnceOrEveryTimeAsTheirCodeSays) {
    // Three OKs for the three boxes expected out of five posted logon answers.
    for (int box = 0; box < 3; ++box) {
        m_services.Prompter().Answer(IDOK);
    }
    // Each code 98 shows its box every time; of the one 96 and the two 95s, only one box appears
    // in all.
    Post(RWM_QMD_RESPOND_LOGON, 98);
    Post(RWM_QMD_RESPOND_LOGON, 98);
    Post(RWM_QMD_RESPOND_LOGON, 96);
    Post(RWM_QMD_RESPOND_LOGON, 95);
    Post(RWM_QMD_RESPOND_LOGON, 95);
    EXPECT_EQ(Captions(),
              (std::vector<std::string>{"Bad Credentials", "Bad Credentials", "Duplicate Login Prohibited"}));
}

TEST_F(FrameTest, SymbolErrorsNameTheChartOrTheSymbolTheyAreAbout) {
    // The two invalid-symbol boxes ask whether to search; No skips the lookup dialog. The OK
    // answers the request-failed box.
    m_services.Prompter().Answer(IDNO);  // no search for the invalid symbols
    m_services.Prompter().Answer(IDNO);
    m_services.Prompter().Answer(IDOK);
    // Chart id 77 belongs to no chart, so the box names the chart as unknown.
    Post(RWM_SYMBOL_ERROR, foundation::SymbolErrorWParam(404, 77));
    // With the symbol marker in place of a chart id, the symbol's name comes from the message's
    // text payload.
    Post(RWM_SYMBOL_ERROR, foundation::SymbolErrorWParam(404, foundation::kSymbolErrorOfSymbol), 0,
         plat::Payload::Of(foundation::MessageText{"QQQX"}));
    // Error code 7 shows the request-failed box, which quotes the code.
    Post(RWM_SYMBOL_ERROR, foundation::SymbolErrorWParam(7, 78));
    const auto& prompts = m_services.Prompter().Prompts();
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_NE(prompts[0].text.find("(Unknown)"), std::string::npos);
    EXPECT_EQ(prompts[0].caption, "Invalid Symbol");
    EXPECT_NE(prompts[1].text.find("QQQX"), std::string::npos) << "a history failure names its symbol";
    EXPECT_EQ(prompts[2].caption, "Request Failed");
    EXPECT_NE(prompts[2].text.find("Errorcode\n7 to"), std::string::npos);
    EXPECT_EQ(m_app->GetDocument()->GetChartCount(), 1u) << "no chart of those ids to delete";
}

TEST_F(FrameTest, AnInvalidSymbolIsLookedUpAndTheChosenSymbolsOpen) {
    // Yes to the search question, which opens the lookup dialog.
    m_services.Prompter().Answer(IDYES);
    const std::size_t charts = m_app->GetDocument()->GetChartCount();
    std::string initialText;
    // Runs while the lookup dialog is modal: records its starting text, posts a one-line lookup
    // reply to the main window, waits until the result appears, selects it and confirms.
    auto driver = gui_testing::ModalDriver<QDialog>([&](QDialog& shown) {
        auto& lookup = dynamic_cast<DLG_Lookup_Keyword&>(shown);
        initialText = lookup.GetDlgItemText(IDC_LOOKUP_TEXT);
        // The data service's answer, as the trading interface hands it to the main
        // window (the stand-in service knows no lookups).
        QMDReply reply;
        reply.SetKind(static_cast<std::int32_t>(QMDRequestKind::LOOKUP));
        reply.SetInt32At(QMDReply::kLookupCountOffset, 1);
        reply.SetTextAt(QMDReply::kLookupLinesOffset, QMDReply::kLookupLineWidth,
                        "EURUSD EURO VS US DOLLAR (N");
        plat::MessageBus::Instance().Post(
            Frame().GetSafeHwnd(),
            plat::Message{RWM_QMD_RESPOND_SYMBOLLOOKUP, 0, 0, plat::Payload::Of(reply)});
        auto& results = lookup.Item<QTreeWidget>(IDC_LOOKUP_RESULTS);
        // Within polls until the condition holds, since the reply reaches the dialog through the
        // posted queue.
        EXPECT_TRUE(Within([&] { return results.topLevelItemCount() == 1 && results.isVisible(); }));
        results.topLevelItem(0)->setSelected(true);
        gui_testing::Click(lookup.Item<QAbstractButton>(IDC_LOOKUP_OK));
    });
    Post(RWM_SYMBOL_ERROR, foundation::SymbolErrorWParam(404, foundation::kSymbolErrorOfSymbol), 0,
         plat::Payload::Of(foundation::MessageText{"EURUSX"}));
    EXPECT_EQ(initialText, "EURUSX");
    ASSERT_EQ(Captions(), std::vector<std::string>{"Invalid Symbol"});
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text,
              "The requested symbol appears to be invalid.\n\nWould you like to do a search on this symbol "
              "EURUSX.\n\n");
    EXPECT_EQ(m_app->GetDocument()->GetChartCount(), charts + 1);
    // The document's handle to the lookup window is cleared once the dialog closes.
    EXPECT_EQ(m_app->GetDocument()->LookupWindow, HWND{});
}

TEST_F(FrameTest, TheDialogCommandsRunTheirDialogs) {
    struct Case {
        int command;
        const char* caption;
    };
    // Each dialog is recorded and cancelled; only the caption and a few controls are checked.
    for (const Case c :
         {Case{ID_SYMBOL_CHOOSER_MENU, "Symbol Chooser"}, Case{ID_SYMBOL_CHOOSER, "Symbol Chooser"},
          Case{ID_SOUND_EVENTS, "Sound Events"}, Case{ID_MANAGE_CACHE, "Manage Cache"}}) {
        std::string shownCaption;
        auto driver = gui_testing::ModalDriver<QDialog>([&](QDialog& shown) {
            shownCaption = shown.windowTitle().toStdString();
            // The chooser and the cache manager work on the session's forex back-end.
            if (const auto* chooser = dynamic_cast<DLG_CommodityChooser*>(&shown)) {
                EXPECT_TRUE(chooser->IsForexMode()) << c.command;
            }
            if (auto* cache = dynamic_cast<DLG_CacheManage*>(&shown)) {
                EXPECT_TRUE(cache->GetDlgItem(IDC_CACHE_HISTORY_SIZE)->isVisible());
            }
            shown.reject();
        });
        // The symbol chooser command is in no menu, so Command would fail to find it.
        if (c.command == ID_SYMBOL_CHOOSER) {
            Frame().OnCommand(c.command);  // the control panel's button, in no menu
        } else {
            Command(c.command);
        }
        EXPECT_EQ(shownCaption, c.caption) << c.command;
    }

    // The chosen zone becomes the account tables' display zone.
    auto driver = gui_testing::ModalDriver<QDialog>([&](QDialog& shown) {
        // Picks the Tokyo entry by its exact text and confirms; the trading interface must then
        // report that zone's name.
        auto& picker = dynamic_cast<plat::Dialog&>(shown);
        plat::ComboBoxControl& zones = picker.Combo(IDC_TIME_ZONE);
        zones.SetCurSel(zones.FindStringExact(-1, "(UTC+09:00) Tokyo Standard Time (Tokyo)"));
        gui_testing::Click(picker.Item<QAbstractButton>(IDOK));
    });
    Command(ID_MANAGE_TIME_ZONE);
    EXPECT_EQ(m_app->GetTradingApi()->GetDisplayTimeZone(), "Tokyo Standard Time");
}

TEST_F(FrameTest, ClosingAsksToSaveTheModifiedWorkspaceAndCancelKeepsTheWindow) {
    // A modified workspace makes closing ask to save.
    m_app->GetDocument()->SetModifiedFlag(true);
    // Cancel keeps the window: close returns false and the window stays visible.
    m_services.Prompter().Answer(IDCANCEL);
    EXPECT_FALSE(Frame().close());
    EXPECT_TRUE(Frame().isVisible());
    // No closes without saving; both boxes carry the caption checked below.
    m_services.Prompter().Answer(IDNO);
    EXPECT_TRUE(Frame().close());
    EXPECT_EQ(Captions(), (std::vector<std::string>{"KOV", "KOV"}));
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text, "Save changes to Untitled Book?");
}

// The available part of the screen the window is on.
QRect AvailableArea(const QWidget& window) {
    // The screen's geometry without the parts the desktop reserves for panels and docks.
    return window.screen()->availableGeometry();
}

TEST_F(FrameTest, TheWindowOpensWithinTheScreenAndNoBarHoldsItWiderThanTheScreen) {
    const QRect available = AvailableArea(Frame());
    // Checked on whatever screen runs the test, so the expected area is computed, not fixed.
    EXPECT_TRUE(available.contains(Frame().frameGeometry()))
        << "on " << available.width() << " x " << available.height();
    EXPECT_LE(Frame().minimumSizeHint().width(), available.width());
    EXPECT_LE(Frame().minimumSizeHint().height(), available.height());
    // The Auto Pilot window's bar is as wide as the account window's.
    Frame().ViewAutoPilot();
    QTest::qWait(20);
    EXPECT_LE(Frame().minimumSizeHint().width(), available.width());
}

TEST_F(FrameTest, AWindowMadeTallerGivesTheHeightToTheChartsAndTheBottomWindowKeepsItsOwn) {
    // Lets the start-up layout settle so the sizes taken next are final.
    QTest::qWait(20);
    const QList<int> before = Frame().RowSplitter().sizes();
    const QList<int> columnsBefore = Frame().ColumnSplitter().sizes();
    Frame().resize(Frame().width() + 150, Frame().height() + 200);
    // The splitters resize after the window does, so the test waits until the row sizes change.
    ASSERT_TRUE(Within([&] { return Frame().RowSplitter().sizes() != before; }));
    const QList<int> after = Frame().RowSplitter().sizes();
    // For example a charts row of 500 becomes 700, and the bottom window's row is unchanged.
    EXPECT_EQ(after[0], before[0] + 200) << "the charts take it all";
    EXPECT_EQ(after[1], before[1]) << "the bottom window keeps its height";
    const QList<int> columnsAfter = Frame().ColumnSplitter().sizes();
    // The control panel sits in column 0 when on the left and in column 1 otherwise.
    const int panel = Frame().IsControlPanelLeft() ? 0 : 1;
    EXPECT_EQ(columnsAfter[panel], columnsBefore[panel]) << "the control panel keeps its width";
}

TEST_F(FrameTest, TheWindowsPlaceIsRememberedAcrossARestart) {
    const QRect available = AvailableArea(Frame());
    // An inset of 30 and 20 pixels keeps the place inside the area, so fitting it on restart
    // changes nothing.
    const QRect place(available.left() + 30, available.top() + 20, available.width() - 60,
                      available.height() - 40);
    Frame().setGeometry(place);
    // Clears the flag so the close asks nothing; closing stores the place, and resetting the
    // application ends it before the restart reads it back.
    m_app->GetDocument()->SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
    m_app.reset();

    StartWithChart("KOV_FX.exe");
    EXPECT_EQ(Frame().geometry(), place);
}

TEST_F(FrameTest, APlaceRememberedOnALargerScreenOpensWithinThisOne) {
    m_app->GetDocument()->SetModifiedFlag(false);
    EXPECT_TRUE(Frame().close());
    m_app.reset();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // A place starting 200 pixels past the screen's right edge and 300 pixels wider than the
    // screen, written as the stored placement before the restart.
    const QRect elsewhere(available.right() + 200, available.top() + 100, available.width() + 300, 400);
    ASSERT_TRUE(kPlacementSetting.Write(app::EncodePlacement({elsewhere, false})));

    StartWithChart("KOV_FX.exe");
    const QRect opened = Frame().frameGeometry();
    EXPECT_TRUE(available.contains(opened))
        << opened.x() << "," << opened.y() << " " << opened.width() << " x " << opened.height() << " on "
        << available.width() << " x " << available.height();
    // The height of 400 fits the area and is kept, while the position and width are brought within
    // the screen.
    EXPECT_EQ(Frame().geometry().height(), 400) << "fits as it is";
}

}  // namespace
