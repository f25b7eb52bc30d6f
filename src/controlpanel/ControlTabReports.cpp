/*
 * Drives the market pulse reports page. The group and report combos are filled from the pulse
 * tables, each item's data holding its number. Picking a report calls RequestReport, which
 * rebuilds the list's columns and rows for the report's kind, disables the list and posts one
 * request through the PulseService. Replies come in through OnPulseReply and accumulate in m_rows,
 * which the owner-data list reads cell by cell. m_waiting marks a request as live, and the last
 * reply re-enables the list.
 */
#include "controlpanel/ControlTabReports.h"

#include <QThreadPool>

#include "marketdata/QmdRecords.h"
#include "platform/gui/ComboBoxControl.h"
#include "trading/TradingApi.h"
#include "ui/ComboControls.h"
#include "ui/ExtendedListCtrl.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using plat::Control;
using plat::Style;

constexpr plat::DialogItem kReportItems[] = {
    {-1, Control::Static, "Report Type:", {0, 2, 42, 8}, Style::NoPrefix},
    {IDC_REPORTS_GROUP, Control::ComboBox, "", {53, 0, 95, 103}},
    {-1, Control::Static, "Specific Report:", {0, 16, 52, 8}, Style::NoPrefix},
    {IDC_REPORTS_REPORT, Control::ComboBox, "", {53, 14, 95, 89}},
    {IDC_REPORTS_LIST, plat::CustomControl(kExtendedListControl), "", {0, 30, 150, 136}, Style::SingleSel},
};
constexpr plat::DialogTemplate kReportsTemplate{IDD_CONTROL_REPORTS,      "",          {150, 167}, {},
                                                plat::DialogStyle::Child, kReportItems};

constexpr int kColumnWidth = 50;

// Only members left empty are filled in, so a caller's own post or serverTime is kept. The lambdas
// capture the session by reference, so it must outlive the page.
PulseService ApplicationPulseService(const Session& session, PulseService service) {
    if (!service.post) {
        // The trading interface is looked up at each post, not once, so posting follows whatever
        // interface the session holds at that moment.
        service.post = [&session](const QMDRequest& request) {
            std::shared_ptr<TRAPI::TradingApi> api = session.TradingInterface();
            if (!api) {
                return false;
            }
            // Posting connects first when the service's connection has closed,
            // and a connect waits for the service: never on the GUI thread.
            QThreadPool::globalInstance()->start(
                [api = std::move(api), request] { api->PostQMDRequest(request); });
            return true;
        };
    }
    if (!service.serverTime) {
        service.serverTime = [&session] {
            const std::shared_ptr<TRAPI::TradingApi> api = session.TradingInterface();
            // With no trading interface, the local UTC clock is used instead.
            return api ? api->GetServerTime() : plat::OleDate::NowUtc();
        };
    }
    return service;
}

}  // namespace

ControlTabReports::ControlTabReports(Session& session, PulseService service, QWidget* parent)
    : ControlPage(session, (RegisterComboControls(), kReportsTemplate), parent),
      m_service(ApplicationPulseService(session, std::move(service))) {
    AddMessageMap<ControlTabReports>({
        {IDC_REPORTS_GROUP, CBN_SELCHANGE, &ControlTabReports::OnGroupChange},
        {IDC_REPORTS_REPORT, CBN_SELCHANGE, &ControlTabReports::OnReportChange},
        {IDC_REPORTS_LIST, NM_DBLCLK, &ControlTabReports::OnListDoubleClick},
    });
}

bool ControlTabReports::OnInitDialog() {
    ControlPage::OnInitDialog();
    auto& list = Item<CExtendedListCtrl>(IDC_REPORTS_LIST);
    // The list keeps no strings of its own: each cell is asked of m_rows by row and column, so
    // after rows change only SetItemCount needs updating.
    list.SetOwnerData([this](int row, int column) { return m_rows.CellText(row, column); });
    plat::ComboBoxControl& groups = Combo(IDC_REPORTS_GROUP);
    for (const pulse::ReportGroup& group : pulse::ReportGroups()) {
        groups.SetItemData(groups.AddString(group.name), static_cast<std::uintptr_t>(group.number));
    }
    return true;
}

void ControlTabReports::OnSize(UINT sizeType, int cx, int cy) {
    ControlPage::OnSize(sizeType, cx, cy);
    QWidget* list = GetDlgItem(IDC_REPORTS_LIST);
    if (!list) {
        return;
    }
    // The page's surface follows the page: its controls fill it.
    list->parentWidget()->setFixedSize(std::max(1, cx), std::max(1, cy));
    // Each combo keeps its left edge and height and stretches to 3 pixels short of the right edge;
    // e.g. cx 300 with a combo at x 53 gives width 244. The list gets a 3-pixel margin at the
    // sides and bottom.
    for (const int id : {IDC_REPORTS_GROUP, IDC_REPORTS_REPORT}) {
        QWidget* combo = GetDlgItem(id);
        combo->setGeometry(combo->x(), combo->y(), std::max(1, cx - 3 - combo->x()), combo->height());
    }
    list->setGeometry(3, list->y(), std::max(1, cx - 6), std::max(1, cy - 3 - list->y()));
}

void ControlTabReports::OnGroupChange() {
    plat::ComboBoxControl& groups = Combo(IDC_REPORTS_GROUP);
    plat::ComboBoxControl& reports = Combo(IDC_REPORTS_REPORT);
    // The reports combo is emptied first, so with no group selected it stays empty.
    reports.ResetContent();
    const int selected = groups.GetCurSel();
    if (selected < 0) {
        return;
    }
    for (const pulse::Report& report : pulse::ReportsOf(static_cast<int>(groups.GetItemData(selected)))) {
        reports.SetItemData(reports.AddString(report.name), static_cast<std::uintptr_t>(report.number));
    }
}

void ControlTabReports::OnReportChange() {
    plat::ComboBoxControl& reports = Combo(IDC_REPORTS_REPORT);
    const int selected = reports.GetCurSel();
    if (selected >= 0) {
        RequestReport(static_cast<int>(reports.GetItemData(selected)));
    }
}

void ControlTabReports::RequestReport(int reportNumber) {
    const std::int32_t kind = pulse::KindOfReport(reportNumber);
    // Nothing is touched for kind 0, so the list keeps the report it showed.
    if (kind == 0) {
        return;  // no report of the service
    }
    SetReportKind(kind);
    EnableWindow(IDC_REPORTS_LIST, false);
    // The report's text is built against the service's clock, not the local one.
    const std::string text = pulse::ReportText(reportNumber, m_service.serverTime());
    const std::optional<QMDRequest> request =
        marketdata::MakePulseRequest(static_cast<QMDRequestKind>(kind), text, GetSafeHwnd());
    // Without a trading interface nothing goes out and the list stays empty.
    m_waiting = request && m_service.post(*request);
}

void ControlTabReports::SetReportKind(std::int32_t kind) {
    auto& list = Item<CExtendedListCtrl>(IDC_REPORTS_LIST);
    // The count is zeroed before the rows are reset, and DeleteColumn(0) repeats until it fails,
    // removing every old column before the new kind's titles are inserted.
    list.SetItemCount(0);
    m_rows.Reset(kind);
    while (list.DeleteColumn(0)) {
    }
    int column = 0;
    for (const std::string& title : pulse::ColumnsOf(kind)) {
        list.InsertColumn(column++, title, kColumnWidth);
    }
}

void ControlTabReports::OnPulseReply(const QMDReply& reply) {
    // A reply of an earlier report, or one after the last of this report,
    // would mix other rows into the list: only the report asked for counts.
    if (!m_waiting || !m_rows.Add(reply)) {
        return;
    }
    auto& list = Item<CExtendedListCtrl>(IDC_REPORTS_LIST);
    list.SetItemCount(m_rows.RowCount());
    list.viewport()->update();
    // A reply with nothing more to come ends the request: later replies are dropped until the next
    // RequestReport.
    if (!pulse::MoreToCome(reply)) {
        m_waiting = false;
        EnableWindow(IDC_REPORTS_LIST, true);
    }
}

void ControlTabReports::OnListDoubleClick(plat::Notification& notification) {
    KOVDoc* document = m_session.ActiveDocument();
    // A row without a symbol opens nothing, and so does a double click with no active document.
    const std::string symbol = m_rows.Symbol(notification.item);
    if (document && !symbol.empty()) {
        document->AddChart(symbol, false, true, -1);
    }
}
