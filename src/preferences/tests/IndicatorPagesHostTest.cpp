// The indicator pages of the second round offscreen, on live indicators of
// the active chart: each page built from its template, levels shown as
// stored, and Save As My Default, My Default and KOV Default round trips
// through the indicator's saved settings.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <cstdio>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "foundation/NamedColours.h"
#include "foundation/ProgramObjects.h"
#include "marketdata/DrawnData.h"
#include "preferences/ControlTabPrefs.h"
#include "preferences/ControlTabPrefsIndicator.h"
#include "preferences/IndicatorPage.h"
#include "preferences/IndicatorPageDefinitions.h"
#include "workspace/tests/DocumentTestSupport.h"

namespace {

// A page, the pane type that shows it and an edit with its parameter: an
// int shown "%d" or, with `level`, a double shown "%0.2f".
struct PageEdit {
    const prefs::PageDefinition* definition;
    int paneType;
    int edit;
    int id;
    bool level = false;
};

const PageEdit kPageEdits[] = {
    {&prefs::kRSIPage, 16, 1085, 0},  {&prefs::kMACDPage, 8, 1076, 0},
    {&prefs::kFSTOPage, 18, 1095, 0}, {&prefs::kSEASPage, 26, 1043, 0, true},
    {&prefs::kROCPage, 15, 1127, 0},  {&prefs::kRBNPage, 25, 1776, 0},
    {&prefs::kPVOPage, 12, 1134, 0},  {&prefs::kPROBPage, 27, 1043, 100, true},
    {&prefs::kPRCRPage, 14, 1085, 0}, {&prefs::kPRCBPage, 23, 1394, 0},
    {&prefs::kPPOPage, 11, 1138, 0},  {&prefs::kOBVPage, 13, 1043, 100, true},
    {&prefs::kMOMPage, 10, 1083, 0},
};

std::string Shown(const PageEdit& page, int value) {
    if (!page.level) {
        return std::to_string(value);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(value));
    return text;
}

class IndicatorPagesHostTest : public document_test::DocumentFixture {
protected:
    IndicatorPagesHostTest() {
        auto& objects = foundation::ProgramObjects::Instance();
        if (!objects.Find<NamedColorTable>()) {
            objects.Emplace<NamedColorTable>(RGB(240, 240, 240), RGB(0, 0, 0));
        }
        m_tab.Create(&m_parent);
        m_tab.resize(320, 640);
        m_chart = Open("EURUSD");
        Fill(*m_chart, 40);
    }

    // Adds a pane holding the type in place of the one shown before on the
    // same chart (a chart holds a few panes only), selects it and answers its
    // page.
    prefs::IndicatorPage* Show(int paneType) {
        if (m_shownOn == m_chart && m_pane >= 0) {
            m_chart->RemovePane(m_pane);
        }
        m_shownOn = m_chart;
        auto entry = std::make_unique<PaneIndicator>();
        entry->type = paneType;
        if (!m_chart->AddPane(std::move(entry))) {
            return nullptr;
        }
        m_pane = m_chart->GetActivePane();
        m_tab.ShowToolPage(-27 - m_pane);
        auto& host = dynamic_cast<prefs::ControlTabPrefsIndicator&>(*m_tab.Page(prefs::kIndicatorsPage));
        return host.PageOf(paneType);
    }
    // Chooses the item as the user does.
    static void Pick(prefs::IndicatorPage& page, int id, int index) {
        page.Item<QComboBox>(id).setCurrentIndex(index);
        page.Sequence().OnNotify(id, plat::Notify::SelChange);
    }
    std::uint32_t ChartId() const { return static_cast<std::uint32_t>(m_chart->GetChartId()); }
    // The case's value on the shown indicator, as a whole number.
    int Stored(const PageEdit& page) {
        const int type = page.definition->type;
        return page.level ? static_cast<int>(
                                Series().IndicatorDouble(ChartId(), type, m_pane, 0, true, page.id, 0.0))
                          : Series().IndicatorInt(ChartId(), type, m_pane, 0, true, page.id, 0);
    }
    TRAPI::DrawnData& Series() { return *m_chart->GetChartData(); }

    QWidget m_parent;
    ControlTabPrefs m_tab{m_session};
    std::shared_ptr<CChart> m_chart;
    int m_pane = -1;
    std::shared_ptr<CChart> m_shownOn;
};

TEST_F(IndicatorPagesHostTest, EveryPageIsBuiltFromItsTemplateAndShowsItsIndicator) {
    for (const PageEdit& page : kPageEdits) {
        const std::string name(page.definition->name);
        prefs::IndicatorPage* shown = Show(page.paneType);
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_EQ(shown->TemplateId(), page.definition->dialog->id) << name;
        for (const plat::DialogItem& item : page.definition->dialog->items) {
            if (item.id != -1) {
                EXPECT_NE(shown->GetDlgItem(item.id), nullptr) << name << " control " << item.id;
            }
        }
        EXPECT_EQ(m_tab.GetDlgItemText(IDC_PREFS_APPLY_ALL), std::string(page.definition->applyCaption))
            << name;
        EXPECT_EQ(shown->GetDlgItemText(page.edit), Shown(page, Stored(page))) << name;
    }
}

// Levels beside an up-down show as stored: the up-down gets no position
// that would rewrite its edit as a whole number.
TEST_F(IndicatorPagesHostTest, LevelsBesideUpDownsShowAsStored) {
    for (const int type : {18, 16, 14}) {
        prefs::IndicatorPage* page = Show(type);
        ASSERT_NE(page, nullptr);
        Series().IndicatorDouble(ChartId(), type, m_pane, 0, false, 100, 450.0);
        Series().IndicatorDouble(ChartId(), type, m_pane, 0, false, 101, 25.75);
        page->LoadFromIndicator(ChartId(), m_chart->GetPane(m_pane)->GetIndicator(0));
        EXPECT_EQ(page->GetDlgItemText(1043), "450.00") << type;
        EXPECT_EQ(page->GetDlgItemText(1044), "25.75") << type;
        EXPECT_DOUBLE_EQ(Series().IndicatorDouble(ChartId(), type, m_pane, 0, true, 100, 0.0), 450.0);
        EXPECT_DOUBLE_EQ(Series().IndicatorDouble(ChartId(), type, m_pane, 0, true, 101, 0.0), 25.75);
    }
}

// A typed period saved as the user's default comes back with My Default;
// KOV Default brings the factory value back.
TEST_F(IndicatorPagesHostTest, SaveRestoreAndFactoryDefaultRoundTrip) {
    for (const PageEdit& page : kPageEdits) {
        const std::string name(page.definition->name);
        prefs::IndicatorPage* shown = Show(page.paneType);
        ASSERT_NE(shown, nullptr) << name;
        const auto stored = [&] { return Stored(page); };
        const int factory = stored();
        const int saved = factory == 37 ? 38 : 37;
        auto& edit = shown->Item<QLineEdit>(page.edit);
        edit.setText(QString::number(saved));
        ASSERT_EQ(stored(), saved) << name;
        m_tab.OnSaveAsMyDefault();
        edit.setText("41");
        ASSERT_EQ(stored(), 41) << name;
        m_tab.OnMyDefault();
        EXPECT_EQ(stored(), saved) << name;
        EXPECT_EQ(shown->GetDlgItemText(page.edit), Shown(page, saved)) << name;
        m_tab.OnFactoryDefault();
        EXPECT_EQ(stored(), factory) << name;
        EXPECT_EQ(shown->GetDlgItemText(page.edit), Shown(page, factory)) << name;
    }
}

// A stored year count outside the list's 1 to 20 selects no item.
TEST_F(IndicatorPagesHostTest, SeasonalsYearsOutsideTheListSelectNothing) {
    prefs::IndicatorPage* page = Show(26);
    ASSERT_NE(page, nullptr);
    Series().IndicatorInt(ChartId(), 26, m_pane, 0, false, 0, 25);
    Series().IndicatorInt(ChartId(), 26, m_pane, 0, false, 1, 3);
    page->LoadFromIndicator(ChartId(), m_chart->GetPane(m_pane)->GetIndicator(0));
    EXPECT_EQ(page->Item<QComboBox>(1661).currentIndex(), -1);
    EXPECT_EQ(page->Item<QComboBox>(1662).currentText(), "3");
    EXPECT_EQ(Series().IndicatorInt(ChartId(), 26, m_pane, 0, true, 0, 0), 25) << "the load writes nothing";
}

// The Overlays page's ribbon edits the price-pane ribbon (41, pane 10, slot
// 4): its defaults round trip there, and Apply To All gives it to every other
// chart, also one that shows no ribbon, leaving a pane ribbon alone.
TEST_F(IndicatorPagesHostTest, PricePaneRibbonSavesRestoresAndAppliesUnderItsOverlayKey) {
    const std::shared_ptr<CChart> other = Open("GBPUSD");
    ASSERT_TRUE(other);
    auto entry = std::make_unique<PaneIndicator>();
    entry->type = 25;
    ASSERT_TRUE(other->AddPane(std::move(entry)));
    const int otherPane = other->GetActivePane();
    const auto otherId = static_cast<std::uint32_t>(other->GetChartId());
    const std::shared_ptr<CChart> chart = Open("EURUSD");
    ASSERT_TRUE(chart);
    const auto chartId = static_cast<std::uint32_t>(chart->GetChartId());
    m_tab.ShowOverlayPage(41);
    auto& overlays = dynamic_cast<prefs::ControlTabPrefsOverlays&>(*m_tab.Page(prefs::kOverlaysPage));
    auto& page = dynamic_cast<prefs::OverlayPage&>(*overlays.PageOfCode(41));
    EXPECT_EQ(m_tab.GetDlgItemText(IDC_PREFS_APPLY_ALL), "Update All RBNs");
    const auto base = [](CChart& of, std::uint32_t id) {
        return of.GetChartData()->IndicatorInt(id, 41, 10, 4, true, 0, 0);
    };
    const int factory = base(*chart, chartId);
    const int paneRibbon = other->GetChartData()->IndicatorInt(otherId, 25, otherPane, 0, true, 0, 0);
    auto& edit = page.Item<QLineEdit>(1776);
    edit.setText("33");
    EXPECT_EQ(base(*chart, chartId), 33);
    m_tab.OnSaveAsMyDefault();
    edit.setText("44");
    m_tab.OnMyDefault();
    EXPECT_EQ(base(*chart, chartId), 33);
    EXPECT_EQ(page.GetDlgItemText(1776), "33");
    m_tab.OnApplyToAllCharts();
    EXPECT_EQ(base(*other, otherId), 33);
    EXPECT_EQ(other->GetChartData()->IndicatorInt(otherId, 25, otherPane, 0, true, 0, 0), paneRibbon);
    m_tab.OnFactoryDefault();
    EXPECT_EQ(base(*chart, chartId), factory);
    EXPECT_EQ(page.GetDlgItemText(1776), std::to_string(factory));
}

// A probability pane keeps its settings in a seasonals indicator (type 26)
// under its own pane and slot: its page's Apply To All reaches the other
// charts' probability panes only, and the seasonals page's the seasonals
// panes only.
TEST_F(IndicatorPagesHostTest, ProbabilityAndSeasonalsApplyToTheirOwnPanesOnly) {
    const std::shared_ptr<CChart> other = Open("GBPUSD");
    ASSERT_TRUE(other);
    const auto otherId = static_cast<std::uint32_t>(other->GetChartId());
    int otherPanes[2] = {-1, -1};
    for (const int type : {26, 27}) {
        auto entry = std::make_unique<PaneIndicator>();
        entry->type = type;
        ASSERT_TRUE(other->AddPane(std::move(entry)));
        otherPanes[type - 26] = other->GetActivePane();
    }
    m_chart = Open("EURUSD");
    Fill(*m_chart, 40);
    const auto years = [&](int pane, int id) {
        return other->GetChartData()->IndicatorInt(otherId, 26, pane, 0, true, id, 0);
    };
    const int seasonalsBefore[2] = {years(otherPanes[0], 0), years(otherPanes[0], 3)};
    const int probabilityTrend = years(otherPanes[1], 0);

    prefs::IndicatorPage* probability = Show(27);
    ASSERT_NE(probability, nullptr);
    EXPECT_EQ(m_tab.GetDlgItemText(IDC_PREFS_APPLY_ALL), "Update All MPROBs");
    Pick(*probability, 1661, 8);
    EXPECT_EQ(Series().IndicatorInt(ChartId(), 26, m_pane, 0, true, 3, 0), 9);
    m_tab.OnApplyToAllCharts();
    EXPECT_EQ(years(otherPanes[1], 3), 9);
    EXPECT_EQ(years(otherPanes[0], 3), seasonalsBefore[1]) << "the seasonals pane is left alone";

    prefs::IndicatorPage* seasonals = Show(26);
    ASSERT_NE(seasonals, nullptr);
    Pick(*seasonals, 1661, 11);
    EXPECT_EQ(Series().IndicatorInt(ChartId(), 26, m_pane, 0, true, 0, 0), 12);
    m_tab.OnApplyToAllCharts();
    EXPECT_EQ(years(otherPanes[0], 0), 12);
    EXPECT_NE(seasonalsBefore[0], 12);
    EXPECT_EQ(years(otherPanes[1], 0), probabilityTrend) << "the probability pane is left alone";
}

}  // namespace

// The title names the selected indicator over its page, in bold, 12 pixels
// high.
TEST_F(IndicatorPagesHostTest, TheTitleIsBoldAndTwelvePixelsHigh) {
    ASSERT_NE(Show(16), nullptr);
    auto& host = dynamic_cast<prefs::ControlTabPrefsIndicator&>(*m_tab.Page(prefs::kIndicatorsPage));
    const QWidget* title = host.GetDlgItem(1035);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(host.GetDlgItemText(1035), "Relative Strength Index");
    EXPECT_TRUE(title->font().bold());
    EXPECT_LE(QFontMetrics(title->font()).height(), 12);
    EXPECT_GE(QFontMetrics(title->font()).height(), 10);
}
