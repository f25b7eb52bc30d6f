/*
 * Runs the Charts page of the control panel: a column tree whose top-level rows are symbols, their
 * text being the back-end's watch cells joined by tabs, and whose child rows are that symbol's
 * charts, each carrying its chart id as item data. Above the tree sit the commodity, symbol and
 * contract controls used to open charts; which of them show depends on the session's market
 * traits. Rows are kept in step with the active document through RunStep steps and with the
 * back-end through registered messages. A symbol row is found again by the symbol read from its
 * text or stored under kSymbolRole. The context menu and double click record m_lastClicked,
 * m_menuChartId and m_currentSymbol, which the command handlers then act on.
 */
#include "controlpanel/ControlTabCharts.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>

#include "chart/CChart.h"
#include "chart/PaneLayoutDefaults.h"
#include "chartview/ChartCommandIds.h"
#include "controlpanel/PanelContext.h"
#include "controlpanel/PanelSettings.h"
#include "dialogs/CommodityChooser.h"
#include "foundation/IntervalText.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/SplashSteps.h"
#include "foundation/UpdateHints.h"
#include "marketdata/DrawnData.h"
#include "panelpage/TabKinds.h"
#include "platform/Prompter.h"
#include "platform/StrFormat.h"
#include "platform/gui/ComboBoxControl.h"
#include "trading/TradingApi.h"
#include "ui/CColumnTreeWnd.h"
#include "ui/ComboControls.h"
#include "ui/CustCombo.h"
#include "ui/ListControls.h"
#include "ui/MessageBoxDontAsk.h"
#include "ui/PickerControls.h"
#include "ui/SymbolDropBox.h"
#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using plat::Control;
using plat::Style;

// The commodity combo and the Symbol Chooser button share the top-left spot; OnInitDialog and
// OnSize hide whichever the market traits leave unused.
constexpr plat::DialogItem kChartsItems[] = {
    {IDC_CHARTS_COMMODITY, plat::CustomControl(kCustComboControl), "", {0, 2, 100, 120}},
    {IDC_CHARTS_SYMBOL, plat::CustomControl(kSymbolDropBoxControl), "", {102, 2, 56, 120}},
    {IDC_CHARTS_CONTRACT, Control::Edit, "", {0, 18, 100, 12}},
    {IDC_CHARTS_OPEN_SYMBOL, Control::PushButton, "Open Symbol", {102, 18, 56, 13}},
    {IDC_CHARTS_SYMBOL_CHOOSER, Control::PushButton, "Symbol Chooser", {0, 2, 158, 13}},
    {IDC_CHARTS_DATE, Control::Static, "Date", {0, 34, 158, 9}, Style::NoPrefix},
    {IDC_CHARTS_TREE, plat::CustomControl(kColumnTreeControl), "", {0, 46, 158, 150}},
};
constexpr plat::DialogTemplate kChartsTemplate{IDD_CONTROL_CHARTS,       "",          {158, 200}, {},
                                               plat::DialogStyle::Child, kChartsItems};

// Room kept right of the commodity combo for the symbol box (futures).
constexpr int kRightReserve = 86;
constexpr int kSymbolTextLimit = 14;
constexpr const char* kSelectCommodity = "Select Commodity";
// The futures back-end's commodities of every exchange.
constexpr const char* kAllGroups = "ALL";

// Frames under a day read as minutes; a few day-sized values have names. For example, 60 gives "60
// Min", 1440 gives "Daily" and 2880 falls to FormatIntervalText.
std::string TimeFrameText(int minutes) {
    if (minutes < 1440) {
        return std::to_string(minutes) + " Min";
    }
    switch (minutes) {
        case 1440:
            return "Daily";
        case 7200:
            return "Weekly";
        case 28800:
            return "Monthly";
        default:
            return FormatIntervalText(minutes);
    }
}

void PostFrameCommand(const Session& session, int command) {
    if (DocumentFrame* frame = session.frame) {
        frame->PostCommand(command);
    }
}

// A chart row's item data is its chart id. Symbol rows store no chart id there, so callers check
// for a parent first.
int ChartIdOf(const QTreeWidgetItem& row) {
    return static_cast<int>(CColumnTreeWnd::GetItemData(row));
}

// The symbol a symbol row was made for. A back-end may have no watch cells for
// a symbol (yet): the row's text then names nothing, and without this the row
// would never be found again, each update adding another.
constexpr int kSymbolRole = Qt::UserRole + 2;

}  // namespace

ControlTabCharts::ControlTabCharts(Session& session, QWidget* parent)
    : ControlPage(
          session,
          (RegisterListControls(), RegisterComboControls(), RegisterPickerControls(), kChartsTemplate),
          parent) {
    AddMessageMap<ControlTabCharts>({
        {ID_OPEN_CHART_FIRST, ID_OPEN_CHART_LAST, plat::Notify::Command, &ControlTabCharts::OnOpenChart},
        {ID_OPEN_ALL_CHARTS, plat::Notify::Command, &ControlTabCharts::OnOpenAllCharts},
        {ID_DELETE_ALL_CHARTS, plat::Notify::Command, &ControlTabCharts::OnDeleteAllCharts},
        {ID_DELETE_CHART, plat::Notify::Command, &ControlTabCharts::OnDeleteChart},
        {ID_TIME_FRAME_FIRST, ID_TIME_FRAME_LAST, plat::Notify::Command, &ControlTabCharts::OnTimeFrame},
        {IDC_CHARTS_OPEN_SYMBOL, BN_CLICKED, &ControlTabCharts::OnOpenSymbol},
        {IDC_CHARTS_SYMBOL_CHOOSER, BN_CLICKED, &ControlTabCharts::OnSymbolChooser},
        {IDC_CHARTS_COMMODITY, CBN_DROPDOWN, &ControlTabCharts::OnCommodityDropDown},
        {IDC_CHARTS_COMMODITY, CBN_SELCHANGE, &ControlTabCharts::OnCommoditySelChange},
        {RWM_API_SYMBOLS_LIST, &ControlTabCharts::OnSymbolsList},
        {RWM_API_CHARTS_LIST, &ControlTabCharts::OnChartsList},
        {RWM_API_RESPOND_LOGON, &ControlTabCharts::OnRespondLogon},
    });
}

ControlTabCharts::~ControlTabCharts() {
    // Without a tree the page never built its controls, so there are no columns to save and no
    // window was registered.
    if (!GetDlgItem(IDC_CHARTS_TREE)) {
        return;
    }
    SaveColumns();
    SymbolBox().SetSource(nullptr);
    // The back-end's threads must find no window of a page that is gone.
    if (const auto api = m_session.TradingInterface();
        api && m_registered && api->GetSymbolListWindow() == m_registered) {
        api->SetSymbolListWindow({});
    }
}

CColumnTreeWnd& ControlTabCharts::Tree() const {
    return Item<CColumnTreeWnd>(IDC_CHARTS_TREE);
}

CustCombo& ControlTabCharts::CommodityBox() const {
    return Item<CustCombo>(IDC_CHARTS_COMMODITY);
}

SymbolDropBox& ControlTabCharts::SymbolBox() const {
    return Item<SymbolDropBox>(IDC_CHARTS_SYMBOL);
}

bool ControlTabCharts::OnInitDialog() {
    ControlPage::OnInitDialog();
    foundation::SendSplashStep(0, "Checking Data Subscription....");

    SymbolDropBox& symbolBox = SymbolBox();
    symbolBox.SetSource(&m_symbols);
    // The line edit may be absent, in which case the symbol text keeps no length limit.
    if (QLineEdit* edit = symbolBox.lineEdit()) {
        edit->setMaxLength(kSymbolTextLimit);
    }
    const foundation::MarketTraits traits = m_session.Traits();
    if (!traits.contracts) {
        ShowWindow(IDC_CHARTS_COMMODITY, SW_HIDE);
        ShowWindow(IDC_CHARTS_CONTRACT, SW_HIDE);
    }
    if (traits.keywordLookup) {
        ShowWindow(IDC_CHARTS_SYMBOL_CHOOSER, SW_HIDE);
    }
    if (traits.watchList) {
        ShowWindow(IDC_CHARTS_SYMBOL, SW_HIDE);
        ShowWindow(IDC_CHARTS_OPEN_SYMBOL, SW_HIDE);
        ShowWindow(IDC_CHARTS_DATE, SW_HIDE);
    }

    CColumnTreeWnd& tree = Tree();
    tree.setRootIsDecorated(true);
    tree.setSelectionBehavior(QAbstractItemView::SelectRows);
    tree.SetChartInGrid([this](std::uint32_t id) {
        KOVDoc* document = m_session.ActiveDocument();
        return document && document->IsChartInGrid(static_cast<int>(id));
    });
    tree.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&tree, &QTreeWidget::currentItemChanged, this,
                     [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnSelChanged(current); });
    QObject::connect(&tree, &QTreeWidget::itemDoubleClicked, this,
                     [this](QTreeWidgetItem* row, int) { OnDblClk(*row); });
    QObject::connect(&tree, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& point) { OnContextMenu(point); });
    LoadColumns();
    // Columns are loaded first, so watch rows get their cells laid out.
    if (traits.watchList) {
        RebuildWatchRows();
    }

    CommodityBox().ResetContent();
    AddCommodityEntry(kSelectCommodity);
    CommodityBox().SetCurSel(0);

    if (const auto api = m_session.TradingInterface()) {
        // The handle is kept so the destructor can tell whether the back-end still points at this
        // page.
        m_registered = GetSafeHwnd();
        api->SetSymbolListWindow(m_registered);
    }
    foundation::SendSplashStep(1, "Done Checking Data Subscription.");
    foundation::SendSplashStep(2, "Loading Charts....");
    return true;
}

// Takes the column titles, widths and saved visual order from the back-end. Each logical column is
// moved to its stored position; an out-of-range order leaves that column where it is.
void ControlTabCharts::LoadColumns() {
    const auto api = m_session.TradingInterface();
    std::vector<std::string> titles;
    std::vector<int> widths;
    const int count = api ? api->GetWatchColumnCount() : 0;
    for (int column = 0; column < count; ++column) {
        titles.push_back(api->GetWatchColumnTitle(column));
        widths.push_back(api->GetWatchColumnWidth(column));
    }
    CColumnTreeWnd& tree = Tree();
    tree.SetColumns(titles, widths);
    QHeaderView& header = *tree.header();
    for (int column = 0; column < count; ++column) {
        const int order = api->GetWatchColumnOrder(column);
        if (order >= 0 && order < count) {
            header.moveSection(header.visualIndex(column), order);
        }
    }
}

// Writes back each logical column's width and visual position, the same pair LoadColumns reads.
// Nothing is written when there are no columns or the header has fewer sections than the back-end
// counts.
void ControlTabCharts::SaveColumns() {
    const auto api = m_session.TradingInterface();
    const int count = api ? api->GetWatchColumnCount() : 0;
    const QHeaderView& header = *Tree().header();
    if (count == 0 || header.count() < count) {
        return;
    }
    std::vector<std::int32_t> widths;
    std::vector<std::int32_t> orders;
    for (int column = 0; column < count; ++column) {
        widths.push_back(header.sectionSize(column));
        orders.push_back(header.visualIndex(column));
    }
    api->SetWatchColumnWidths(widths);
    api->SetWatchColumnOrder(orders);
}

// Lays the controls out in one of three ways: contract markets, watch-list markets, or the plain
// symbol box. Each row sits 3 pixels below the previous one, and the tree takes what is left, at
// least 1 pixel tall.
void ControlTabCharts::OnSize(UINT sizeType, int cx, int cy) {
    ControlPage::OnSize(sizeType, cx, cy);
    QWidget* tree = GetDlgItem(IDC_CHARTS_TREE);
    QWidget* label = GetDlgItem(IDC_CHARTS_DATE);
    QWidget* symbol = GetDlgItem(IDC_CHARTS_SYMBOL);
    QWidget* commodity = GetDlgItem(IDC_CHARTS_COMMODITY);
    QWidget* open = GetDlgItem(IDC_CHARTS_OPEN_SYMBOL);
    QWidget* contract = GetDlgItem(IDC_CHARTS_CONTRACT);
    QWidget* chooser = GetDlgItem(IDC_CHARTS_SYMBOL_CHOOSER);
    if (!tree || !label || !symbol || !commodity || !open || !contract || !chooser) {
        return;
    }
    // The page's surface follows the page: its controls fill it.
    tree->parentWidget()->setFixedSize(std::max(1, cx), std::max(1, cy));
    const foundation::MarketTraits traits = m_session.Traits();
    if (traits.contracts) {
        chooser->hide();
        QRect box = commodity->geometry();
        // The commodity combo ends kRightReserve pixels from the right but is at least 150 wide.
        // For example, with cx 300 its right edge is 213 and the symbol box gets x 216 and width
        // 84.
        box.setRight(std::max(150, cx - kRightReserve) - 1);
        commodity->setGeometry(box);
        symbol->setGeometry(box.right() + 3, box.top() + 1, std::max(1, cx - box.right() - 3),
                            box.height() - 2);
        const int below = std::max(box.bottom(), symbol->geometry().bottom()) + 1 + 3;
        contract->move(0, below);
        const QRect edit = contract->geometry();
        open->setGeometry(edit.right() + 4, edit.top(), std::max(1, cx - edit.right() - 4), open->height());
        const int underEdit = std::max(edit.bottom(), open->geometry().bottom()) + 1 + 3;
        label->move(0, underEdit);
        const int top = label->geometry().bottom() + 1 + 3;
        tree->setGeometry(0, top, cx, std::max(1, cy - top));
    } else if (traits.watchList) {
        symbol->hide();
        open->hide();
        label->hide();
        chooser->setGeometry(chooser->x(), chooser->y(), cx, chooser->height());
        const int top = chooser->geometry().bottom() + 1 + 3;
        tree->setGeometry(0, top, cx, std::max(1, cy - top));
    } else {
        const QRect box = symbol->geometry();
        open->setGeometry(box.right() + 4, box.top(), std::max(1, cx - box.right() - 4), box.height());
        label->setGeometry(0, box.bottom() + 1 + 3, cx, label->height());
        const int top = box.bottom() + 1 + label->height() + 6;
        // Down to the page's bottom edge, not past it: the last rows stay reachable.
        tree->setGeometry(0, top, cx, std::max(1, cy - top));
    }
}

// Applies a step posted to the page; actions that belong to other pages are ignored.
void ControlTabCharts::RunStep(const PanelStep& step) {
    switch (step.action) {
        case PageAction::UpdateChartRow:
            UpdateChartRow(step.value, step.value2);
            break;
        case PageAction::SelectChartRow:
            SelectChartRow(step.value);
            break;
        case PageAction::RepaintCharts:
            update();
            Tree().viewport()->update();
            break;
        case PageAction::RebuildWatchRows:
            RebuildWatchRows();
            break;
        default:
            break;
    }
}

// Returns the tab-separated field at symbolFieldIndex, stripped of leading spaces. A field with a
// colon yields only the part after the first colon, up to the next one. For example, "x\t
// NY:IBM:1" with index 1 gives "IBM". A missing field gives an empty string.
std::string ControlTabCharts::SymbolField(const std::string& rowText, int symbolFieldIndex) {
    std::string field;
    int index = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = rowText.find('\t', start);
        if (index == symbolFieldIndex) {
            field = rowText.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            break;
        }
        if (tab == std::string::npos) {
            return {};
        }
        start = tab + 1;
        ++index;
    }
    if (const std::size_t colon = field.find(':'); colon != std::string::npos) {
        const std::size_t next = field.find(':', colon + 1);
        field = field.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
    }
    const std::size_t first = field.find_first_not_of(' ');
    return first == std::string::npos ? std::string{} : field.substr(first);
}

// Builds a chart row's text: the time frame, then a tab and the indicator light with its word, or
// "Retrieving data..." while the chart has no bars. Charts outside the grid get an extra prefix.
// Without a document the result is empty; for an unknown chart it is the backtick alone.
std::string ControlTabCharts::FormatChartRow(const Session& session, int chartId) {
    KOVDoc* document = session.ActiveDocument();
    if (!document) {
        return {};
    }
    const std::shared_ptr<CChart> chart = document->GetChart(chartId);
    if (!chart) {
        return "`";
    }
    const int minutes = chart->GetTimeFrameMinutes();
    std::string text = TimeFrameText(minutes);
    if (chart->HasBars()) {
        std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
        if (series && series->IsAutoTraded()) {
            text = "~iPi~" + text;
        }
        // State 2, shown as neutral, stands whenever there are fewer than two bars to judge.
        int state = 2;
        if (series && series->GetBarCount() >= 2) {
            state =
                series->IndicatorState(static_cast<std::uint32_t>(chartId), 10, 4, series->GetBarCount() - 2);
        }
        const char* light = state == 1 ? "g" : state == 0 ? "r" : "y";
        const char* word = state == 1 ? " Bullish" : state == 0 ? " Bearish" : " Neutral";
        text += std::string("\t~i") + light + "i~" + word;
    } else {
        text += "\tRetrieving data...";
    }
    if (!document->IsChartInGrid(chartId)) {
        text = "~XF808080~" + text;
    }
    return "`" + text;
}

// Joins the back-end's watch cells for one symbol with tabs, one field per column. If there is no
// back-end the text is empty.
std::string ControlTabCharts::SymbolRowText(const std::string& symbol) const {
    const auto api = m_session.TradingInterface();
    std::string text;
    const int count = api ? api->GetWatchColumnCount() : 0;
    for (int column = 0; column < count; ++column) {
        if (column > 0) {
            text += '\t';
        }
        text += api->GetWatchItemCell(symbol, column);
    }
    return text;
}

// Same as SymbolRowText, but the cells come from the watch list's position index instead of a
// symbol.
std::string ControlTabCharts::WatchRowText(int index) const {
    const auto api = m_session.TradingInterface();
    std::string text;
    const int count = api ? api->GetWatchColumnCount() : 0;
    for (int column = 0; column < count; ++column) {
        if (column > 0) {
            text += '\t';
        }
        text += api->GetPositionCellText(index, column);
    }
    return text;
}

QTreeWidgetItem* ControlTabCharts::InsertSymbolRow(const std::string& text, const std::string& symbol) {
    CColumnTreeWnd& tree = Tree();
    // Sorted among the root rows by the whole text; later changes keep the place.
    int position = 0;
    // Stops after any row that sorts equal, so a duplicate text lands after its twins. InsertItem
    // appends, so the row is then moved to the found place.
    while (position < tree.topLevelItemCount() && tree.GetItemText(*tree.topLevelItem(position)) <= text) {
        ++position;
    }
    QTreeWidgetItem* row = tree.InsertItem(text);
    tree.takeTopLevelItem(tree.indexOfTopLevelItem(row));
    tree.insertTopLevelItem(position, row);
    row->setExpanded(true);
    // An empty symbol leaves the role unset, and RowSymbol then has only the text to go by.
    if (!symbol.empty()) {
        row->setData(0, kSymbolRole, QString::fromStdString(symbol));
    }
    return row;
}

std::string ControlTabCharts::RowSymbol(const QTreeWidgetItem& row) const {
    const auto api = m_session.TradingInterface();
    // The field to read is the one at the position stored for column 0. The text field wins, and
    // the stored role is used only when it yields nothing.
    std::string symbol = SymbolField(Tree().GetItemText(row), api ? api->GetWatchColumnOrder(0) : 0);
    if (symbol.empty()) {
        symbol = row.data(0, kSymbolRole).toString().toStdString();
    }
    return symbol;
}

// Linear search over the top-level rows; the first match wins.
QTreeWidgetItem* ControlTabCharts::FindSymbolRow(const std::string& symbol) const {
    CColumnTreeWnd& tree = Tree();
    for (int index = 0; index < tree.topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = tree.topLevelItem(index);
        if (RowSymbol(*row) == symbol) {
            return row;
        }
    }
    return nullptr;
}

QTreeWidgetItem* ControlTabCharts::FindChartRow(QTreeWidgetItem& symbolRow, int chartId) {
    for (int index = 0; index < symbolRow.childCount(); ++index) {
        if (ChartIdOf(*symbolRow.child(index)) == chartId) {
            return symbolRow.child(index);
        }
    }
    return nullptr;
}

// A negative chartId means the active chart. The symbol row is refreshed, or created, for every
// hint. Hints 16, 128 and 0x800 only rewrite an existing chart row. Hint 1 also inserts a missing
// row and selects it. Hint 2 removes the chart row, and removes the symbol row when the document
// has no charts left for the symbol outside watch-list mode.
void ControlTabCharts::UpdateChartRow(int chartId, int hint) {
    KOVDoc* document = m_session.ActiveDocument();
    if (!document || !m_session.TradingInterface()) {
        return;
    }
    if (chartId < 0) {
        chartId = document->GetActiveChartId();
        if (chartId < 0 || !document->GetChart(chartId)) {
            return;
        }
    }
    const std::string symbol = document->GetChartTitle(chartId);
    if (symbol.empty()) {
        return;
    }
    CColumnTreeWnd& tree = Tree();
    const std::string rowText = SymbolRowText(symbol);
    QTreeWidgetItem* symbolRow = FindSymbolRow(symbol);
    if (symbolRow) {
        tree.SetItemText(*symbolRow, rowText);
    } else {
        symbolRow = InsertSymbolRow(rowText, symbol);
    }
    QTreeWidgetItem* chartRow = FindChartRow(*symbolRow, chartId);
    switch (hint) {
        case 16:
        case 128:
        case 0x800:
            if (chartRow) {
                tree.SetItemText(*chartRow, FormatChartRow(m_session, chartId));
            }
            break;
        case 1: {
            const std::string text = FormatChartRow(m_session, chartId);
            if (chartRow) {
                tree.SetItemText(*chartRow, text);
            } else {
                chartRow = tree.InsertItem(text, symbolRow, static_cast<std::uint32_t>(chartId));
                symbolRow->setExpanded(true);
                tree.setCurrentItem(chartRow);
            }
            break;
        }
        case 2:
            if (chartRow) {
                // m_lastClicked is cleared before deleting a row it points at, so later commands
                // find no deleted row.
                if (m_lastClicked == chartRow) {
                    m_lastClicked = nullptr;
                }
                delete chartRow;
            }
            if (document->GetSymbolGroup(symbol).empty() && !m_session.Traits().watchList) {
                if (m_lastClicked == symbolRow) {
                    m_lastClicked = nullptr;
                }
                delete symbolRow;
            }
            break;
        default:
            break;
    }
    tree.viewport()->update();
}

// Looks the symbol row up by the chart's symbol, not its title. Selecting the row fires
// currentItemChanged, which reaches OnSelChanged.
void ControlTabCharts::SelectChartRow(int chartId) {
    KOVDoc* document = m_session.ActiveDocument();
    if (chartId < 0 || !document || !m_session.TradingInterface()) {
        return;
    }
    const std::shared_ptr<CChart> chart = document->GetChart(chartId);
    if (!chart) {
        return;
    }
    QTreeWidgetItem* symbolRow = FindSymbolRow(chart->GetSymbol());
    QTreeWidgetItem* chartRow = symbolRow ? FindChartRow(*symbolRow, chartId) : nullptr;
    if (chartRow) {
        Tree().SetItemText(*chartRow, FormatChartRow(m_session, chartId));
        Tree().setCurrentItem(chartRow);
    }
}

void ControlTabCharts::RebuildWatchRows() {
    CColumnTreeWnd& tree = Tree();
    // clear() deletes every row, so the remembered row is dropped first.
    m_lastClicked = nullptr;
    tree.clear();
    const auto api = m_session.TradingInterface();
    const int count = api ? api->GetWatchItemCount() : 0;
    for (int index = 0; index < count; ++index) {
        InsertSymbolRow(WatchRowText(index), api->GetWatchItemSymbol(index));
    }
}

// Acts only on chart rows whose chart is in the grid and not already active. In single-chart mode
// the single chart follows the selection, and the views are refreshed for that chart only;
// otherwise all of them (-1) are refreshed.
void ControlTabCharts::OnSelChanged(QTreeWidgetItem* row) {
    KOVDoc* document = m_session.ActiveDocument();
    if (!row || !row->parent() || !document) {
        return;
    }
    const int chartId = ChartIdOf(*row);
    if (!document->IsChartInGrid(chartId) || chartId == document->GetActiveChartId()) {
        return;
    }
    document->SetActiveChart(chartId, true);
    if (document->GetSingleChartId() >= 0) {
        document->SetSingleChartId(chartId);
    }
    document->UpdateAllViews(kHintChartDataChanged);
    document->UpdateAllViews(kHintSelection, kSelectSettingsChanged);
    document->RefreshChartViews(document->GetSingleChartId() < 0 ? -1 : chartId);
}

void ControlTabCharts::OnDblClk(QTreeWidgetItem& row) {
    m_lastClicked = &row;
    Tree().setCurrentItem(&row);
    KOVDoc* document = m_session.ActiveDocument();
    if (!document) {
        return;
    }
    // A chart row's chart is put into the grid if needed, the charts window is shown, and the
    // chart is made active. A symbol row instead opens a new chart of its symbol, with -1 as the
    // frame index.
    if (row.parent()) {
        const int chartId = ChartIdOf(row);
        if (!document->IsChartInGrid(chartId)) {
            document->PlaceChartInGrid(chartId, false);
        }
        PostFrameCommand(m_session, DocumentFrame::kViewChartsWindow);
        OnSelChanged(&row);
        document->SetActiveChart(chartId, true);
        UpdateChartRow(chartId, 128);
        return;
    }
    const std::string symbol = RowSymbol(row);
    if (!symbol.empty()) {
        m_currentSymbol = symbol;
        document->AddChart(m_currentSymbol, false, true, -1);
    }
}

// Builds the menu for a chart row (time frames and Delete Chart) or a symbol row (open one chart
// or all, and delete all when it has charts). It returns null when the chart or symbol cannot be
// found. Each action routes its command id through SendCommand to the message map.
std::unique_ptr<QMenu> ControlTabCharts::ContextMenuFor(QTreeWidgetItem& row) {
    m_lastClicked = &row;
    KOVDoc* document = m_session.ActiveDocument();
    auto menu = std::make_unique<QMenu>(this);
    auto add = [this, &menu](int command, const std::string& text) {
        QAction* action = menu->addAction(QString::fromStdString(text));
        action->setData(command);
        QObject::connect(action, &QAction::triggered, this, [this, command] { SendCommand(command); });
    };
    // The user's intraday frames, for a symbol row's menu.
    chart::CustomFrames frames;
    chart::ReadCustomFrames(frames);
    if (row.parent()) {
        Tree().setCurrentItem(&row);
        const int chartId = ChartIdOf(row);
        const std::shared_ptr<CChart> chart = document ? document->GetChart(chartId) : nullptr;
        if (!chart) {
            return nullptr;
        }
        // OnDeleteChart and OnTimeFrame's menu act on this id after the menu closes.
        m_menuChartId = chartId;
        for (int frame = 0; frame < CChart::kCustomFrames; ++frame) {
            add(ID_TIME_FRAME_FIRST + frame, FormatIntervalText(chart->GetCustomFrameMinutes(frame)));
        }
        // Indexes 5 to 7 follow the custom frames; OnOpenChart passes the same offset to AddChart
        // as its frame index.
        add(ID_TIME_FRAME_FIRST + 5, "Daily");
        add(ID_TIME_FRAME_FIRST + 6, "Weekly");
        add(ID_TIME_FRAME_FIRST + 7, "Monthly");
        add(ID_DELETE_CHART, "Delete Chart");
        return menu;
    }
    const std::string symbol = RowSymbol(row);
    if (symbol.empty()) {
        return nullptr;
    }
    m_currentSymbol = symbol;
    for (int frame = 0; frame < CChart::kCustomFrames; ++frame) {
        add(ID_OPEN_CHART_FIRST + frame,
            "Open " + FormatIntervalText(frames.minutes[static_cast<std::size_t>(frame)]) + " chart");
    }
    add(ID_OPEN_CHART_FIRST + 5, "Open Daily chart");
    add(ID_OPEN_CHART_FIRST + 6, "Open Weekly chart");
    add(ID_OPEN_CHART_FIRST + 7, "Open Monthly chart");
    add(ID_OPEN_ALL_CHARTS, "Open All Charts");
    if (row.childCount() > 0) {
        menu->addSeparator();
        add(ID_DELETE_ALL_CHARTS, "Delete All Charts");
    }
    return menu;
}

void ControlTabCharts::OnContextMenu(const QPoint& point) {
    CColumnTreeWnd& tree = Tree();
    QTreeWidgetItem* row = tree.itemAt(point);
    if (!row) {
        return;
    }
    if (std::unique_ptr<QMenu> menu = ContextMenuFor(*row)) {
        menu->exec(tree.viewport()->mapToGlobal(point));
    }
}

void ControlTabCharts::OnOpenChart(plat::Notification& notification) {
    if (KOVDoc* document = m_session.ActiveDocument()) {
        // The frame index is the command's offset. For example, ID_OPEN_CHART_FIRST + 6 opens the
        // chart the menu labels Weekly.
        document->AddChart(m_currentSymbol, false, true, notification.id - ID_OPEN_CHART_FIRST);
    }
}

void ControlTabCharts::OnOpenAllCharts() {
    // Each opens after this command is done, in the order of the commands.
    for (int command = ID_OPEN_CHART_FIRST; command <= ID_OPEN_CHART_LAST; ++command) {
        QTimer::singleShot(0, this, [this, command] { SendCommand(command); });
    }
}

// Only a symbol row last clicked qualifies. Chart ids are collected, and the symbol is read from
// the first chart's title, before the row and then the charts are deleted.
void ControlTabCharts::OnDeleteAllCharts() {
    KOVDoc* document = m_session.ActiveDocument();
    if (!m_lastClicked || m_lastClicked->parent() || !document) {
        return;
    }
    std::vector<int> ids;
    for (int index = 0; index < m_lastClicked->childCount(); ++index) {
        ids.push_back(ChartIdOf(*m_lastClicked->child(index)));
    }
    if (ids.empty()) {
        return;
    }
    MessageBoxOptions options;
    options.helpId = 101;
    options.answerKey = kDeleteChartsAnswerSetting.Key();
    const int answer =
        MessageBoxDontAsk(nullptr, "You are about to delete all charts. Are you sure?", "Delete Chart",
                          MB_YESNOCANCEL | MB_ICONQUESTION | MB_HELP | MB_DONTASKAGAIN, &options);
    // Only a Yes in the low 16 bits of the answer goes on.
    if ((answer & 0xFFFF) != IDYES) {
        return;
    }
    const std::string symbol = document->GetChartTitle(ids.front());
    delete m_lastClicked;
    m_lastClicked = nullptr;
    for (const int id : ids) {
        document->DeleteChart(id);
    }
    // The symbol row may have been rebuilt while the charts were deleted. It is selected, and it
    // is removed unless the page is a watch list, where the row stays.
    if (QTreeWidgetItem* row = FindSymbolRow(symbol)) {
        m_lastClicked = row;
        Tree().setCurrentItem(row);
        if (!m_session.Traits().watchList) {
            delete row;
            m_lastClicked = nullptr;
        }
    }
    // With no rows left, the frame switches to its web window.
    if (Tree().topLevelItemCount() == 0) {
        PostFrameCommand(m_session, DocumentFrame::kViewWebWindow);
    }
}

void ControlTabCharts::OnDeleteChart() {
    if (KOVDoc* document = m_session.ActiveDocument(); document && m_menuChartId > 0) {
        document->DeleteChart(m_menuChartId);
    }
}

void ControlTabCharts::OnTimeFrame(plat::Notification& notification) {
    if (KOVDoc* document = m_session.ActiveDocument()) {
        document->SetActiveTimeFrame(notification.id);
    }
}

// The contract text is upper-cased and written back. Contract markets open the contract; otherwise
// the trimmed symbol box text is opened and the box is cleared.
void ControlTabCharts::OnOpenSymbol() {
    KOVDoc* document = m_session.ActiveDocument();
    if (!document) {
        return;
    }
    std::string contract = GetDlgItemText(IDC_CHARTS_CONTRACT);
    std::transform(contract.begin(), contract.end(), contract.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    SetDlgItemText(IDC_CHARTS_CONTRACT, contract);
    if (m_session.Traits().contracts) {
        document->AddChart(contract, false, true, -1);
        return;
    }
    const std::string symbol = Item<QComboBox>(IDC_CHARTS_SYMBOL).currentText().trimmed().toStdString();
    if (!symbol.empty()) {
        Item<QComboBox>(IDC_CHARTS_SYMBOL).setEditText({});
        document->AddChart(symbol, false, true, -1);
    }
}

void ControlTabCharts::OnSymbolChooser() {
    DLG_CommodityChooser chooser(m_session, this);
    chooser.DoModal();
}

// Entries carry 0 as item data and show the same text they hold.
void ControlTabCharts::AddCommodityEntry(const std::string& text) {
    CustCombo& box = CommodityBox();
    const int index = box.AddString(text);
    box.SetItemData(index, 0);
    box.SetDisplayText(index, text);
}

void ControlTabCharts::OnCommodityDropDown() {
    CommodityBox().ResetContent();
    SymbolBox().ResetContent();
    // "description :code", in text order. The codes are read to the end
    // before any description: asking for one moves the back-end's walk.
    std::set<std::string> entries;
    if (const auto api = m_session.TradingInterface()) {
        std::vector<std::string> codes;
        for (std::string code = api->FirstGroupSymbol(kAllGroups); !code.empty();
             code = api->NextGroupSymbol(kAllGroups)) {
            codes.push_back(code);
        }
        for (const std::string& code : codes) {
            entries.insert(
                plat::StrFormat("%s :%s", api->GetGroupSymbolValue(kAllGroups, code).c_str(), code.c_str()));
        }
    }
    AddCommodityEntry(kSelectCommodity);
    for (const std::string& entry : entries) {
        AddCommodityEntry(entry);
    }
    CommodityBox().SetCurSel(0);
}

// The placeholder entry opens the Symbol Chooser instead. Any other entry loads the symbol box
// with the code after its last colon, for example "Crude :CL" gives "CL".
void ControlTabCharts::OnCommoditySelChange() {
    const CustCombo& box = CommodityBox();
    const std::string text = box.GetLBText(box.GetCurSel());
    SymbolDropBox& symbols = SymbolBox();
    if (plat::EqualsIgnoringCase(text, kSelectCommodity)) {
        OnSymbolChooser();
        return;
    }
    if (text.empty()) {
        symbols.SetGroup({});
        symbols.SetSubGroup({});
        return;
    }
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        return;
    }
    symbols.SetGroup(kAllGroups);
    symbols.SetSubGroup(text.substr(colon + 1));
    symbols.OnDropDown();
    symbols.SetCurSel(0);
    // The first contract's symbol, ready for "Open Symbol".
    const auto api = m_session.TradingInterface();
    const bool hasContract = api && symbols.GetCount() > 0;
    SetDlgItemText(IDC_CHARTS_CONTRACT,
                   hasContract ? api->GetContractSymbolByKey(static_cast<int>(symbols.GetItemData(0))) : "");
}

// For a named symbol, an lParam of 1 removes its row and 0 adds a row if there is none. Any other
// value only repaints. It returns -1 when there is no back-end.
LRESULT ControlTabCharts::OnSymbolsList(plat::Message& message) {
    const auto api = m_session.TradingInterface();
    if (!api) {
        return -1;
    }
    const auto* symbol = message.payload.Get<foundation::MessageText>();
    if (symbol && !symbol->text.empty()) {
        QTreeWidgetItem* row = FindSymbolRow(symbol->text);
        if (row && message.lParam == 1) {
            if (m_lastClicked == row) {
                m_lastClicked = nullptr;
            }
            delete row;
        } else if (!row && message.lParam == 0) {
            InsertSymbolRow(SymbolRowText(symbol->text), symbol->text);
        }
    }
    Tree().viewport()->update();
    return 0;
}

// Only refreshes the text of a row that already exists; it never inserts one.
LRESULT ControlTabCharts::OnChartsList(plat::Message& message) {
    const auto* symbol = message.payload.Get<foundation::MessageText>();
    if (symbol && !symbol->text.empty() && m_session.TradingInterface()) {
        if (QTreeWidgetItem* row = FindSymbolRow(symbol->text)) {
            Tree().SetItemText(*row, SymbolRowText(symbol->text));
        }
    }
    Tree().viewport()->update();
    return 0;
}

LRESULT ControlTabCharts::OnRespondLogon(WPARAM, LPARAM) {
    RebuildWatchRows();
    return 0;
}

bool ControlTabCharts::IsTiled(const QTreeWidgetItem& row) const {
    KOVDoc* document = m_session.ActiveDocument();
    return document && row.parent() && document->IsChartInGrid(ChartIdOf(row));
}

QTreeWidgetItem* ControlTabCharts::FirstTiledChart(QTreeWidgetItem& symbolRow) const {
    for (int index = 0; index < symbolRow.childCount(); ++index) {
        if (IsTiled(*symbolRow.child(index))) {
            return symbolRow.child(index);
        }
    }
    return nullptr;
}

// Walks the top-level rows after symbolRow, wrapping around and skipping symbolRow itself. For
// example, with 3 rows starting at index 2, it checks 0 then 1.
QTreeWidgetItem* ControlTabCharts::NextSymbolWithGridChart(QTreeWidgetItem& symbolRow) const {
    CColumnTreeWnd& tree = Tree();
    const int count = tree.topLevelItemCount();
    const int start = tree.indexOfTopLevelItem(&symbolRow);
    for (int step = 1; step < count; ++step) {
        QTreeWidgetItem* row = tree.topLevelItem((start + step) % count);
        if (FirstTiledChart(*row)) {
            return row;
        }
    }
    return nullptr;
}

// Picks the next grid chart after the selected chart row: a later sibling first, then the first
// grid chart of the next symbol that has one, then the first of the same symbol, which wraps to
// the start. If none is found, or the selection is not a chart row, it returns -1.
int ControlTabCharts::GetNextChartId() const {
    QTreeWidgetItem* selected = Tree().currentItem();
    if (!selected || !selected->parent() || !m_session.ActiveDocument()) {
        return -1;
    }
    QTreeWidgetItem& symbolRow = *selected->parent();
    for (int index = symbolRow.indexOfChild(selected) + 1; index < symbolRow.childCount(); ++index) {
        if (IsTiled(*symbolRow.child(index))) {
            return ChartIdOf(*symbolRow.child(index));
        }
    }
    if (QTreeWidgetItem* next = NextSymbolWithGridChart(symbolRow)) {
        return ChartIdOf(*FirstTiledChart(*next));
    }
    if (QTreeWidgetItem* own = FirstTiledChart(symbolRow)) {
        return ChartIdOf(*own);
    }
    return -1;
}
