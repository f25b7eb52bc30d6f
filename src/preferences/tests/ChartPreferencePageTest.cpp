/*
 * Tests the chart preference page against a live daily EURUSD chart. Each test acts on a control
 * the way the user or the window does, then checks what reached the chart's preferences, custom
 * tabs, layer caches and view, or what the page shows after LoadFromChart. Notifications go
 * through the page's Sequence, so writes follow the same path as real clicks and selections; typed
 * text is written without a separate notification. HeikinAshiBoxTest makes the series auto-traded
 * to exercise the prompt, and FuturesChartPageTest rebuilds the fixture on a futures connection to
 * check the forex-only controls.
 */
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "foundation/UpdateHints.h"
#include "marketdata/DrawnData.h"
#include "platform/Archive.h"
#include "platform/gui/ComboBoxControl.h"
#include "preferences/ChartPreferencePage.h"
#include "preferences/HeikinAshiSwitch.h"
#include "preferences/tests/ChartPageFixture.h"
#include "ui/ColorPicker.h"
#include "ui/FontPicker.h"
#include "ui/LinePicker.h"

namespace chart_page {
namespace {

using Prefs = chart::ChartPreferences;
using chart_page_test::kDaily;

class ChartPreferencePageTest : public chart_page_test::PageFixture {
protected:
    // The chart is opened and made active before the page is built and loaded. The view, hint and
    // refresh records are cleared afterwards, so each test sees only what its own acts cause.
    explicit ChartPreferencePageTest(int connType = document_test::kForexConn) : PageFixture(connType) {
        m_chart = OpenActive("EURUSD", static_cast<int>(kDaily));
        Build(MakeChartPage(m_pageServices));
        Page().LoadFromChart();
        m_view.hints.clear();
        m_view.rendered.clear();
        m_frame.refreshes.clear();
    }

    ChartPreferencePage& Page() { return static_cast<ChartPreferencePage&>(*m_page); }
    Prefs& P() { return m_chart->GetPreferences(); }
    // The control's notification as the page's window hands it on.
    void Notify(int id, plat::Notify code) { Page().Sequence().OnNotify(id, code); }
    // Sets the box state first and raises the click after it, so the page reads the new state from
    // the box.
    void Click(int id, UINT state) {
        Page().CheckDlgButton(id, state);
        Notify(id, BN_CLICKED);
    }
    void Pick(int id, int item) {
        Page().Combo(id).SetCurSel(item);
        Notify(id, CBN_SELCHANGE);
    }
    // The whole preference block serialized at the current file version, so any write made during
    // a load shows up as a byte difference.
    std::string PrefsBytes() {
        plat::ArchiveWriter out;
        P().Serialize(out, CChart::kFileVersion);
        return out.Bytes();
    }

    std::shared_ptr<CChart> m_chart;
};

// Each bound control: set it as the user does, raise its notification, then
// the value written into the chart, the display list made stale before the
// redraw, and the redraw.
TEST_F(ChartPreferencePageTest, EachBoundControlWritesItsValueMarksItsListsAndRedraws) {
    // name labels the trace, act changes one control, written checks the chart, and stale names a
    // layer that must be invalidated, where there is one.
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<bool()> written;
        std::optional<ChartLayer> stale;
    };
    // Cases run in order on one chart and values are not reset between them. They cover pens,
    // boxes, daily-only per-mode entries, custom tab flags, font fields and a typed grid. Turning
    // the automatic vertical scale off must also post a rescale hint.
    const Case cases[] = {
        {"ruler colour",
         [this] {
             Page().Item<ColorPickerCB>(1013).SelectColor(0x112233);
             Notify(1013, CBN_SELCHANGE);
         },
         [this] { return P().COLOR_RULER_BG == 0x112233u; }, ChartLayer::VertRuling},
        {"higher bar colour",
         [this] {
             Page().Item<ColorPickerCB>(1014).SelectColor(0x00AA00);
             Notify(1014, CBN_SELCHANGE);
         },
         [this] { return P().COLOR_CHART_TICK_HIGHER == 0x00AA00u; }, ChartLayer::PriceBars},
        {"last-price line colour keeps the pen's style",
         [this] {
             Page().Item<ColorPickerCB>(1366).SelectColor(0x0000FF);
             Notify(1366, CBN_SELCHANGE);
         },
         [this] {
             // PS_DOT is the line's style before the change; only the colour may move.
             return P().PEN_CHART_LAST_LINE.lopnColor == 0x0000FFu &&
                    P().PEN_CHART_LAST_LINE.lopnStyle == PS_DOT;
         },
         std::nullopt},
        {"line style goes to the last-price and cursor lines",
         [this] {
             Page().Item<LineStyleCombo>(1367).SelectStyle(PS_DASH);
             Notify(1367, CBN_SELCHANGE);
         },
         [this] {
             // The style goes to both pens, while the cursor line keeps its colour.
             return P().PEN_CHART_LAST_LINE.lopnStyle == PS_DASH &&
                    P().PEN_CHART_CURSOR_LINE.lopnStyle == PS_DASH &&
                    P().PEN_CHART_CURSOR_LINE.lopnColor == 0xED9564u;
         },
         std::nullopt},
        {"line style leaves each line's widths",
         [this] {
             // A cursor width unlike the last-price line's 2 shows that a style change copies no
             // width from one pen to the other.
             P().PEN_CHART_CURSOR_LINE.lopnWidth = POINT{3, 3};
             Page().Item<LineStyleCombo>(1367).SelectStyle(PS_DASHDOT);
             Notify(1367, CBN_SELCHANGE);
         },
         [this] {
             return P().PEN_CHART_LAST_LINE.lopnStyle == PS_DASHDOT &&
                    P().PEN_CHART_CURSOR_LINE.lopnStyle == PS_DASHDOT &&
                    P().PEN_CHART_CURSOR_LINE.lopnWidth.x == 3 &&
                    P().PEN_CHART_CURSOR_LINE.lopnWidth.y == 3 && P().PEN_CHART_LAST_LINE.lopnWidth.x == 2;
         },
         std::nullopt},
        {"line width goes to both widths of both lines",
         [this] {
             Page().Item<LineThickCombo>(1368).SelectWidth(4);
             Notify(1368, CBN_SELCHANGE);
         },
         [this] {
             // A width sets both the x and y of the last-price pen and also reaches the cursor
             // pen.
             return P().PEN_CHART_LAST_LINE.lopnWidth.x == 4 && P().PEN_CHART_LAST_LINE.lopnWidth.y == 4 &&
                    P().PEN_CHART_CURSOR_LINE.lopnWidth.x == 4;
         },
         std::nullopt},
        {"bar text off", [this] { Click(1543, BST_UNCHECKED); },
         [this] { return !P().BOOL_CHART_SHOW_BAR_TEXT; }, std::nullopt},
        {"a box writes its new state, not the stored value's negation", [this] { Click(1533, BST_CHECKED); },
         [this] { return P().BOOL_CHART_SHOW_SPLITS; }, std::nullopt},
        {"all candles filled", [this] { Click(1847, BST_CHECKED); },
         [this] { return P().BOOL_CHART_FILL_CANDLES; }, ChartLayer::PriceBars},
        {"automatic vertical scale off", [this] { Click(1136, BST_UNCHECKED); },
         [this] { return !P().BOOL_CHART_SCALE_AUTO && !m_view.ValuesOf(kHintRescale).empty(); },
         ChartLayer::VOL},
        {"logarithmic scale of the time frame", [this] { Pick(1024, 1); },
         [this] { return P().BOOL_CHART_SCALE_LOG[kDaily] && !P().BOOL_CHART_SCALE_LOG[0]; },
         ChartLayer::PriceBars},
        {"bar type None is -1", [this] { Pick(1215, 5); },
         [this] { return P().VAL_CHART_TIC_TYPE[kDaily] == Prefs::kBarsNone; }, ChartLayer::PriceBars},
        {"weekly separator day", [this] { Pick(1378, 3); },
         [this] { return P().VAL_CHART_HORZ_RULING[kDaily] == 3; }, ChartLayer::VertRuling},
        {"proportional width of the time frame", [this] { Click(1462, BST_UNCHECKED); },
         [this] { return !P().BOOL_CHART_PROP_WIDTH[kDaily] && P().BOOL_CHART_PROP_WIDTH[1]; }, std::nullopt},
        {"custom tab 3 hidden", [this] { Click(1390, BST_UNCHECKED); },
         [this] { return !m_chart->IsCustomFrameShown(2) && m_chart->IsCustomFrameShown(1); }, std::nullopt},
        {"on-screen text not bold", [this] { Click(1434, BST_UNCHECKED); },
         [this] { return P().FONT_OVERLAY_HUD.lfWeight == 400; }, std::nullopt},
        {"on-screen text at the bottom", [this] { Pick(1008, 0); },
         [this] { return !P().BOOL_CHART_HUD_POS; }, std::nullopt},
        {"price row: ask", [this] { Pick(1135, 2); }, [this] { return P().VAL_CHART_FXDISP_AS == 2; },
         std::nullopt},
        {"last-price line state 2 (label only)", [this] { Click(1365, BST_INDETERMINATE); },
         [this] { return P().VAL_CHART_SHOW_LAST_LINE == 2; }, std::nullopt},
        {"colour by alternate days", [this] { Click(1515, BST_CHECKED); },
         [this] {
             // Choosing alternate days turns colour-by-close off and swaps which of the two colour
             // controls is visible.
             return !P().BOOL_CHART_BY_CLOSE && !Page().GetDlgItem(1519)->isHidden() &&
                    Page().GetDlgItem(1516)->isHidden();
         },
         ChartLayer::PriceBars},
        {"ruler size from the list, half points kept", [this] { Pick(1029, 2); },
         [this] { return P().FONT_RULER_FG.lfHeight == 85; }, ChartLayer::VertRuling},
        {"ruler face", [this] { Pick(1028, 0); },
         [this] {
             // The face written to the ruler font is whatever face the combo reports at index 0,
             // so no face name is hard-coded.
             return std::string(P().FONT_RULER_FG.lfFaceName) ==
                    Page().Item<CFontPreviewCombo>(1028).GetSelectedFace();
         },
         ChartLayer::VertRuling},
        {"price grid typed", [this] { Page().SetDlgItemText(1322, "2.5"); },
         [this] { return P().VAL_CHART_VERT_RULING[kDaily] == 2.5; }, std::nullopt},
    };
    // Before each case the lists are marked current and the renders cleared, so each invalidation
    // and redraw checked belongs to that case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawLists(*m_chart);
        m_view.rendered.clear();
        c.act();
        EXPECT_TRUE(c.written());
        if (c.stale) {
            EXPECT_FALSE(IsListCurrent(*m_chart, *c.stale));
        }
        EXPECT_TRUE(Rendered(*m_chart));
    }
    // No case touches Heikin-Ashi, so nothing may ask.
    EXPECT_TRUE(Prompter().Prompts().empty());
}

TEST_F(ChartPreferencePageTest, EveryBoundValueGoesIntoTheChartAndComesBack) {
    // The reload lambda reads the chart back into the page after each change.
    ExpectEveryBindingRoundTrips(Page(), [this] { Page().LoadFromChart(); });
}

TEST_F(ChartPreferencePageTest, LoadingShowsTheChartsValuesAndWritesNothing) {
    // Height 85 is expected to show as 8.5 in the size box, the weekly separator at position 2,
    // and custom tab 3 at 90 minutes as 1:30.
    P().FONT_RULER_FG.lfHeight = 85;
    P().VAL_CHART_HORZ_RULING_MODE[kDaily] = Prefs::kGridWeekly;
    P().VAL_CHART_HORZ_RULING[kDaily] = 2;
    m_chart->SetCustomFrameMinutes(3, 90);
    const std::string before = PrefsBytes();
    m_view.rendered.clear();

    // Loading must write nothing, so the byte snapshot taken before it must still match.
    Page().LoadFromChart();

    EXPECT_EQ(PrefsBytes(), before);
    EXPECT_EQ(m_chart->GetCustomFrameMinutes(3), 90);
    EXPECT_TRUE(m_view.rendered.empty()) << "the redraw is held back while the page fills";
    // 66 is the slider position shown for the chart's unchanged width.
    EXPECT_EQ(Page().Item<QAbstractSlider>(1470).value(), 66);
    EXPECT_EQ(Page().GetDlgItemText(1029), "8.5");
    EXPECT_EQ(Page().GetDlgItemText(1158), "10");
    EXPECT_EQ(Page().GetDlgItemText(1322), "5");
    EXPECT_EQ(Page().IsDlgButtonChecked(1321), BST_CHECKED);
    EXPECT_EQ(Page().GetDlgItemText(1386), "1:30");
    EXPECT_EQ(Page().GetDlgItemText(1383), "1");
    EXPECT_EQ(Page().GetDlgItemText(1468), "Settings for Daily Charts");
    // Eight time frames are listed; custom tab 3's entry is named by its 90 minutes and the daily
    // mode is selected.
    EXPECT_EQ(Page().Combo(1025).GetCount(), 8);
    EXPECT_EQ(Page().Combo(1025).GetLBText(3), "90 MIN");
    EXPECT_EQ(Page().Combo(1025).GetCurSel(), 5);
    EXPECT_EQ(Page().IsDlgButtonChecked(1372), BST_CHECKED);
    EXPECT_EQ(Page().IsDlgButtonChecked(1381), BST_UNCHECKED);
    EXPECT_EQ(Page().Combo(1378).GetCurSel(), 2);
    EXPECT_TRUE(Page().GetDlgItem(1378)->isEnabled());
    EXPECT_FALSE(Page().GetDlgItem(1324)->isEnabled());
    EXPECT_FALSE(Page().GetDlgItem(1381)->isEnabled()) << "a daily chart has no hourly grid";
    EXPECT_TRUE(Page().GetDlgItem(1377)->isEnabled());
    EXPECT_EQ(Page().IsDlgButtonChecked(1369), BST_CHECKED);
}

// The periodic edit shows the separator's position whatever its kind; of
// the three calendar lists only the kind's own shows it.
TEST_F(ChartPreferencePageTest, LoadingShowsThePositionInTheEditAndInTheKindsOwnListOnly) {
    // Each call changes the daily separator kind and position, then reloads the page.
    const auto load = [this](int kind, int position) {
        P().VAL_CHART_HORZ_RULING_MODE[kDaily] = kind;
        P().VAL_CHART_HORZ_RULING[kDaily] = position;
        Page().LoadFromChart();
    };
    load(Prefs::kGridWeekly, 3);
    EXPECT_EQ(Page().GetDlgItemText(1324), "3");
    EXPECT_EQ(Page().Combo(1378).GetCurSel(), 3);

    load(Prefs::kGridMonthly, 10);
    EXPECT_EQ(Page().GetDlgItemText(1324), "10");
    EXPECT_EQ(Page().Combo(1379).GetCurSel(), 10);
    EXPECT_EQ(Page().Combo(1378).GetCurSel(), 3) << "the weekly list keeps its entry";

    // The daily kind still puts its position in the edit, but the edit is disabled and the monthly
    // list keeps its 10.
    load(Prefs::kGridDaily, 1);
    EXPECT_EQ(Page().GetDlgItemText(1324), "1");
    EXPECT_EQ(Page().Combo(1379).GetCurSel(), 10);
    EXPECT_FALSE(Page().GetDlgItem(1324)->isEnabled());
}

TEST_F(ChartPreferencePageTest, TheSeparatorListsNameTheirDays) {
    // The weekly list has seven days with Monday at 1. The monthly list holds 33 entries, index n
    // naming the nth day and 32 the month's end. The yearly list has 14, with December at 12 and
    // the year's end at 13.
    EXPECT_EQ(Page().Combo(1378).GetCount(), 7);
    EXPECT_EQ(Page().Combo(1378).GetLBText(1), "Monday");
    EXPECT_EQ(Page().Combo(1379).GetCount(), 33);
    EXPECT_EQ(Page().Combo(1379).GetLBText(2), "2nd of Month");
    EXPECT_EQ(Page().Combo(1379).GetLBText(11), "11th of Month");
    EXPECT_EQ(Page().Combo(1379).GetLBText(22), "22nd of Month");
    EXPECT_EQ(Page().Combo(1379).GetLBText(32), "End of Month");
    EXPECT_EQ(Page().Combo(1380).GetCount(), 14);
    EXPECT_EQ(Page().Combo(1380).GetLBText(12), "December");
    EXPECT_EQ(Page().Combo(1380).GetLBText(13), "End or Year");
}

TEST_F(ChartPreferencePageTest, TheNinthModeSelectsNoTimeFrameAndHasNoCaption) {
    // kNinthMode is outside the eight listed time frames, so the list has no selection and the
    // caption is empty.
    P().timeFrameMode = CChart::kNinthMode;
    Page().LoadFromChart();
    EXPECT_EQ(Page().Combo(1025).GetCurSel(), CB_ERR);
    EXPECT_EQ(Page().GetDlgItemText(1468), "");
}

TEST_F(ChartPreferencePageTest, APriceGridOfZeroIsRefusedAndFixedDivisionsShowAWholeNumber) {
    // Typed zero and negative grids are ignored and 0.5 stays. Checking box 1321 then makes the
    // grid a whole number in both the edit and the chart: 0.5 becomes 1 and 2.7 becomes 2.
    P().VAL_CHART_VERT_RULING[kDaily] = 0.5;
    Page().SetDlgItemText(1322, "0");
    EXPECT_EQ(P().VAL_CHART_VERT_RULING[kDaily], 0.5);
    Page().SetDlgItemText(1322, "-2");
    EXPECT_EQ(P().VAL_CHART_VERT_RULING[kDaily], 0.5);

    Click(1321, BST_UNCHECKED);
    EXPECT_FALSE(P().BOOL_CHART_H_SCALE_AUTO[kDaily]);
    Click(1321, BST_CHECKED);
    EXPECT_EQ(Page().GetDlgItemText(1322), "1");
    EXPECT_EQ(P().VAL_CHART_VERT_RULING[kDaily], 1.0);
    P().VAL_CHART_VERT_RULING[kDaily] = 2.7;
    // The box is already checked; the click still raises the notification, so the new 2.7 is
    // rounded too.
    Click(1321, BST_CHECKED);
    EXPECT_EQ(Page().GetDlgItemText(1322), "2");
    EXPECT_EQ(P().VAL_CHART_VERT_RULING[kDaily], 2.0);
}

TEST_F(ChartPreferencePageTest, GridPeriodRadiosSetThePositionAndEnableTheirParameter) {
    // The weekly radio starts at position 0, with the weekly list enabled and the monthly one
    // disabled.
    Click(1372, BST_CHECKED);
    EXPECT_EQ(P().VAL_CHART_HORZ_RULING_MODE[kDaily], Prefs::kGridWeekly);
    EXPECT_EQ(P().VAL_CHART_HORZ_RULING[kDaily], 0);
    EXPECT_EQ(Page().Combo(1378).GetCurSel(), 0);
    EXPECT_TRUE(Page().GetDlgItem(1378)->isEnabled());
    EXPECT_FALSE(Page().GetDlgItem(1379)->isEnabled());

    Page().SetDlgItemText(1324, "0");  // disabled, but the text may still come from the spin
    // Switching to periodic gives position 1, not the 0 left in the edit, and unchecks the weekly
    // radio.
    Click(1374, BST_CHECKED);
    EXPECT_EQ(P().VAL_CHART_HORZ_RULING_MODE[kDaily], Prefs::kGridPeriodic);
    EXPECT_EQ(P().VAL_CHART_HORZ_RULING[kDaily], 1);
    EXPECT_EQ(Page().GetDlgItemText(1324), "1");
    EXPECT_EQ(Page().IsDlgButtonChecked(1372), BST_UNCHECKED);
    EXPECT_TRUE(Page().GetDlgItem(1324)->isEnabled());

    // Typing into the enabled periodic edit writes its number straight through.
    Page().SetDlgItemText(1324, "12");
    EXPECT_EQ(P().VAL_CHART_HORZ_RULING[kDaily], 12);

    // Radio 1373 sets the position back to 1 and disables all four parameter controls.
    Click(1373, BST_CHECKED);
    EXPECT_EQ(P().VAL_CHART_HORZ_RULING[kDaily], 1);
    for (const int parameter : {1324, 1378, 1379, 1380}) {
        EXPECT_FALSE(Page().GetDlgItem(parameter)->isEnabled()) << parameter;
    }
}

TEST_F(ChartPreferencePageTest, TypingTabMinutesChangesTheShownTabsSeriesAndThePageFollows) {
    // Index 1 selects custom tab 1, whose built-in 5 minutes name the caption.
    Pick(1025, 1);
    ASSERT_EQ(m_chart->GetTimeFrameMode(), 1);
    EXPECT_EQ(Page().GetDlgItemText(1468), "Settings for 5 MIN Charts");
    // Tab 1 is the chart's current time frame, so its new 90 minutes also change the chart's frame
    // and the page's cached tab list.
    Page().SetDlgItemText(1384, "1:30");
    EXPECT_EQ(m_chart->GetCustomFrameMinutes(1), 90);
    EXPECT_EQ(m_chart->GetTimeFrameMinutes(), 90);
    EXPECT_EQ(Page().CachedTabMinutes()[1], 90);
    // A typed zero is stored as 1 in the chart, while the edit keeps the 0.
    Page().SetDlgItemText(1385, "0");
    EXPECT_EQ(m_chart->GetCustomFrameMinutes(2), 1);
    EXPECT_EQ(Page().GetDlgItemText(1385), "0") << "the edit keeps what was typed until the next load";
}

TEST_F(ChartPreferencePageTest, TheTrackbarAndTypedSizesComeFromTheUsersActs) {
    // End moves the slider to its far end and gives spacing 1, while Home gives 70, so the slider
    // runs opposite to the spacing.
    auto& slider = Page().Item<QAbstractSlider>(1470);
    QTest::keyClick(&slider, Qt::Key_End);
    EXPECT_EQ(m_chart->GetBarSpacingValue(), 1);
    QTest::keyClick(&slider, Qt::Key_Home);
    EXPECT_EQ(m_chart->GetBarSpacingValue(), 70);

    // Sizes are typed into the on-screen font combo's edit: 9.25 is expected to become height 92,
    // and a huge value is held at kMaxFontHeight.
    auto& size = Page().Item<QComboBox>(1158);
    size.lineEdit()->clear();
    QTest::keyClicks(size.lineEdit(), "9.25");
    EXPECT_EQ(P().FONT_OVERLAY_HUD.lfHeight, 92);
    size.lineEdit()->clear();
    QTest::keyClicks(size.lineEdit(), "99999");
    EXPECT_EQ(P().FONT_OVERLAY_HUD.lfHeight, Prefs::kMaxFontHeight);
}

// The Heikin-Ashi box while the chart's series is auto-traded.
class HeikinAshiBoxTest : public ChartPreferencePageTest {
protected:
    // The series is flagged auto-traded after the fixture's load, and refreshes are cleared so
    // that only the box's refetch counts.
    HeikinAshiBoxTest() {
        m_series = m_chart->GetChartData();
        m_series->SetAutoTradedFlag(true);
        m_frame.refreshes.clear();
    }
    std::shared_ptr<TRAPI::DrawnData> m_series;
};

TEST_F(HeikinAshiBoxTest, NoPutsTheBoxBackAndChangesNothing) {
    // No puts the box back, keeps the daily Heikin-Ashi entry off, leaves auto-trading running and
    // fetches nothing.
    Prompter().Answer(IDNO);
    Click(1832, BST_CHECKED);
    ASSERT_EQ(Prompter().Prompts().size(), 1u);
    EXPECT_EQ(Prompter().Prompts()[0].text, kHeikinAshiQuestion);
    EXPECT_EQ(Page().IsDlgButtonChecked(1832), BST_UNCHECKED);
    EXPECT_FALSE(P().BOOL_CHART_HEIKIN_ASHI[kDaily]);
    EXPECT_TRUE(m_series->IsAutoTraded());
    EXPECT_TRUE(m_frame.refreshes.empty());
}

TEST_F(HeikinAshiBoxTest, YesEndsAutoTradingAndSwitchesTheBars) {
    // Yes ends auto-trading, which the trading log records, and refetches the series once with
    // Heikin-Ashi bars.
    Prompter().Answer(IDYES);
    Click(1832, BST_CHECKED);
    EXPECT_TRUE(P().BOOL_CHART_HEIKIN_ASHI[kDaily]);
    EXPECT_FALSE(m_series->IsAutoTraded());
    // The session's trading interface closes the run in the trading log.
    const std::vector<std::string> log = m_api->GetTradingLogLines("EURUSD");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("End Autopilot - EURUSD"), std::string::npos) << log.back();
    EXPECT_TRUE(m_chart->GetChartData()->IsHeikinAshi());
    EXPECT_EQ(m_frame.refreshes, std::vector<int>{1});
}

TEST_F(ChartPreferencePageTest, HeikinAshiOnASeriesNotAutoTradedAsksNothing) {
    // Without auto-trading the box switches at once and still refetches the series.
    Click(1832, BST_CHECKED);
    EXPECT_TRUE(P().BOOL_CHART_HEIKIN_ASHI[kDaily]);
    EXPECT_TRUE(Prompter().Prompts().empty());
    EXPECT_EQ(m_frame.refreshes, std::vector<int>{1});
}

TEST_F(ChartPreferencePageTest, KovDefaultReloadsThePageWithTheBuiltInValues) {
    P().VAL_CHART_TIC_WIDTHS[kDaily] = 20;
    P().BOOL_CHART_H_SCALE_AUTO[kDaily] = false;
    m_chart->SetCustomFrameMinutes(0, 7);
    // The changed values are loaded first so the restore's reload can be seen to replace them:
    // slider back to 66, box 1321 checked, grid 5, and every tab edit and shown box back to its
    // built-in value.
    Page().LoadFromChart();
    Page().RestoreFactoryDefault();
    EXPECT_EQ(Page().Item<QAbstractSlider>(1470).value(), 66);
    EXPECT_EQ(Page().IsDlgButtonChecked(1321), BST_CHECKED);
    EXPECT_EQ(Page().GetDlgItemText(1322), "5");
    const char* tabs[] = {"1", "5", "15", "30", "60"};
    for (int tab = 0; tab < 5; ++tab) {
        EXPECT_EQ(Page().GetDlgItemText(1383 + tab), tabs[tab]);
        EXPECT_EQ(Page().IsDlgButtonChecked(1388 + tab), BST_CHECKED);
    }
}

TEST_F(ChartPreferencePageTest, WithoutAnActiveChartTheControlsWriteNothing) {
    // With no active chart, loading, clicks and typed text leave the chart's values as they were:
    // bar text on and grid 5.
    m_document->SetActiveChart(-1, true);
    Page().LoadFromChart();
    Click(1543, BST_UNCHECKED);
    Page().SetDlgItemText(1322, "3");
    EXPECT_TRUE(P().BOOL_CHART_SHOW_BAR_TEXT);
    EXPECT_EQ(P().VAL_CHART_VERT_RULING[kDaily], 5.0);
}

TEST_F(ChartPreferencePageTest, AClosedChartIsNeverWrittenThroughThePage) {
    const int id = m_chart->GetChartId();
    // The test still holds the chart, so its preferences stay readable after the document deletes
    // it; the page must not write to them.
    ASSERT_TRUE(m_document->DeleteChart(id));
    Click(1543, BST_UNCHECKED);
    EXPECT_TRUE(m_chart->GetPreferences().BOOL_CHART_SHOW_BAR_TEXT);
}

TEST_F(ChartPreferencePageTest, TheForexControlsShowOnTheForexMarket) {
    EXPECT_FALSE(Page().GetDlgItem(1135)->isHidden());
    EXPECT_FALSE(Page().GetDlgItem(1575)->isHidden());
    // The time frame list must end to the left of the price row control.
    EXPECT_LT(Page().GetDlgItem(1025)->geometry().right(), Page().GetDlgItem(1135)->geometry().left());
}

class FuturesChartPageTest : public ChartPreferencePageTest {
protected:
    // The same fixture, built on the futures connection.
    FuturesChartPageTest() : ChartPreferencePageTest(document_test::kFuturesConn) {}
};

TEST_F(FuturesChartPageTest, TheForexControlsStayHidden) {
    // The three forex-only controls are hidden on futures.
    for (const int id : {1135, 1575, 1371}) {
        EXPECT_TRUE(Page().GetDlgItem(id)->isHidden()) << id;
    }
}

}  // namespace
}  // namespace chart_page
