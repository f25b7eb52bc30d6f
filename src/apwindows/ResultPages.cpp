/*
 * These are three result pages for the Auto_Pilot: an equity graph, a trade list and a log list.
 * Each page is built from a child dialog template holding one custom control, and ResultPage
 * stretches that control over the page on every resize. Each page's Refresh re-reads its data. The
 * graph and trades pages first take the active chart of the session's active document and then
 * read that chart's series engine: the graph gets result records, and the trades list gets a row
 * count whose cells CellText fills newest first. The log page copies the trading interface's log
 * lines and serves them to its list by row.
 */
#include "apwindows/ResultPages.h"

#include <QHeaderView>
#include <QResizeEvent>

#include "apwindows/ActiveSeries.h"
#include "apwindows/AuotTradeAccountCtrl.h"
#include "apwindows/ResultsText.h"
#include "autopilot/Auto_Pilot_System.h"
#include "chart/CChart.h"
#include "platform/gui/CustomControls.h"
#include "trading/TradingApi.h"
#include "ui/ComboControls.h"
#include "ui/ExtendedListCtrl.h"
#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using plat::Control;

// The graph control is registered under this name, and kGraphItems names the same string, so the
// two must match for the dialog to build an AuotTradeAccountCtrl.
constexpr std::string_view kAccountGraphControl = "AuotTradeAccountCtrl";

// Each page template is 413 by 147 and holds one item covering the whole page; that item is the
// control FillingControl names for resizing.
constexpr plat::DialogItem kGraphItems[] = {
    {IDC_AP_ACCOUNT_GRAPH, plat::CustomControl(kAccountGraphControl), "", {0, 0, 413, 147}},
};
constexpr plat::DialogTemplate kGraphTemplate{IDD_AP_GRAPH_PAGE,        "",         {413, 147}, {},
                                              plat::DialogStyle::Child, kGraphItems};
constexpr plat::DialogItem kTradesItems[] = {
    {IDC_AP_TRADES_LIST, plat::CustomControl(kExtendedListControl), "", {0, 0, 413, 147}},
};
constexpr plat::DialogTemplate kTradesTemplate{IDD_AP_TRADES_PAGE,       "",          {413, 147}, {},
                                               plat::DialogStyle::Child, kTradesItems};
constexpr plat::DialogItem kLogItems[] = {
    {IDC_AP_LOG_LIST, plat::CustomControl(kExtendedListControl), "", {0, 0, 413, 147}},
};
constexpr plat::DialogTemplate kLogTemplate{IDD_AP_LOG_PAGE,          "",       {413, 147}, {},
                                            plat::DialogStyle::Child, kLogItems};

// This runs in every page constructor, so the combo controls and the graph factory are registered
// again each time a page is built.
void RegisterPageControls() {
    RegisterComboControls();
    plat::CustomControls::Register(std::string(kAccountGraphControl),
                                   [](const plat::DialogItem&, QWidget& parent) {
                                       return std::make_unique<AuotTradeAccountCtrl>(&parent);
                                   });
}

// The active chart of the session's active document into the page's chart;
// without a document the page keeps the chart it has.
void TakeActiveChart(const Session& session, std::shared_ptr<CChart>& chart) {
    if (KOVDoc* document = session.ActiveDocument()) {
        chart = document->GetActiveChart();
    }
}

}  // namespace

void ResultPage::resizeEvent(QResizeEvent* event) {
    Dialog::resizeEvent(event);
    // Pages whose filling control is not found skip both the stretch and the AfterResize hook.
    if (QWidget* control = GetDlgItem(FillingControl())) {
        // The surface follows the page: the control keeps its corner and
        // stretches to the page's right and bottom edges.
        const QSize size = event->size();
        // The max(1, ...) keeps every size at least 1. For a 400-wide page with the control at x
        // 10, the control gets width 390; for a 5-wide page it gets 1 instead of -5.
        control->parentWidget()->setFixedSize(std::max(1, size.width()), std::max(1, size.height()));
        control->setGeometry(control->x(), control->y(), std::max(1, size.width() - control->x()),
                             std::max(1, size.height() - control->y()));
        AfterResize();
    }
}

// --- Graph page.

Auto_Pilot_DLG_Stats::Auto_Pilot_DLG_Stats(Session& session, QWidget* parent)
    : ResultPage(session, kGraphTemplate, parent) {
    RegisterPageControls();
}

bool Auto_Pilot_DLG_Stats::OnInitDialog() {
    Dialog::OnInitDialog();
    AuotTradeAccountCtrl& graph = Graph();
    // The graph reads this whenever it asks, so it always sees the chart the latest Refresh took.
    // The system is -1 when the chart has no series.
    graph.chartSource = [this](int& system) -> const CChart* {
        const apwindows::ChartSeries shown = apwindows::SeriesOf(m_chart);
        system = shown ? shown.engine->Strategy().system : -1;
        return m_chart.get();
    };
    // MakeMenu gives nothing without a chart, so then no menu opens.
    graph.onContextMenu = [this](QPoint global) {
        if (std::unique_ptr<QMenu> menu = MakeMenu()) {
            if (QAction* chosen = menu->exec(global)) {
                chosen->trigger();
            }
        }
    };
    return true;
}

int Auto_Pilot_DLG_Stats::FillingControl() const {
    return IDC_AP_ACCOUNT_GRAPH;
}

AuotTradeAccountCtrl& Auto_Pilot_DLG_Stats::Graph() const {
    return Item<AuotTradeAccountCtrl>(IDC_AP_ACCOUNT_GRAPH);
}

void Auto_Pilot_DLG_Stats::Refresh() {
    TakeActiveChart(m_session, m_chart);
    AuotTradeAccountCtrl& graph = Graph();
    // The results are rebuilt from the current chart's series on every refresh, then the graph
    // repaints.
    graph.results = apwindows::ResultRecordsOf(apwindows::SeriesOf(m_chart));
    graph.update();
}

std::unique_ptr<QMenu> Auto_Pilot_DLG_Stats::MakeMenu() {
    if (!m_chart) {
        return nullptr;
    }
    const AuotTradeAccountCtrl& graph = Graph();
    // Every entry is checkable and shows the graph's current flags: Line and Histogram are checked
    // opposite each other, and Fill shows checked and can be chosen only in line mode. The caller
    // owns the returned menu.
    auto menu = std::make_unique<QMenu>(QStringLiteral("RclickAP Graph"));
    const auto add = [&](const char* text, int id, bool checked, bool enabled,
                         void (Auto_Pilot_DLG_Stats::*handler)()) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setData(id);
        action->setCheckable(true);
        action->setChecked(checked);
        action->setEnabled(enabled);
        // The lambda keeps the member pointer, so one helper wires each entry to its own handler
        // on this page.
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    add("Line", ID_AP_GRAPH_LINE, !graph.histogram, true, &Auto_Pilot_DLG_Stats::OnLine);
    add("Histogram", ID_AP_GRAPH_HISTOGRAM, graph.histogram, true, &Auto_Pilot_DLG_Stats::OnHistogram);
    menu->addSeparator();
    add("Fill", ID_AP_GRAPH_FILL, !graph.histogram && graph.fill, !graph.histogram,
        &Auto_Pilot_DLG_Stats::OnFill);
    menu->addSeparator();
    add("Profit/Loss Only", ID_AP_GRAPH_PROFIT_ONLY, graph.profitOnly, true,
        &Auto_Pilot_DLG_Stats::OnProfitLossOnly);
    return menu;
}

void Auto_Pilot_DLG_Stats::OnLine() {
    Graph().histogram = false;
    Refresh();
}

void Auto_Pilot_DLG_Stats::OnHistogram() {
    Graph().histogram = true;
    Refresh();
}

// Fill and Profit/Loss Only flip their flag, while Line and Histogram set a fixed mode; each
// handler then redraws through Refresh.
void Auto_Pilot_DLG_Stats::OnFill() {
    Graph().fill = !Graph().fill;
    Refresh();
}

void Auto_Pilot_DLG_Stats::OnProfitLossOnly() {
    Graph().profitOnly = !Graph().profitOnly;
    Refresh();
}

// --- Trades page.

Auto_Pilot_DLG_Trades::Auto_Pilot_DLG_Trades(Session& session, QWidget* parent)
    : ResultPage(session, kTradesTemplate, parent) {
    RegisterPageControls();
}

bool Auto_Pilot_DLG_Trades::OnInitDialog() {
    Dialog::OnInitDialog();
    CExtendedListCtrl& list = List();
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    int column = 0;
    // Columns are inserted in layout order from 0, and that same index reaches TradeCellText as
    // the column through CellText.
    for (const apwindows::TradeColumnLayout& layout : apwindows::TradeColumnLayouts()) {
        list.InsertColumn(column++, layout.title, layout.width);
    }
    // The list is virtual: it asks CellText for each cell as it is drawn, with SetItemCount giving
    // the rows.
    list.SetOwnerData([this](int row, int column) { return CellText(row, column); });
    connect(&list, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDblClk(index.row()); });
    return true;
}

int Auto_Pilot_DLG_Trades::FillingControl() const {
    return IDC_AP_TRADES_LIST;
}

CExtendedListCtrl& Auto_Pilot_DLG_Trades::List() const {
    return Item<CExtendedListCtrl>(IDC_AP_TRADES_LIST);
}

void Auto_Pilot_DLG_Trades::Refresh() {
    TakeActiveChart(m_session, m_chart);
    if (const apwindows::ChartSeries shown = apwindows::SeriesOf(m_chart)) {
        shown.engine->GetResultRecord(m_chart->GetChartId(), 0);
        // Without a series the row count stays as it was, and CellText then answers empty for
        // every cell.
        List().SetItemCount(static_cast<int>(shown.engine->GetTrades().size()));
    }
    List().viewport()->update();
}

std::string Auto_Pilot_DLG_Trades::CellText(int row, int column) const {
    const apwindows::ChartSeries shown = apwindows::SeriesOf(m_chart);
    if (!shown) {
        return {};
    }
    const std::vector<Auto_Pilot_Trade>& trades = shown.engine->GetTrades();
    const auto n = static_cast<int>(trades.size());
    // A row outside the current trades, such as one left over from a longer earlier count, shows
    // empty text.
    if (row < 0 || row >= n) {
        return {};
    }
    // Newest first.
    const Auto_Pilot_Trade& trade = trades[static_cast<std::size_t>(n - row - 1)];
    return apwindows::TradeCellText(trade, column, shown.engine->GetFeePerSide(),
                                    m_chart->GetPriceDecimals());
}

void Auto_Pilot_DLG_Trades::OnDblClk(int row) {
    KOVDoc* document = m_session.ActiveDocument();
    const apwindows::ChartSeries shown = apwindows::SeriesOf(m_chart);
    if (!document || !shown) {
        return;
    }
    const std::vector<Auto_Pilot_Trade>& trades = shown.engine->GetTrades();
    const auto n = static_cast<int>(trades.size());
    if (row < 0 || row >= n) {
        return;
    }
    // This uses the same newest-first mapping as CellText, so the clicked row is the trade shown
    // there. With 5 trades, row 0 is trades[4] and row 4 is trades[0].
    const Auto_Pilot_Trade& trade = trades[static_cast<std::size_t>(n - row - 1)];
    // The document shows the trade's entry bar on this page's chart, along with the indicator code
    // of the strategy's system.
    document->ShowBar(trade.entryBar, apwindows::SystemIndicatorCode(shown.engine->Strategy().system),
                      m_chart->GetChartId());
}

// --- Log page.

Auto_Pilot_DLG_Graph::Auto_Pilot_DLG_Graph(Session& session, QWidget* parent)
    : ResultPage(session, kLogTemplate, parent) {
    RegisterPageControls();
}

bool Auto_Pilot_DLG_Graph::OnInitDialog() {
    Dialog::OnInitDialog();
    CExtendedListCtrl& list = List();
    // The log is one untitled column; rows past the copied lines show empty.
    list.setHeaderHidden(true);
    list.InsertColumn(0, "", 300);
    list.SetOwnerData([this](int row, int /*column*/) {
        return row >= 0 && row < static_cast<int>(m_lines.size()) ? m_lines[static_cast<std::size_t>(row)]
                                                                  : std::string();
    });
    return true;
}

int Auto_Pilot_DLG_Graph::FillingControl() const {
    return IDC_AP_LOG_LIST;
}

CExtendedListCtrl& Auto_Pilot_DLG_Graph::List() const {
    return Item<CExtendedListCtrl>(IDC_AP_LOG_LIST);
}

void Auto_Pilot_DLG_Graph::AfterResize() {
    // The single column follows the page width less 5, at least 1; a 300-wide page gives a
    // 295-wide column.
    List().header()->resizeSection(0, std::max(1, width() - 5));
}

void Auto_Pilot_DLG_Graph::Refresh() {
    // A copy taken under the log's lock: the back-ends add lines from their
    // own threads, and each addition posts the refresh that brings it here.
    if (const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface()) {
        // The copy replaces the whole list each time. Without a trading interface the old lines
        // stay, and the viewport still repaints.
        m_lines = api->GetAllTradingLogLines();
        List().SetItemCount(static_cast<int>(m_lines.size()));
    }
    List().viewport()->update();
}
