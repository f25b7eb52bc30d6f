/*
 * Shows the trading interface's selected account table as three stacked tree views: a group
 * (super-header) row, the body and a footer row of totals. Columns and groups are rebuilt only
 * when the selected table changes; rows, cells and footers are read from the interface each time
 * they are shown. The three rows' column widths and horizontal scroll are kept in step by the
 * resize handlers, with m_adjusting stopping them from reacting to each other's programmatic
 * resizes. The body's header gives a filter menu and its rows an order and position menu. Reloads
 * come as RWM_QMDAPI_ACCOUNTING_TABLE_MSG through the message bus.
 */
#include "apwindows/MultiHeadList.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "chart/CChart.h"
#include "chart/ChartOrderDialogs.h"
#include "foundation/MarkupPainter.h"
#include "foundation/MarkupText.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/UpdateHints.h"
#include "platform/MessageBus.h"
#include "platform/gui/QtDispatcher.h"
#include "platform/gui/QtGdiCanvas.h"
#include "platform/gui/WindowText.h"
#include "trading/AcctTableMenu.h"
#include "trading/DrawnOrder.h"
#include "trading/TradingApi.h"
#include "ui/ColorRef.h"
#include "ui/EmptyViewNote.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// What the list says over a login that keeps no account tables (the
// simulator's), where it would otherwise stay a blank area.
constexpr const char* kNoAccountsNote =
    "No broker account is open: this login shows charts and prices only. "
    "Log in to a broker to trade and to see your orders and positions here.";

}  // namespace

// The body's rows: no stored items, each cell asked of the trading interface.
class AcctTableModel final : public QAbstractTableModel {
public:
    AcctTableModel(const Session& session, QObject* parent)
        : QAbstractTableModel(parent), m_session(session) {}

    // Resetting drops all rows; SetRowCount must follow to show any.
    void Reset(int table, std::vector<QString> titles) {
        beginResetModel();
        m_table = table;
        m_titles = std::move(titles);
        m_rows = 0;
        endResetModel();
    }
    // The rows that stay keep their selection, as the list's item count
    // does; every shown cell is asked for again.
    void SetRowCount(int rows) {
        // Negative counts from the interface are treated as zero.
        rows = std::max(0, rows);
        if (rows > m_rows) {
            // Rows are appended or removed at the end only, so existing row indexes, and with them
            // their selection, stay put.
            beginInsertRows(QModelIndex(), m_rows, rows - 1);
            m_rows = rows;
            endInsertRows();
        } else if (rows < m_rows) {
            beginRemoveRows(QModelIndex(), rows, m_rows - 1);
            m_rows = rows;
            endRemoveRows();
        }
        if (m_rows > 0 && !m_titles.empty()) {
            // Every cell is reported changed because the model stores nothing and cannot tell
            // which texts moved.
            Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, static_cast<int>(m_titles.size()) - 1));
        }
    }
    int Table() const { return m_table; }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        // Each cell is fetched from the interface when the view asks, so a missing interface shows
        // blank cells.
        const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
        if (!api) {
            return {};
        }
        return Text(api->GetAcctTableText(m_table, index.row(), index.column(), std::string()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < static_cast<int>(m_titles.size())) {
            return m_titles[static_cast<std::size_t>(section)];
        }
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
            // Titles are left-aligned whatever the header's default alignment.
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        }
        return {};
    }

private:
    const Session& m_session;
    int m_table = -1;
    std::vector<QString> m_titles;
    int m_rows = 0;
};

namespace {

// Draws each body cell with the cell mark-up, selected rows in the highlight colours.
class MarkupCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QPalette& palette = option.palette;
        plat::QtGdiCanvas canvas(*painter);
        // Qt's right() and bottom() are inclusive, so 1 is added to get the exclusive RECT edges.
        const RECT cell{option.rect.left(), option.rect.top(), option.rect.right() + 1,
                        option.rect.bottom() + 1};
        canvas.FillSolidRect(cell,
                             ToColorRef(palette.color(selected ? QPalette::Highlight : QPalette::Base)));
        canvas.SetTextColor(ToColorRef(palette.color(selected ? QPalette::HighlightedText : QPalette::Text)));
        canvas.SetBkMode(TRANSPARENT);
        // The text is inset 2 pixels on each side, matching the 4 pixels sizeHint adds.
        const RECT text{cell.left + 2, cell.top, cell.right - 2, cell.bottom};
        DrawMarkupText(canvas, text, index.data().toString().toStdString(), DT_LEFT);
    }
    // What a cell shows, without its codes, and the 2 pixels each side it is drawn inside.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const foundation::MarkupCodes codes =
            foundation::ParseMarkupText(index.data().toString().toStdString());
        // Width is measured on the display text with the mark-up codes removed, so double-click
        // sizing does not count them.
        const int width = option.fontMetrics.horizontalAdvance(QString::fromStdString(codes.display)) + 4;
        return {width, QStyledItemDelegate::sizeHint(option, index).height()};
    }
};

void ShowHeaderOnly(QTreeView& view) {
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setFocusPolicy(Qt::NoFocus);
    // Group and footer views show only their header, with fixed section order and no stretching,
    // so their sections can mirror the body's columns one to one.
    view.header()->setStretchLastSection(false);
    view.header()->setSectionsMovable(false);
}

}  // namespace

MultiHeadList::MultiHeadList(Session& session, QWidget* parent)
    : QWidget(parent),
      m_session(session),
      m_group(new SuperHeader(this)),
      m_body(new SubList(this)),
      m_footer(new BottomHeader(this)),
      m_groupModel(new QStandardItemModel(this)),
      m_footerModel(new QStandardItemModel(this)),
      m_bodyModel(new AcctTableModel(session, this)),
      m_dispatcher(std::make_unique<plat::QtDispatcher>()) {
    setObjectName(QStringLiteral("MultiHeadList"));
    m_group->setModel(m_groupModel);
    m_footer->setModel(m_footerModel);
    m_body->setModel(m_bodyModel);
    ShowHeaderOnly(*m_group);
    ShowHeaderOnly(*m_footer);
    // The footer row follows the body; the user cannot size it.
    m_footer->header()->setSectionResizeMode(QHeaderView::Fixed);
    // Footer totals are right-aligned and group titles centred.
    m_footer->header()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_group->header()->setDefaultAlignment(Qt::AlignCenter);
    m_body->setItemDelegate(new MarkupCellDelegate(m_body));
    m_body->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_body->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_body->setContextMenuPolicy(Qt::CustomContextMenu);
    SortedHeader& header = m_body->Header();
    header.setStretchLastSection(false);
    header.setSectionsClickable(true);
    header.setMinimumSectionSize(kMinimumWidth);
    m_group->header()->setMinimumSectionSize(kMinimumWidth);
    m_footer->header()->setMinimumSectionSize(kMinimumWidth);
    header.setSortIndicatorShown(false);
    header.setContextMenuPolicy(Qt::CustomContextMenu);
    // Dragging a body divider resizes the footer column and refits its group
    // (OnBodySectionResized).
    connect(&header, &QHeaderView::sectionResized, this,
            [this](int column, int, int newSize) { OnBodySectionResized(column, newSize); });
    connect(&header, &QHeaderView::sectionClicked, this, [this](int column) { OnTitleClicked(column); });
    connect(&header, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowFilterMenu(m_body->Header().mapToGlobal(pos)); });
    // Dragging a group divider resizes the group's last column (OnGroupSectionResized).
    connect(m_group->header(), &QHeaderView::sectionResized, this,
            [this](int group, int, int newSize) { OnGroupSectionResized(group, newSize); });
    // A divider's double click sizes the columns here, in step with the
    // other rows, instead of the views' own sizing to contents.
    QObject::disconnect(&header, &QHeaderView::sectionHandleDoubleClicked, m_body, nullptr);
    QObject::disconnect(m_group->header(), &QHeaderView::sectionHandleDoubleClicked, m_group, nullptr);
    QObject::disconnect(m_footer->header(), &QHeaderView::sectionHandleDoubleClicked, m_footer, nullptr);
    connect(&header, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int column) { OnBodyDividerDoubleClicked(column); });
    connect(m_group->header(), &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int group) { OnGroupDividerDoubleClicked(group); });
    connect(m_body, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowOrderMenu(m_body->viewport()->mapToGlobal(pos)); });
    connect(m_body, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenChartOfRow(index.row()); });
    connect(m_body->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int position) { SyncScroll(position); });

    // The filter refreshes the footers on every body paint; see eventFilter.
    m_body->viewport()->installEventFilter(this);
    auto* figures = new QTimer(this);
    connect(figures, &QTimer::timeout, this, [this] {
        // The timer repaints the body every kFigureRefreshMs while it is visible and has rows, so
        // cells read from the interface show current figures.
        if (isVisible() && m_bodyModel->rowCount(QModelIndex()) > 0) {
            m_body->viewport()->update();
        }
    });
    figures->start(kFigureRefreshMs);

    // The handle registered here is given to the interface as its account window, so table notices
    // reach OnMessage.
    m_handle = plat::MessageBus::Instance().Register(*this, *m_dispatcher);
    if (const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface()) {
        api->SetAccountWindow(m_handle);
    }
    ReloadTable();
}

MultiHeadList::~MultiHeadList() {
    // The account window is cleared only if it is still this list's handle, so a newer list that
    // took it over keeps it.
    if (const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
        api && api->GetAccountWindow() == m_handle) {
        api->SetAccountWindow(HWND{});
    }
    plat::MessageBus::Instance().Unregister(m_handle);
}

LRESULT MultiHeadList::OnMessage(plat::Message& message) {
    if (message.message == RWM_QMDAPI_ACCOUNTING_TABLE_MSG) {
        ReloadTable();
    }
    return 0;
}

void MultiHeadList::ClearColumns() {
    // Empties all three models and the group bookkeeping; the next AddSuperColumn starts again at
    // group 0.
    m_groupModel->clear();
    m_footerModel->clear();
    m_bodyModel->Reset(-1, {});
    m_groupCount = 0;
    m_columnCount = 0;
    m_body->m_columnGroups.clear();
    m_body->m_dragging = false;
    m_group->m_dragging = false;
    m_group->ClearSuperColumns();
}

bool MultiHeadList::AddSuperColumn(const std::string& title) {
    auto* item = new QStandardItem(Text(title));
    item->setTextAlignment(Qt::AlignCenter);
    // The group's header item goes in at the next group index.
    m_groupModel->setHorizontalHeaderItem(static_cast<int>(m_groupCount), item);
    m_group->SubColumnsOf(static_cast<std::int32_t>(m_groupCount));
    ++m_groupCount;
    return true;
}

bool MultiHeadList::AddColumn() {
    // A column must belong to a group, so nothing is added before the first AddSuperColumn.
    if (m_groupCount == 0) {
        return false;
    }
    const int column = static_cast<int>(m_columnCount);
    auto* footer = new QStandardItem(QString());
    footer->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_footerModel->setHorizontalHeaderItem(column, footer);
    const int group = static_cast<int>(m_groupCount) - 1;
    // A new column always joins the last group added, and the body records the reverse mapping.
    m_group->SubColumnsOf(group).push_back(column);
    m_body->m_columnGroups[column] = group;
    ++m_columnCount;
    return true;
}

void MultiHeadList::FitSuperColumn(int group) {
    if (group < 0 || group >= static_cast<int>(m_groupCount)) {
        return;
    }
    int width = 0;
    // A group is exactly as wide as the sum of its columns' current body widths.
    for (const std::int32_t column : m_group->SubColumnsOf(group)) {
        width += m_body->Header().sectionSize(column);
    }
    // The caller's guard value is restored rather than cleared, so refitting inside another
    // adjustment keeps that adjustment's guard up.
    const bool adjusting = m_adjusting;
    m_adjusting = true;
    m_group->header()->resizeSection(group, width);
    m_adjusting = adjusting;
}

void MultiHeadList::ReloadTable() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    // A broker's table without rows is only empty for now and says nothing.
    const bool tables = api && api->GetAcctTableCount() > 0;
    // The note shows only when there is no interface or it has no tables.
    SetEmptyViewNote(*m_body, tables ? QString() : QString::fromLatin1(kNoAccountsNote));
    if (!api) {
        return;
    }
    const int table = api->GetSelectedAcctTable();
    const int columns = std::max(0, api->GetAcctTableColCount(table));
    // Columns and groups are rebuilt only when the selected table differs from the loaded one;
    // otherwise only rows and footers change.
    if (table != m_loadedTable) {
        ClearColumns();
        // Consecutive columns with the same super-header share a group. Headers "A", "A", "B" give
        // group A with columns 0 and 1 and group B with column 2.
        std::string group = api->GetAcctTableSuperHeader(table, 0);
        AddSuperColumn(group);
        std::vector<QString> titles;
        std::vector<int> widths;
        for (int i = 0; i < columns; ++i) {
            const std::string text = api->GetAcctTableSuperHeader(table, i);
            if (text != group) {
                AddSuperColumn(text);
                group = text;
            }
            int width = api->GetAcctTableColWidth(table, i);
            // Widths below the minimum, including zero or negative ones, fall back to
            // kDefaultWidth.
            if (width < kMinimumWidth) {
                width = kDefaultWidth;
            }
            titles.push_back(Text(api->GetAcctTableColTitle(table, i)));
            widths.push_back(width);
            AddColumn();
        }
        m_bodyModel->Reset(table, std::move(titles));
        // While the widths are applied, the resize handlers ignore the changes; the groups are
        // fitted once afterwards.
        m_adjusting = true;
        for (int i = 0; i < columns; ++i) {
            m_body->Header().resizeSection(i, widths[static_cast<std::size_t>(i)]);
            m_footer->header()->resizeSection(i, widths[static_cast<std::size_t>(i)]);
        }
        m_adjusting = false;
        for (int g = 0; g < static_cast<int>(m_groupCount); ++g) {
            FitSuperColumn(g);
        }
        m_loadedTable = table;
        m_showGroupRow = api->HasAcctTableSuperHeader(table);
        m_showFooterRow = api->HasAcctTableFooter(table);
        // A new table starts unsorted in both the body and its header.
        m_body->m_sortColumn = -1;
        m_body->Header().m_sortColumn = -1;
        m_body->Header().setSortIndicatorShown(false);
        Layout();
    }
    // The row count is refreshed on every reload, even when the table did not change.
    m_bodyModel->SetRowCount(api->GetAcctTableRowCount(table));
    UpdateFooters();
}

void MultiHeadList::UpdateFooters() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    if (!api || m_loadedTable < 0) {
        return;
    }
    // Only as many footers as both the interface and the footer model have.
    const int columns = std::min(api->GetAcctTableColCount(m_loadedTable), m_footerModel->columnCount());
    const bool adjusting = m_adjusting;
    m_adjusting = true;
    for (int j = 0; j < columns; ++j) {
        QStandardItem* item = m_footerModel->horizontalHeaderItem(j);
        const QString total = Text(api->GetAcctTableFooter(m_loadedTable, j));
        // Only changed texts are set, leaving unchanged items untouched.
        if (item && item->text() != total) {
            item->setText(total);
        }
    }
    m_adjusting = adjusting;
}

bool MultiHeadList::eventFilter(QObject* watched, QEvent* event) {
    // With the footer row shown, each body repaint, including the timer's, also refreshes the
    // totals.
    if (watched == m_body->viewport() && event->type() == QEvent::Paint && m_showFooterRow) {
        UpdateFooters();
    }
    return QWidget::eventFilter(watched, event);
}

void MultiHeadList::Layout() {
    // The group and footer rows are as tall as the body's header, and each takes that height only
    // when shown.
    const int h = m_body->Header().sizeHint().height();
    const int top = m_showGroupRow ? h : 0;
    const int bottom = m_showFooterRow ? h : 0;
    m_body->setGeometry(0, top, width(), std::max(0, height() - top - bottom));
    // The group and footer rows stop short of the body's vertical scroll bar, so their sections
    // line up with the body columns above and below.
    const int bar = m_body->verticalScrollBar()->isVisible() ? m_body->verticalScrollBar()->width() : 0;
    m_group->setGeometry(0, 0, std::max(0, width() - bar), top);
    m_footer->setGeometry(0, height() - bottom, std::max(0, width() - bar), bottom);
    m_group->setVisible(m_showGroupRow);
    m_footer->setVisible(m_showFooterRow);
    SyncScroll(m_body->horizontalScrollBar()->value());
}

void MultiHeadList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void MultiHeadList::SyncScroll(int position) {
    // Both header rows scroll by the body's horizontal position, keeping the three rows aligned.
    m_group->header()->setOffset(position);
    m_footer->header()->setOffset(position);
}

void MultiHeadList::OnBodySectionResized(int column, int newSize) {
    // Programmatic resizes set m_adjusting first, so only user drags get here.
    if (m_adjusting) {
        return;
    }
    m_adjusting = true;
    m_footer->header()->resizeSection(column, newSize);
    m_adjusting = false;
    const auto found = m_body->m_columnGroups.find(column);
    if (found != m_body->m_columnGroups.end()) {
        // The column's group is refitted to the new sum.
        FitSuperColumn(found->second);
    }
}

void MultiHeadList::OnGroupSectionResized(int group, int newSize) {
    if (m_adjusting || group < 0 || group >= static_cast<int>(m_groupCount)) {
        return;
    }
    const std::vector<std::int32_t>& columns = m_group->SubColumnsOf(group);
    if (columns.empty()) {
        return;
    }
    // The group's last column takes what the group gained or lost, but no
    // less than the minimum width.
    int others = 0;
    // All columns except the last are summed.
    for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
        others += m_body->Header().sectionSize(columns[i]);
    }
    const int last = columns.back();
    // Example: columns 50, 60 and 70 and the group dragged to 200 give others = 110 and a last
    // column of 90. When newSize - others falls below kMinimumWidth, the column gets kMinimumWidth
    // instead.
    const int width = std::max(kMinimumWidth, newSize - others);
    m_adjusting = true;
    m_body->Header().resizeSection(last, width);
    m_footer->header()->resizeSection(last, width);
    m_adjusting = false;
    // If the minimum overrode the drag, the group is refitted to its columns' real sum.
    if (others + width != newSize) {
        FitSuperColumn(group);
    }
}

void MultiHeadList::AutoSizeColumn(int column) {
    // The wider of the cells shown and the title.
    const QAbstractItemView& cells = *m_body;
    // The wider of the shown cells (measured by the delegate, codes excluded) and the title.
    const int width = std::max(cells.sizeHintForColumn(column), m_body->Header().sectionSizeHint(column));
    m_adjusting = true;
    m_body->Header().resizeSection(column, width);
    // The footer copies the body's actual size, which the header's minimum section size may have
    // raised.
    m_footer->header()->resizeSection(column, m_body->Header().sectionSize(column));
    m_adjusting = false;
}

void MultiHeadList::OnBodyDividerDoubleClicked(int column) {
    if (column < 0 || column >= static_cast<int>(m_columnCount)) {
        return;
    }
    // The column is autosized, then its group is refitted and the header rows realigned.
    AutoSizeColumn(column);
    if (const auto found = m_body->m_columnGroups.find(column); found != m_body->m_columnGroups.end()) {
        FitSuperColumn(found->second);
    }
    SyncScroll(m_body->horizontalScrollBar()->value());
}

void MultiHeadList::OnGroupDividerDoubleClicked(int group) {
    if (group < 0 || group >= static_cast<int>(m_groupCount)) {
        return;
    }
    // Every column of the group is autosized, then the group fits their new sum.
    for (const std::int32_t column : m_group->SubColumnsOf(group)) {
        AutoSizeColumn(column);
    }
    FitSuperColumn(group);
    SyncScroll(m_body->horizontalScrollBar()->value());
}

void MultiHeadList::OnTitleClicked(int column) {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    // Columns the interface does not mark sortable ignore clicks.
    if (!api || !api->IsAcctTableColumnSortable(m_loadedTable, column)) {
        return;
    }
    SortedHeader& header = m_body->Header();
    if (header.m_sortColumn == column) {
        header.m_ascending = !header.m_ascending;
    } else {
        header.m_sortColumn = column;
        // A repeated click on the same column flips the direction.
        header.m_ascending = false;  // the indicator first points down
    }
    m_body->m_sortColumn = column;
    // The indicator only: the rows keep the back-end's order.
    header.setSortIndicatorShown(true);
    header.setSortIndicator(column, header.m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_body->viewport()->update();
}

std::vector<std::pair<int, std::string>> MultiHeadList::FilterMenuEntries() const {
    std::vector<std::pair<int, std::string>> entries;
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    if (!api || m_loadedTable == 4) {
        return entries;
    }
    const std::vector<std::string> values = api->GetAcctTableFilters();
    if (values.empty()) {
        return entries;
    }
    // Filters are listed last value first, each command being kFirstFilter plus its index. Values
    // {x, y} give "Filter: y" (kFirstFilter + 1), then "Filter: x" (kFirstFilter), then "Filter:
    // None".
    for (std::size_t i = values.size(); i-- > 0;) {
        entries.emplace_back(kFirstFilter + static_cast<int>(i), "Filter: " + values[i]);
    }
    entries.emplace_back(kFilterNone, "Filter: None");
    return entries;
}

void MultiHeadList::OnFilterCommand(int command) {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    if (!api) {
        return;
    }
    if (command == kFilterNone) {
        // An empty filter string clears the filter.
        api->SetAcctTableFilter(std::string());
        return;
    }
    const int index = command - kFirstFilter;
    if (index < 0 || index >= 666) {
        return;
    }
    // The filter list is read again, so a command whose index is past the current list does
    // nothing.
    const std::vector<std::string> values = api->GetAcctTableFilters();
    if (index < static_cast<int>(values.size())) {
        api->SetAcctTableFilter(values[static_cast<std::size_t>(index)]);
    }
}

void MultiHeadList::ShowFilterMenu(const QPoint& globalPos) {
    const QPoint local = m_body->Header().mapFromGlobal(globalPos);
    // The menu opens only over a header section, not over the empty area beyond the last column.
    if (m_body->Header().logicalIndexAt(local) < 0) {
        return;
    }
    const auto entries = FilterMenuEntries();
    if (entries.empty()) {
        return;
    }
    QMenu menu(m_body);
    for (const auto& [command, text] : entries) {
        menu.addAction(Text(plat::EscapeMnemonics(text)))->setData(command);
    }
    if (QAction* chosen = menu.exec(globalPos)) {
        OnFilterCommand(chosen->data().toInt());
    }
}

bool MultiHeadList::CollectSelectedIds() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    // Cleared first, so a failed collection leaves no ids from an earlier menu.
    m_body->m_collectedIds.clear();
    if (!api) {
        return false;
    }
    // Without a key column, rows have no ids to act on.
    const int idColumn = api->GetAcctTableKeyColumn(m_loadedTable);
    if (idColumn < 0) {
        return false;
    }
    QModelIndexList rows = m_body->selectionModel()->selectedRows();
    // Sorted by row so the ids follow the table top to bottom, whatever order the rows were
    // selected in.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) {
        m_body->m_collectedIds.push_back(
            api->GetAcctTableText(m_loadedTable, row.row(), idColumn, std::string()));
    }
    return true;
}

std::vector<int> MultiHeadList::OrderMenuCommands() const {
    std::vector<int> commands;
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    // Tables without a key column get no order menu.
    if (!api || api->GetAcctTableKeyColumn(m_loadedTable) < 0) {
        return commands;
    }
    const int mask = api->GetAcctTableMenuFlags(m_loadedTable);
    // The table's flag mask names the commands to drop from the menu.
    const std::vector<int> removed = TRAPI::RowMenuCommandsToRemove(mask);
    // The menu's items; cancelling has a handler but no item.
    for (const int command : {kEditOrder, kDeleteOrder, kProperties, kClosePosition, kReversePosition}) {
        if (std::find(removed.begin(), removed.end(), command) == removed.end()) {
            commands.push_back(command);
        }
    }
    return commands;
}

void MultiHeadList::ShowOrderMenu(const QPoint& globalPos) {
    // The menu needs a selection and collected ids; an empty command list also leaves it closed.
    if (!m_body->selectionModel()->hasSelection() || !CollectSelectedIds()) {
        return;
    }
    const std::vector<int> commands = OrderMenuCommands();
    if (commands.empty()) {
        return;
    }
    static const std::map<int, const char*> kTexts = {{kEditOrder, "Edit Order"},
                                                      {kDeleteOrder, "Delete Order"},
                                                      {kProperties, "Properties"},
                                                      {kClosePosition, "Close Position"},
                                                      {kReversePosition, "Reverse Position"}};
    QMenu menu(m_body);
    for (const int command : commands) {
        menu.addAction(QString::fromLatin1(kTexts.at(command)))->setData(command);
    }
    if (QAction* chosen = menu.exec(globalPos)) {
        OnOrderCommand(chosen->data().toInt());
    }
}

void MultiHeadList::OnOrderCommand(int command) {
    std::vector<std::string> ids;
    // Swapping takes the ids out, so each collection is used by one command at most.
    ids.swap(m_body->m_collectedIds);
    KOVDoc* document = m_session.ActiveDocument();
    if (ids.empty() || !document) {
        return;
    }
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    switch (command) {
        case kEditOrder:
            if (const std::shared_ptr<CChart> chart = document->GetActiveChart()) {
                // The order is copied while the orders are locked. The edit dialog opens after the
                // lock is released, with the copy, and only if the first id matched a drawn order.
                std::optional<TRAPI::DrawnOrder> copy;
                {
                    auto lock = chart->LockOrders();
                    chart->SelectDrawnOrderById(ids.front(), true, false);
                    if (const auto found = chart->FindSelectedDrawnOrder();
                        found != chart->DrawnOrdersEnd()) {
                        copy = *found;
                    }
                }
                if (copy) {
                    GetChartOrderDialogs().EditOrder(*copy);
                }
            }
            break;
        case kCancelOrders:
            if (api) {
                api->CancelOrders(ids);
            }
            document->UpdateAllViews(kHintSelection, kSelectOrder);
            break;
        case kDeleteOrder:
            if (api) {
                api->DeleteOrders(ids, false);
            }
            document->UpdateAllViews(kHintOrdersDeleted);
            // Deleting orders also marks the document modified, unlike the other commands.
            document->SetModifiedFlag(true);
            break;
        case kProperties:
            if (const std::shared_ptr<CChart> chart = document->GetActiveChart()) {
                // The first selected id's order is selected on the chart before the document is
                // told to show its page.
                chart->SelectDrawnOrderById(ids.front(), true, false);
            }
            document->UpdateAllViews(kHintShowPage, kSelectOrder);
            break;
        case kClosePosition:
            if (api) {
                api->ClosePositions(ids);
            }
            document->UpdateAllViews(kHintSelection, kSelectOrder);
            break;
        case kReversePosition:
            if (api) {
                api->ReversePositions(ids);
            }
            document->UpdateAllViews(kHintSelection, kSelectOrder);
            break;
        default:
            break;
    }
}

void MultiHeadList::OpenChartOfRow(int row) {
    KOVDoc* document = m_session.ActiveDocument();
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    if (!document || !api || row < 0) {
        return;
    }
    const int idColumn = api->GetAcctTableKeyColumn(m_loadedTable);
    if (idColumn < 0) {
        return;
    }
    const std::string symbol =
        api->GetOrderSymbol(api->GetAcctTableText(m_loadedTable, row, idColumn, std::string()));
    if (!symbol.empty()) {
        document->AddChart(symbol, false, true, -1);
    }
}
