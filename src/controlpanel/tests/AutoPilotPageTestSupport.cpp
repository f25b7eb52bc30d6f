/*
 * Supports tests of the Auto Pilot page. A back-end counts session-time requests and fixes pip
 * values, and a fixture binds that back-end as API, series owner and engine source, then opens a
 * EURUSD chart of 60 bars with only the PSAR and its arrows. The page's edits and buttons are
 * driven through Qt events. The destructor releases the panel, document and chart before stopping
 * background work and restoring the previous series owner and engine factory.
 */
#include "controlpanel/tests/AutoPilotPageTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "marketdata/DrawnData.h"
#include "panelpage/TabKinds.h"
#include "platform/gui/tests/BuiltDialog.h"

namespace ap_page_test {

void CountingBackEnd::GetSessionTimes(plat::OleDate& start, plat::OleDate& end, const std::string& symbol) {
    // Each call counts as one back-test, then the base class supplies the times unchanged.
    ++backTests;
    DocumentBackEnd::GetSessionTimes(start, end, symbol);
}

double CountingBackEnd::GetPipSize(const std::string& /*symbol*/) {
    return 0.0001;
}

double CountingBackEnd::PriceToMoney(const std::string& /*symbol*/, double priceDifference) {
    // With the pip size of 0.0001, one pip is 0.0001 * 100000 = 10 in money.
    return priceDifference * 100000.0;
}

AutoPilotPageFixture::AutoPilotPageFixture(int connType)
    : PanelFixture(connType),
      m_counting(std::make_shared<CountingBackEnd>(connType)),
      m_previousEngine(autopilot::BindAutoPilotEngine(m_counting, [this]() -> ChartDocument* {
          // The document is looked up on each call, so the engine gets null before m_document
          // exists and after the destructor resets it.
          return m_document ? &m_document->ChartSide() : nullptr;
      })) {
    // Routes the session's requests to the counting back-end, so its counter sees them.
    m_session.api = m_counting;
    marketdata::BindSeriesOwner(m_counting);
    m_chart = Open("EURUSD");
    Fill(*m_chart, 60);
    Engine().initialBalance = 10000.0;
    // A bare chart with the PSAR and its arrows: one system to offer.
    while (m_chart->GetPaneCount() > 0) {
        m_chart->RemovePane(0);
    }
    // Type 32 selects the PSAR.
    ShowOverlayWithArrows(32);
}

AutoPilotPageFixture::~AutoPilotPageFixture() {
    m_panel.reset();
    m_document.reset();
    m_chart.reset();
    // Background work stops only after the panel, document and chart are gone, and only then are
    // the earlier bindings restored.
    m_counting->StopBackgroundWork();
    marketdata::BindSeriesOwner(m_api);
    marketdata::SetAutoPilotEngineFactory(std::move(m_previousEngine));
}

ControlTabAP& AutoPilotPageFixture::ShowPage() {
    ControlFrm& panel = Make();
    // Every tab of the Auto Pilot kind is clicked; the check below confirms it became current.
    for (std::size_t i = 0; i < panel.Tabs().size(); ++i) {
        if (panel.Tabs()[i].kind == kTabAutopilot) {
            ClickTab(static_cast<int>(i));
        }
    }
    EXPECT_EQ(panel.CurrentKind(), kTabAutopilot);
    // dynamic_cast on a reference throws std::bad_cast if the page is another type.
    m_page = &dynamic_cast<ControlTabAP&>(*panel.Page(kTabAutopilot));
    return *m_page;
}

autopilot::Auto_Pilot_System& AutoPilotPageFixture::Engine() {
    // The cast assumes the chart data's engine is an Auto_Pilot_System.
    return *static_cast<autopilot::Auto_Pilot_System*>(m_chart->GetChartData()->GetAutoPilot());
}

void AutoPilotPageFixture::HideOverlays() {
    chart::ChartPreferences& prefs = m_chart->GetPreferences();
    prefs.BOOL_OVERLAY_SHOW_MA = false;
    prefs.BOOL_OVERLAY_SHOW_PSAR = false;
    prefs.BOOL_OVERLAY_SHOW_ZZ = false;
    prefs.BOOL_OVERLAY_SHOW_RLGL = false;
    prefs.BOOL_OVERLAY_SHOW_ADV = false;
    prefs.BOOL_OVERLAY_SHOW_ATRO = false;
}

void AutoPilotPageFixture::ShowOverlayWithArrows(int type) {
    chart::ChartPreferences& prefs = m_chart->GetPreferences();
    switch (type) {
        case 31:
            prefs.BOOL_OVERLAY_SHOW_MA = true;
            break;
        case 32:
            prefs.BOOL_OVERLAY_SHOW_PSAR = true;
            break;
        case 35:
            prefs.BOOL_OVERLAY_SHOW_ZZ = true;
            break;
        case 38:
            prefs.BOOL_OVERLAY_SHOW_RLGL = true;
            break;
        case 39:
            prefs.BOOL_OVERLAY_SHOW_ADV = true;
            break;
        case 42:
            prefs.BOOL_OVERLAY_SHOW_ATRO = true;
            break;
        default:
            // An unknown type is a non-fatal failure, and IndicatorInt below still runs with it.
            ADD_FAILURE() << "no overlay " << type;
    }
    m_chart->GetChartData()->IndicatorInt(static_cast<std::uint32_t>(m_chart->GetChartId()), type, 10, 4,
                                          false, 104, 1);
}

void AutoPilotPageFixture::PutIndicator(int pane, int slot, int type, bool arrows) {
    auto entry = std::make_unique<PaneIndicator>();
    entry->type = type;
    // ASSERT_TRUE returns from this function on failure, so the indicator is not registered.
    ASSERT_TRUE(m_chart->SetPaneIndicator(pane, slot, std::move(entry)));
    m_chart->GetChartData()->IndicatorInt(static_cast<std::uint32_t>(m_chart->GetChartId()), type, pane, slot,
                                          false, 104, arrows ? 1 : 0);
}

void AutoPilotPageFixture::RunPosted() {
    // Delivers queued events first, then handles whatever they post in turn.
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

void AutoPilotPageFixture::Type(int id, const std::string& text) {
    auto& edit = m_page->Item<QLineEdit>(id);
    edit.setFocus();
    // Selecting all before the insert replaces the whole text as one edit.
    edit.selectAll();
    edit.insert(QString::fromStdString(text));
    LeaveBox(id);
}

void AutoPilotPageFixture::LeaveBox(int id) {
    // The focus-out is sent directly, so the box finishes its entry even when the window has no
    // real focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&m_page->Item<QLineEdit>(id), &out);
}

void AutoPilotPageFixture::TypeKeys(int id, const std::string& text) {
    auto& edit = m_page->Item<QLineEdit>(id);
    edit.setFocus();
    // Moves the cursor to the end without selecting, so the keys append.
    edit.end(false);
    QTest::keyClicks(&edit, QString::fromStdString(text));
}

void AutoPilotPageFixture::Click(int id) {
    gui_testing::Click(m_page->Item<QAbstractButton>(id));
}

}  // namespace ap_page_test
