// The CCI, DMI, WAD, CMF, MFI, KST, historical volatility, gator, ATR, BW,
// COT, ultimate oscillator, TRIX and both stochastic pages offscreen in the
// Preferences tab, on live indicators of the active chart: each built from
// its template, values shown as stored, and a save, change, My Default and
// KOV Default round trip through the series.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QtTest/QTest>
#include <filesystem>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "foundation/NamedColours.h"
#include "foundation/ProgramObjects.h"
#include "marketdata/DrawnData.h"
#include "platform/gui/SliderControl.h"
#include "preferences/ControlTabPrefs.h"
#include "preferences/ControlTabPrefsIndicator.h"
#include "preferences/IndicatorPageDefinitions.h"
#include "testing/WidgetPicture.h"
#include "workspace/tests/DocumentTestSupport.h"

namespace {

// One row per page: its definition, the indicator type that brings the page up, and an int-bound
// edit the tests read and type into.
struct PageIntEdit {
    const prefs::PageDefinition* definition;
    int type;
    int edit;     // an edit of an int setting
    int paramId;  // that int
};

// Fifteen rows, one per page named at the top of the file. Both looping tests walk them in this
// order, and each Show replaces the previous row's pane.
const PageIntEdit kPageIntEdits[] = {
    {&prefs::kCCIPage, 2, 1055, 0},   {&prefs::kDMIPage, 4, 1073, 1},   {&prefs::kWADPage, 1, 1042, 0},
    {&prefs::kCMFPage, 3, 1140, 0},   {&prefs::kMFIPage, 9, 1141, 0},   {&prefs::kKSTPage, 7, 1364, 10},
    {&prefs::kHVOLPage, 6, 1073, 0},  {&prefs::kGTRPage, 5, 1335, 4},   {&prefs::kATRPage, 0, 1129, 0},
    {&prefs::kBWPage, 24, 1397, 3},   {&prefs::kCOTPage, 28, 1072, 3},  {&prefs::kULTPage, 21, 1128, 0},
    {&prefs::kTRIXPage, 20, 1133, 1}, {&prefs::kSSTOPage, 19, 1090, 2}, {&prefs::kSRSIPage, 17, 1126, 1},
};

class IndicatorPagesOffscreenTest : public document_test::DocumentFixture {
protected:
    // Find runs before Emplace, so a colour table already held by the ProgramObjects instance is
    // kept rather than added again. The tab is created before the chart is opened and filled.
    IndicatorPagesOffscreenTest() {
        auto& objects = foundation::ProgramObjects::Instance();
        if (!objects.Find<NamedColorTable>()) {
            objects.Emplace<NamedColorTable>(RGB(240, 240, 240), RGB(0, 0, 0));
        }
        m_tab = std::make_unique<ControlTabPrefs>(m_session);
        m_tab->Create(&m_parent);
        m_chart = Open("EURUSD");
        Fill(*m_chart, 40);
        m_chartId = static_cast<std::uint32_t>(m_chart->GetChartId());
    }

    // Adds a pane with the indicator, in place of the one added before, and
    // shows its page as the user does.
    prefs::IndicatorPage& Show(int type) {
        // m_pane starts at -1, so the first call removes nothing; later calls remove the earlier
        // pane, leaving one added pane per case.
        if (m_pane >= 0) {
            EXPECT_TRUE(m_chart->RemovePane(m_pane));
        }
        auto entry = std::make_unique<PaneIndicator>();
        entry->type = type;
        EXPECT_TRUE(m_chart->AddPane(std::move(entry)));
        m_pane = m_chart->GetActivePane();
        // The pane index goes in negated and offset by 27: pane 1 asks for page -28. The tests
        // below repeat the same call after writing to the series, which makes the page load again.
        m_tab->ShowToolPage(-27 - m_pane);
        auto& indicators =
            dynamic_cast<prefs::ControlTabPrefsIndicator&>(*m_tab->Page(prefs::kIndicatorsPage));
        prefs::IndicatorPage* page = indicators.PageOf(type);
        // With no page for the type, the throw ends the test instead of returning a reference to
        // null.
        if (!page) {
            throw std::runtime_error("no page for type " + std::to_string(type));
        }
        return *page;
    }
    TRAPI::DrawnData& Series() { return *m_chart->GetChartData(); }
    // The true argument reads entry 0 of the active pane. The tests call the same series methods
    // with false and a value to write.
    int Int(int type, int id) { return Series().IndicatorInt(m_chartId, type, m_pane, 0, true, id, 0); }
    double Double(int type, int id) {
        return Series().IndicatorDouble(m_chartId, type, m_pane, 0, true, id, 0);
    }

    // Members are destroyed in reverse order, so m_tab, whose widgets were created under m_parent,
    // goes before m_parent.
    QWidget m_parent;
    std::unique_ptr<ControlTabPrefs> m_tab;
    std::shared_ptr<CChart> m_chart;
    std::uint32_t m_chartId = 0;
    int m_pane = -1;
};

TEST_F(IndicatorPagesOffscreenTest, EveryPageIsBuiltFromItsTemplateWithEveryBoundControl) {
    for (const PageIntEdit& c : kPageIntEdits) {
        prefs::IndicatorPage& page = Show(c.type);
        EXPECT_EQ(page.TemplateId(), c.definition->dialog->id) << c.definition->name;
        for (const prefs::Binding& binding : c.definition->bindings) {
            EXPECT_NE(page.GetDlgItem(binding.control), nullptr)
                << c.definition->name << " " << binding.control;
        }
        for (const prefs::SpinRange& spin : c.definition->spinRanges) {
            EXPECT_NE(page.GetDlgItem(spin.control), nullptr) << c.definition->name << " " << spin.control;
        }
        EXPECT_EQ(m_tab->GetDlgItemText(IDC_PREFS_APPLY_ALL), c.definition->applyCaption);
        // The edit must show the stored int as plain decimal text, e.g. 14 as "14".
        EXPECT_EQ(page.GetDlgItemText(c.edit), std::to_string(Int(c.type, c.paramId))) << c.definition->name;
        // A picture of the tab showing the page, to look at.
        m_tab->resize(320, 900);
        testing_support::SaveWidgetPicture(*m_tab, "preferences-" + std::string(c.definition->name) + ".png");
    }
}

// A threshold beside an up-down shows as stored: the up-down gets its range
// only and never rewrites the edit with a cut whole number.
TEST_F(IndicatorPagesOffscreenTest, ThresholdsBesideUpDownsShowAsStored) {
    struct Case {
        int type;
        int edit;
        int id;
        double stored;
        const char* shown;
        double afterUp;  // the Up arrow steps from the whole part, within the up-down's range
    };
    // The two-decimal text comes from the double: -100.5 shows "-100.50", and one Up gives -99.0.
    // The 450.0 and 150.0 rows end at their stored value after Up.
    const Case cases[] = {
        {2, 1043, 100, 450.0, "450.00", 450.0}, {2, 1044, 101, -100.5, "-100.50", -99.0},
        {4, 1043, 100, 25.75, "25.75", 26.0},   {9, 1043, 100, 150.0, "150.00", 150.0},
        {9, 1044, 101, 12.25, "12.25", 13.0},
    };
    for (const Case& c : cases) {
        prefs::IndicatorPage& page = Show(c.type);
        Series().IndicatorDouble(m_chartId, c.type, m_pane, 0, false, c.id, c.stored);
        m_tab->ShowToolPage(-27 - m_pane);
        EXPECT_EQ(page.GetDlgItemText(c.edit), c.shown) << c.type << " " << c.edit;
        // Reading straight after the load proves that showing the page left the stored fraction
        // untouched.
        EXPECT_EQ(Double(c.type, c.id), c.stored) << "nothing written at the load";
        auto& edit = page.Item<QLineEdit>(c.edit);
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_Up);
        EXPECT_EQ(Double(c.type, c.id), c.afterUp) << c.type << " " << c.edit;
    }
}

TEST_F(IndicatorPagesOffscreenTest, SaveChangeMyDefaultAndKovDefaultRoundTrip) {
    for (const PageIntEdit& c : kPageIntEdits) {
        prefs::IndicatorPage& page = Show(c.type);
        // The value is read before any typing, because OnFactoryDefault must bring back exactly
        // this.
        const int factory = Int(c.type, c.paramId);
        auto& edit = page.Item<QLineEdit>(c.edit);
        edit.setText("33");
        // setText alone writes to the series, with no separate apply step.
        EXPECT_EQ(Int(c.type, c.paramId), 33) << c.definition->name;
        // 33 becomes My Default. 44 is typed next, so OnMyDefault has to change both the store and
        // the edit back to 33.
        m_tab->OnSaveAsMyDefault();
        edit.setText("44");
        EXPECT_EQ(Int(c.type, c.paramId), 44) << c.definition->name;
        m_tab->OnMyDefault();
        EXPECT_EQ(Int(c.type, c.paramId), 33) << c.definition->name;
        EXPECT_EQ(page.GetDlgItemText(c.edit), "33") << c.definition->name;
        m_tab->OnFactoryDefault();
        EXPECT_EQ(Int(c.type, c.paramId), factory) << c.definition->name;
        EXPECT_EQ(page.GetDlgItemText(c.edit), std::to_string(factory)) << c.definition->name;
    }
}

TEST_F(IndicatorPagesOffscreenTest, CotShadingTrackbarStoresWhatItShows) {
    prefs::IndicatorPage& page = Show(28);
    // Int 0 = 3, bool 0 = true and int 2 = 5 are written before the page is shown again. The
    // slider reads int 2.
    Series().IndicatorInt(m_chartId, 28, m_pane, 0, false, 0, 3);
    Series().IndicatorBool(m_chartId, 28, m_pane, 0, false, 0, true);
    Series().IndicatorInt(m_chartId, 28, m_pane, 0, false, 2, 5);
    m_tab->ShowToolPage(-27 - m_pane);
    // At load the label reads "05%", yet after a slider move it reads "6%". Both texts are pinned
    // as they are.
    EXPECT_EQ(page.GetDlgItemText(1731), "05%");
    auto& slider = page.Item<plat::SliderControl>(1730);
    EXPECT_EQ(slider.value(), 5);
    EXPECT_TRUE(slider.isEnabled());
    slider.setFocus();
    // One Right step moves the slider from 5 to 6, and 6 is written to int 2 at once.
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(Int(28, 2), 6);
    EXPECT_EQ(page.GetDlgItemText(1731), "6%");
}

// The CCI's kind as the user clicks it: the W-CCI colours or the display type.
TEST_F(IndicatorPagesOffscreenTest, CciKindRadioButtonsChooseTheKindAndItsControls) {
    prefs::IndicatorPage& page = Show(2);
    // Bool 0 true is the standard kind. Clicking the weighted button writes false, and clicking
    // standard writes true again.
    Series().IndicatorBool(m_chartId, 2, m_pane, 0, false, 0, true);
    m_tab->ShowToolPage(-27 - m_pane);
    auto& standard = page.Item<QRadioButton>(1612);
    auto& weighted = page.Item<QRadioButton>(1613);
    EXPECT_TRUE(standard.isChecked());
    // Control 1060 is enabled only with the weighted kind, together with 1061. Control 1052 is
    // enabled only with the standard kind.
    EXPECT_FALSE(page.GetDlgItem(1060)->isEnabled());
    QTest::mouseClick(&weighted, Qt::LeftButton);
    EXPECT_FALSE(standard.isChecked());
    EXPECT_FALSE(Series().IndicatorBool(m_chartId, 2, m_pane, 0, true, 0, false));
    EXPECT_TRUE(page.GetDlgItem(1060)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(1061)->isEnabled());
    EXPECT_FALSE(page.GetDlgItem(1052)->isEnabled());
    QTest::mouseClick(&standard, Qt::LeftButton);
    EXPECT_TRUE(Series().IndicatorBool(m_chartId, 2, m_pane, 0, true, 0, false));
    EXPECT_TRUE(page.GetDlgItem(1052)->isEnabled());
}

}  // namespace
