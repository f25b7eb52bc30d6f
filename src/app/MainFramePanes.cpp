// Exchanging the main frame's panes: the chart view and the web view, the
// account and Auto Pilot windows, the control panel's side, the layout modes
// of the F6 keys, and the two toolbar buttons whose picture shows a state.
#include <QSplitter>
#include <QStackedWidget>
#include <algorithm>
#include <cstdint>

#include "app/AppSettings.h"
#include "app/BrowserView.h"
#include "app/CommandIds.h"
#include "app/KOVApp.h"
#include "app/MainFrame.h"
#include "app/PaneWindows.h"
#include "foundation/DebugTrace.h"
#include "trading/OnlineStatus.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"

bool MainFrame::MainViewIsChartView() const {
    // The null check keeps a frame with no chart view from matching a null main view.
    return m_chartView != nullptr && GetMainView() == m_chartView;
}

void MainFrame::PlaceColumns() {
    // The splitter's column 0 holds the control panel when it is on the left.
    m_columnSplitter->insertWidget(0,
                                   m_controlPanelLeft ? static_cast<QWidget*>(m_controlPanel) : m_mainPane);
    m_columnSplitter->insertWidget(1,
                                   m_controlPanelLeft ? static_cast<QWidget*>(m_mainPane) : m_controlPanel);
}

void MainFrame::OnViewChartswindow() {
    if (MainViewIsChartView()) {
        DebugTrace("OnViewChartswindow() - Already showing chart view.\n");
        return;
    }
    // The button is refreshed only after the switch, so its image follows the view now shown.
    m_mainPane->setCurrentWidget(m_chartView);
    m_chartView->update();
    UpdateWebChartButton();
}

void MainFrame::OnViewWebWindow() {
    DebugTrace("MainFrame::OnViewWebwindow()\n");
    KOVDoc* document = GetActiveDocument();
    if (!document) {
        return;
    }
    std::string url = document->m_pendingWebUrl;
    std::string postData = document->m_pendingWebPostData;
    // The URL and the post data fall back to the defaults together; a pending URL with empty post
    // data keeps the empty post data.
    if (url.empty()) {
        url = KOVDoc::GetDefaultWebUrl();
        postData = document->GetDefaultWebPostData();
        DebugTrace("OnViewWebWindow() - URL was empty, redirected to %s\n", url.c_str());
    }
    // A web view already showing just navigates: no online check, and no button refresh, since the
    // view does not change.
    if (dynamic_cast<BrowserView*>(GetMainView())) {
        m_webView->Navigate(url, postData);
        document->m_pendingWebUrl.clear();
        document->m_pendingWebPostData.clear();
        return;
    }
    const auto& api = m_app.GetTradingApi();
    // Otherwise the web view opens only while an interface exists and reports something other than
    // not connected. It is created once, on first need, inside m_mainPane, and the pending URL is
    // cleared whether or not it opened.
    if (api && api->GetOnlineStatus() != TRAPI::kOnlineNotConnected) {
        if (!m_webView) {
            m_webView = new BrowserView(m_app.GetSession(), m_mainPane);
            m_mainPane->addWidget(m_webView);
        }
        m_mainPane->setCurrentWidget(m_webView);
        m_webView->Navigate(url, postData);
    }
    document->m_pendingWebUrl.clear();
    document->m_pendingWebPostData.clear();
    UpdateWebChartButton();
}

void MainFrame::OnToggleWebChart() {
    if (MainViewIsChartView()) {
        // From the chart view this asks for the web window, and from anything else it returns to
        // the charts.
        OnAskedForWebWindow();
    } else {
        OnViewChartswindow();
    }
    UpdateWebChartButton();
}

void MainFrame::ViewAutoPilot() {
    DebugTrace("MainFrame::ViewAutoPilot()\n");
    if (dynamic_cast<Auto_Pilot_Frame*>(GetBottomWindow())) {
        return;
    }
    // The Auto Pilot frame is created once and kept. A failed OnCreateClient deletes it and leaves
    // m_autoPilotWindow null, so the next call tries again.
    if (!m_autoPilotWindow) {
        auto* frame = new Auto_Pilot_Frame(m_app.GetSession(), m_handle, m_bottomPane);
        if (!frame->OnCreateClient()) {
            DebugTrace("ViewAutoPilot() - Could not create auto pilot frame.\n");
            delete frame;
            return;
        }
        m_autoPilotWindow = frame;
        m_bottomPane->addWidget(frame);
    }
    m_bottomPane->setCurrentWidget(m_autoPilotWindow);
    static_cast<Auto_Pilot_Frame*>(m_autoPilotWindow)->RefreshAutoPilot(true);
}

void MainFrame::ViewAcct() {
    if (dynamic_cast<AccountFrame*>(GetBottomWindow())) {
        DebugTrace("ViewAcct() - Already showing Account Frame.\n");
        return;
    }
    // Unlike Auto Pilot, the account window is not created here; m_accountWindow is expected to
    // exist already.
    m_bottomPane->setCurrentWidget(m_accountWindow);
    static_cast<AccountFrame*>(m_accountWindow)->RefreshAccount();
}

void MainFrame::SwapControlPanel() {
    // Read before the swap, while column 0 still holds the old left widget.
    const QList<int> sizes = m_columnSplitter->sizes();
    m_controlPanelLeft = !m_controlPanelLeft;
    PlaceColumns();
    if (sizes.size() == 2) {
        // Column 0 takes column 1's width, so the panel keeps its width on the other side.
        m_columnSplitter->setSizes({sizes[1], sizes[0]});
        // The saved column-0 width follows the new order. Example: {250, 900} with the panel on
        // the left becomes {900, 250}, and 900 is written.
        kSplitterPosSetting.Write(sizes[1]);
    }
    kControlPanelLeftSetting.Write(m_controlPanelLeft);
    m_controlPanel->update();
    m_mainPane->update();
}

void MainFrame::ApplyLayoutMode() {
    // By default column 0 is 250 px wide and row 0 takes 80% of the height, and saved settings
    // override both; modes 1 to 3 then override these. Example: height 1000 gives row 0 800 px and
    // the bottom row 200 px.
    const QSize client = m_rowSplitter->size();
    std::int32_t columnWidth = 250;
    std::int32_t rowHeight = static_cast<std::int32_t>(0.8 * client.height());
    kSplitterPosSetting.ReadOver(columnWidth);
    kSplitterHorzPosSetting.ReadOver(rowHeight);
    int column0 = columnWidth;
    int row0 = rowHeight;
    switch (m_layoutMode) {
        case 1:
            column0 = 0;
            row0 = client.height();
            break;
        case 2:
            column0 = client.width();
            row0 = client.height();
            break;
        case 3:
            column0 = 0;
            row0 = 0;
            break;
        default:
            break;
    }
    // Negative widths, such as a negative saved setting, are clamped to 0 before the sizes are
    // applied.
    column0 = std::max(0, column0);
    row0 = std::max(0, row0);
    m_columnSplitter->setSizes({column0, std::max(0, client.width() - column0)});
    m_rowSplitter->setSizes({row0, std::max(0, client.height() - row0)});
}

void MainFrame::UpdateWebChartButton() {
    const int image = dynamic_cast<BrowserView*>(GetMainView()) ? 65 : MainMenuButtons::kWebChartAltImage;
    // Every toolbar gets the same image, so all copies of the button agree.
    for (MainMenuButtons* toolbar : m_toolbars) {
        toolbar->SetButtonImage(ID_TOGGLE_WEB_CHART, image);
    }
}

void MainFrame::UpdateAutofollowButton(int playCommand) {
    const int image = playCommand == ID_AUTOFOLLOW ? 59 : MainMenuButtons::kAutofollowAltImage;
    for (MainMenuButtons* toolbar : m_toolbars) {
        if (toolbar) {
            toolbar->SetButtonImage(ID_AUTOFOLLOW, image);
        }
    }
}
