/*
 * Hosts the Auto Pilot results: a two-row statistics list across the top, with cells computed on
 * demand from the shown chart's back-test, and three pages under it, of which only m_mode's is
 * visible. Refresh takes the active chart, repaints the list and refreshes the visible page.
 * Relayout sizes the list to its rows and gives the pages the rest of the window. OnColumnSetup
 * rebuilds the columns from the column flags.
 */
#include "apwindows/Auto_Pilot_DLG.h"

#include <QHeaderView>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>

#include "apwindows/ActiveSeries.h"
#include "apwindows/Auto_Pilot_DLG_Print.h"
#include "apwindows/ResultPages.h"
#include "apwindows/ResultsText.h"
#include "autopilot/Auto_Pilot_System.h"
#include "chart/CChart.h"
#include "dialogs/ColumnSetup.h"
#include "platform/Services.h"
#include "trading/QuickOrderRules.h"
#include "trading/TradingApi.h"
#include "ui/ComboControls.h"
#include "ui/ExtendedListCtrl.h"
#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using plat::Control;
using plat::Style;

constexpr plat::DialogItem kResultsItems[] = {
    {IDC_AP_GRAPH_RADIO, Control::RadioButton, "Graph", {2, 2, 40, 10}, Style::Group},
    {IDC_AP_TRADES_RADIO, Control::RadioButton, "Trades", {2, 14, 40, 10}},
    {IDC_AP_LOG_RADIO, Control::RadioButton, "Log", {2, 26, 40, 10}},
    {IDC_AP_PRINT, Control::PushButton, "Print", {2, 40, 40, 14}, Style::Group},
    {IDC_AP_STATS_LIST, plat::CustomControl(kExtendedListControl), "", {46, 2, 550, 30}},
};
constexpr plat::DialogTemplate kResultsTemplate{
    IDD_AP_RESULTS, "", {600, 200}, {}, plat::DialogStyle::Child | plat::DialogStyle::Visible, kResultsItems};

}  // namespace

Auto_Pilot_DLG::Auto_Pilot_DLG(Session& session, QWidget* parent)
    : Dialog(kResultsTemplate, parent), m_session(session) {
    RegisterComboControls();
    AddMessageMap<Auto_Pilot_DLG>({
        {IDC_AP_GRAPH_RADIO, BN_CLICKED, &Auto_Pilot_DLG::OnGraph},
        {IDC_AP_TRADES_RADIO, BN_CLICKED, &Auto_Pilot_DLG::OnTrades},
        {IDC_AP_LOG_RADIO, BN_CLICKED, &Auto_Pilot_DLG::OnLog},
        {IDC_AP_PRINT, BN_CLICKED, &Auto_Pilot_DLG::OnPrint},
    });
}

Auto_Pilot_DLG::~Auto_Pilot_DLG() = default;

bool Auto_Pilot_DLG::OnInitDialog() {
    Dialog::OnInitDialog();
    // The pages lie over the window, below the list.
    m_graphPage = new Auto_Pilot_DLG_Stats(m_session, this);
    // The pages must exist before ShowPageOfMode, which uses all three pointers without a check;
    // showEvent and Relayout skip them while null.
    m_graphPage->Create(this);
    m_tradesPage = new Auto_Pilot_DLG_Trades(m_session, this);
    m_tradesPage->Create(this);
    m_logPage = new Auto_Pilot_DLG_Graph(m_session, this);
    m_logPage->Create(this);

    CExtendedListCtrl& list = StatsList();
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.SetOwnerData([this](int row, int column) { return CellText(row, column); });
    list.header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list.header(), &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        // A right click outside any column section opens no menu.
        if (StatsList().header()->logicalIndexAt(point) < 0) {
            return;
        }
        QMenu menu(QStringLiteral("RclickAP Stats"));
        QAction* setup = menu.addAction(QStringLiteral("Column Setup"));
        setup->setData(ID_AP_COLUMN_SETUP);
        if (menu.exec(StatsList().header()->mapToGlobal(point)) == setup) {
            OnColumnSetup();
        }
    });
    BuildColumns();
    ShowPageOfMode();
    return true;
}

CExtendedListCtrl& Auto_Pilot_DLG::StatsList() const {
    return Item<CExtendedListCtrl>(IDC_AP_STATS_LIST);
}

std::vector<int> Auto_Pilot_DLG::ShownColumns() const {
    // Returns the indices of the columns whose flag is set, in ascending order; the flags are read
    // anew on each call.
    const StatsColumns flags = ReadStatsColumns();
    std::vector<int> shown;
    for (int column = 0; column < apwindows::kStatsColumns; ++column) {
        if (flags[static_cast<std::size_t>(column)]) {
            shown.push_back(column);
        }
    }
    return shown;
}

void Auto_Pilot_DLG::BuildColumns() {
    CExtendedListCtrl& list = StatsList();
    // The row count drops to zero while columns are removed and re-added, and is set back to two
    // once the new columns are in place.
    list.SetItemCount(0);
    while (list.DeleteColumn(0)) {
    }
    // The cells map the list's columns through the flags the list was built
    // with, not through what the settings file says meanwhile.
    m_shownColumns = ShownColumns();
    int place = 0;
    for (const int column : m_shownColumns) {
        const apwindows::StatsColumnLayout& layout =
            apwindows::StatsColumnLayouts()[static_cast<std::size_t>(column)];
        list.InsertColumn(place++, layout.title, layout.width);
    }
    list.SetItemCount(2);
}

std::string Auto_Pilot_DLG::CellText(int row, int listColumn) const {
    const apwindows::ChartSeries shown = apwindows::SeriesOf(m_chart);
    const std::vector<int>& columns = m_shownColumns;
    // The cell is blank without a chart that has both a series and an engine, or for a column past
    // the built set.
    if (!shown || listColumn < 0 || listColumn >= static_cast<int>(columns.size())) {
        return {};
    }
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    apwindows::StatsTerms terms;
    terms.initialBalance = shown.engine->initialBalance;
    const std::string symbol = m_chart->GetSymbol();
    // The lambda holds api and symbol by reference, so it is valid only during the StatsCellText
    // call below; without a back-end the pip step is 0.
    terms.pipsText = [&](double distance) {
        const double pip = api ? TRAPI::PipStepOf(*api, symbol) : 0.0;
        return apwindows::PipsText(distance, pip,
                                   api && api->Traits().distanceUnit == foundation::DistanceUnit::kPoint);
    };
    const std::string text = apwindows::StatsCellText(columns[static_cast<std::size_t>(listColumn)], row,
                                                      apwindows::StatisticsOf(shown), terms);
    return "~R~" + text;
}

void Auto_Pilot_DLG::Refresh() {
    if (KOVDoc* document = m_session.ActiveDocument()) {
        // Without an active document the last chart stays shown.
        m_chart = document->GetActiveChart();
    }
    StatsList().viewport()->update();
    switch (m_mode) {
        case kGraph:
            m_graphPage->Refresh();
            break;
        case kTrades:
            m_tradesPage->Refresh();
            break;
        // Any mode other than graph or trades refreshes the log page.
        default:
            m_logPage->Refresh();
            break;
    }
}

void Auto_Pilot_DLG::SetMode(int mode) {
    // Choosing the current mode only re-shows its page; a new mode also refreshes, so the page
    // that appears gets current data.
    if (mode == m_mode) {
        ShowPageOfMode();
        return;
    }
    m_mode = mode;
    ShowPageOfMode();
    Refresh();
}

void Auto_Pilot_DLG::ShowPageOfMode() {
    CheckRadioButton(IDC_AP_LOG_RADIO, IDC_AP_TRADES_RADIO,
                     m_mode == kGraph    ? IDC_AP_GRAPH_RADIO
                     : m_mode == kTrades ? IDC_AP_TRADES_RADIO
                                         : IDC_AP_LOG_RADIO);
    plat::Dialog* pages[] = {m_graphPage, m_tradesPage, m_logPage};
    // m_mode is used as an index into pages, in the order graph, trades, log. The page at that
    // index is shown and raised, and any m_mode outside 0 to 2 hides all three.
    for (int mode = 0; mode < 3; ++mode) {
        if (mode == m_mode) {
            pages[mode]->show();
            pages[mode]->raise();
        } else {
            pages[mode]->hide();
        }
    }
}

void Auto_Pilot_DLG::showEvent(QShowEvent* event) {
    Dialog::showEvent(event);
    // Before OnInitDialog creates the pages there is nothing to show.
    if (m_graphPage) {
        ShowPageOfMode();
    }
}

void Auto_Pilot_DLG::resizeEvent(QResizeEvent* event) {
    Dialog::resizeEvent(event);
    Relayout();
}

void Auto_Pilot_DLG::Relayout() {
    QWidget* listWidget = GetDlgItem(IDC_AP_STATS_LIST);
    if (!listWidget) {
        return;
    }
    CExtendedListCtrl& list = StatsList();
    listWidget->parentWidget()->setFixedSize(std::max(1, width()), std::max(1, height()));
    const int rowHeight =
        list.sizeHintForRow(0) > 0 ? list.sizeHintForRow(0) : list.fontMetrics().height() + 4;
    // The list is sized for its two rows, the header and 4 pixels, e.g. rows of 18 and a header of
    // 22 give 36 + 22 + 4 = 62.
    int listHeight = 2 * rowHeight + list.header()->sizeHint().height() + 4;
    int columnsWidth = 0;
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        columnsWidth += list.header()->sectionSize(column);
    }
    const int listWidth = std::max(1, width() - 4 - list.x());
    // When the columns are wider than the list, room for the horizontal scroll bar is added so the
    // two rows stay visible.
    if (columnsWidth > listWidth) {
        listHeight += list.horizontalScrollBar()->sizeHint().height() + 1;
    }
    list.setGeometry(list.x(), list.y(), listWidth, listHeight);
    // The pages start 4 pixels below the list and stop 2 above the bottom. With the list at y 2
    // and 62 high in a window 200 high, they span 68 to 198, 130 high.
    const QRect pageArea(list.x(), list.y() + listHeight + 4, listWidth,
                         std::max(1, height() - 2 - (list.y() + listHeight + 4)));
    for (plat::Dialog* page :
         {static_cast<plat::Dialog*>(m_graphPage), static_cast<plat::Dialog*>(m_tradesPage),
          static_cast<plat::Dialog*>(m_logPage)}) {
        if (page) {
            page->setGeometry(pageArea);
        }
    }
}

void Auto_Pilot_DLG::OnPrint() {
    Auto_Pilot_DLG_Print print(m_session, this);
    print.DoModal();
}

void Auto_Pilot_DLG::OnColumnSetup() {
    DLG_AP_ColumnSort setup(this);
    if (setup.DoModal() == IDOK) {
        // The new flags may change the column count and widths, so the list is rebuilt and laid
        // out again, which may add or drop the scroll bar's room.
        BuildColumns();
        Relayout();
        update();
    }
}
