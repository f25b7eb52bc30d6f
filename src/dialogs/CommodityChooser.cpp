/*
 * Lets the user choose which of the interface's available symbols are watched; each row shows a
 * name, the symbol and a painted box in the last column. The rows live in m_rows, and each tree
 * item stores its m_rows index in column 0's UserRole, because the list is sorted and its order
 * differs from m_rows. Clicks on the box go through ToggleAt and Change. On the forex edition,
 * Change enforces a watch limit and refuses to drop symbols that have a chart or a position.
 * Nothing reaches the interface until OnOK compares m_rows with the watch map loaded at start and
 * sends the differences.
 */
#include "dialogs/CommodityChooser.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <memory>
#include <set>

#include "platform/Services.h"
#include "trading/AcctTableRecords.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using plat::Control;
using plat::Style;

// The box is painted in column 2, the column OnInitDialog heads "Forex" or "Futures".
constexpr int kBoxColumn = 2;
constexpr int kBoxSize = 13;

constexpr plat::DialogItem kCommodityChooserItems[] = {
    {IDC_CHOOSER_LIST, Control::ListView, "", {7, 7, 250, 182}, Style::Sorted | Style::Group},
    {IDC_CHOOSER_ALL_LABEL, Control::Static, "Add/Remove All", {153, 194, 52, 8}, Style::NoWrap},
    {IDC_CHOOSER_ADD_ALL, Control::PushButton, "+", {229, 191, 18, 14}, Style::Group},
    {IDC_CHOOSER_REMOVE_ALL, Control::PushButton, "-", {210, 191, 18, 14}},
    {IDC_CHOOSER_WARNING_ICON, Control::Static, "", {7, 195, 20, 20}},
    {IDC_CHOOSER_NOTE,
     Control::Static,
     "Making changes to your data subscription service will require you to log out and restart the software. "
     "Support: 1-800-555-0142.",
     {31, 194, 121, 35}},
    {IDOK, Control::DefPushButton, "OK", {153, 212, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {207, 212, 50, 14}},
};
constexpr plat::DialogTemplate kCommodityChooserTemplate{
    IDD_COMMODITY_CHOOSER, "Symbol Chooser", {264, 233}, {}, 0, kCommodityChooserItems};

constexpr char kRemoveCaption[] = "Cannot Remove Symbol";

// Draws every cell itself: row colours by selection and position, the
// symbol's texts and the watched box of the last column.
class ChooserDelegate : public QStyledItemDelegate {
public:
    using Watched = std::function<bool(int row)>;

    ChooserDelegate(Watched watched, QObject* parent)
        : QStyledItemDelegate(parent), m_watched(std::move(watched)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QPalette& palette = option.palette;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        // Even rows get the Button colour and odd rows the Base colour; a selected row gets
        // Highlight whatever its position.
        const QColor background = selected               ? palette.color(QPalette::Highlight)
                                  : index.row() % 2 == 0 ? palette.color(QPalette::Button)
                                                         : palette.color(QPalette::Base);
        const QColor text =
            selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::WindowText);
        painter->save();
        painter->fillRect(option.rect, background);
        if (index.column() == kBoxColumn) {
            // The box state is looked up by the m_rows index stored in column 0's UserRole, not by
            // index.row(), because sorting moves items away from their m_rows order.
            DrawBox(*painter, option.rect, m_watched(index.siblingAtColumn(0).data(Qt::UserRole).toInt()));
        } else {
            painter->setPen(text);
            painter->drawText(option.rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              index.data(Qt::DisplayRole).toString());
        }
        painter->restore();
    }

private:
    static void DrawBox(QPainter& painter, const QRect& cell, bool checked) {
        // Centres a 13-pixel box in the cell. For example, a cell spanning x 300–349 and y 20–37
        // (height 18) gives x = 324 − 7 = 317 and y = 20 + 9 − 7 = 22, so the box covers 317–329
        // by 22–34.
        const QRect box(cell.center().x() - 7, cell.top() + cell.height() / 2 - 7, kBoxSize, kBoxSize);
        painter.fillRect(box, Qt::white);
        // A sunken edge: dark above and left, light below and right.
        painter.setPen(QColor(128, 128, 128));
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(QColor(255, 255, 255));
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
        if (checked) {
            const QPoint at = box.topLeft();
            // The seven points outline a check mark as offsets from the box's top-left corner; the
            // last point repeats the first to close the outline.
            const QPolygon mark({at + QPoint(3, 5), at + QPoint(3, 7), at + QPoint(5, 9), at + QPoint(9, 5),
                                 at + QPoint(9, 3), at + QPoint(5, 7), at + QPoint(3, 5)});
            painter.setPen(Qt::black);
            painter.setBrush(Qt::black);
            painter.drawPolygon(mark);
        }
    }

    Watched m_watched;
};

// Only a press on a row's first column (its label) selects the row; a press
// in the other columns leaves the selection as it is, so a click on the box
// of a selected row acts on all the selected rows.
class LabelOnlySelection : public QObject {
public:
    // The list becomes the filter's parent and deletes it. The viewport is filtered because an
    // item view receives its mouse presses there.
    explicit LabelOnlySelection(QTreeWidget& list) : QObject(&list), m_list(list) {
        list.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            const QModelIndex index = m_list.indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (index.isValid() && index.column() != 0) {
                // Swallowing the press keeps the view from changing the selection or the current
                // item. A press on empty space below the rows has no valid index, so it still
                // reaches the view.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeWidget& m_list;
};

}  // namespace

DLG_CommodityChooser::DLG_CommodityChooser(const Session& session, QWidget* parent)
    : Dialog(kCommodityChooserTemplate, parent), m_session(session) {
    AddMessageMap<DLG_CommodityChooser>({
        {IDC_CHOOSER_LIST, NM_CLICK, &DLG_CommodityChooser::OnListClick},
        {IDC_CHOOSER_ADD_ALL, BN_CLICKED, &DLG_CommodityChooser::OnAddAll},
        {IDC_CHOOSER_REMOVE_ALL, BN_CLICKED, &DLG_CommodityChooser::OnRemoveAll},
    });
}

bool DLG_CommodityChooser::OnInitDialog() {
    Dialog::OnInitDialog();
    auto& list = Item<QTreeWidget>(IDC_CHOOSER_LIST);
    list.setItemDelegate(new ChooserDelegate(
        [this](int row) { return row >= 0 && row < static_cast<int>(m_rows.size()) && m_rows[row].watched; },
        &list));
    // The list is the new object's parent and owns it, so the pointer is not kept.
    new LabelOnlySelection(list);
    list.setRootIsDecorated(false);
    Item<QLabel>(IDC_CHOOSER_WARNING_ICON)
        .setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32));

    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    // Without an interface the dialog opens with an empty list and no headers, and neither loader
    // runs; both loaders use the interface without checking it.
    if (!api) {
        return true;
    }
    m_forex = api->Traits().currencyPairs;
    list.setColumnCount(3);
    list.setHeaderLabels({QStringLiteral("Symbol Name"), QStringLiteral("Symbol"),
                          m_forex ? QStringLiteral("Forex") : QStringLiteral("Futures")});
    list.header()->setDefaultAlignment(Qt::AlignLeft);
    list.setColumnWidth(1, 125);
    list.setColumnWidth(2, 50);
    // Column 0 takes the list width minus 196; for example, a 500-pixel list gives 304.
    list.setColumnWidth(0, list.width() - 196);
    // On forex only removal in bulk is offered, and the restart warning stays visible; on futures
    // the add button returns and the icon and note are hidden.
    if (m_forex) {
        ShowWindow(IDC_CHOOSER_ADD_ALL, SW_HIDE);
        SetDlgItemText(IDC_CHOOSER_ALL_LABEL, "Remove All");
    } else {
        ShowWindow(IDC_CHOOSER_ADD_ALL, SW_SHOW);
        ShowWindow(IDC_CHOOSER_WARNING_ICON, SW_HIDE);
        ShowWindow(IDC_CHOOSER_NOTE, SW_HIDE);
        SetDlgItemText(IDC_CHOOSER_ALL_LABEL, "Add/Remove All");
    }
    // The watch map is loaded before the rows, because LoadRows marks each row as watched by its
    // symbol's presence in the map.
    LoadWatchMap();
    LoadRows();
    return true;
}

void DLG_CommodityChooser::LoadWatchMap() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    m_watchMap.clear();
    // The group is walked with a first/next pair until an empty symbol is returned, so the
    // interface keeps the walk's position between calls. Symbols whose value is empty are not
    // counted as watched.
    for (std::string symbol = api->FirstGroupSymbol("ALL"); !symbol.empty();
         symbol = api->NextGroupSymbol("ALL")) {
        const std::string value = api->GetGroupSymbolValue("ALL", symbol);
        if (!value.empty()) {
            m_watchMap[symbol] = value;
        }
    }
}

void DLG_CommodityChooser::LoadRows() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    // The wait cursor and the disabled updates are both undone at the end of the fill, as pairs.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto& list = Item<QTreeWidget>(IDC_CHOOSER_LIST);
    list.setUpdatesEnabled(false);
    list.clear();
    m_rows.clear();
    for (const auto& [key, symbol] : api->GetAvailableSymbols()) {
        // The key from the available-symbols map is kept on the row, because OnOK passes keys
        // rather than symbols when adding.
        Row row{api->GetSymbolNameAndExchange(symbol), symbol, key, m_watchMap.count(symbol) != 0};
        auto* item = new QTreeWidgetItem;
        item->setText(0, QString::fromStdString(row.name));
        item->setText(1, QString::fromStdString(row.symbol));
        // The index is stored before push_back, so it equals the new row's position in m_rows.
        item->setData(0, Qt::UserRole, static_cast<int>(m_rows.size()));
        m_rows.push_back(std::move(row));
        list.addTopLevelItem(item);
    }
    list.setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

int DLG_CommodityChooser::RowAt(int position) const {
    const auto& list = Item<QTreeWidget>(IDC_CHOOSER_LIST);
    const QTreeWidgetItem* item = list.topLevelItem(position);
    const int row = item ? item->data(0, Qt::UserRole).toInt() : -1;
    // Returns -1 for a position past the end or for an item whose stored index falls outside
    // m_rows, so callers can skip such rows.
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1;
}

int DLG_CommodityChooser::WatchedCount() const {
    int count = 0;
    for (const Row& row : m_rows) {
        count += row.watched ? 1 : 0;
    }
    return count;
}

DLG_CommodityChooser::Refusal DLG_CommodityChooser::Change(Row& row, bool watched) {
    // An unchanged state returns None without applying any rule, so a selected row already in the
    // target state changes silently.
    if (row.watched == watched) {
        return Refusal::None;
    }
    if (m_forex) {
        // Only additions are counted against kForexWatchLimit: when the watched count is already
        // at the limit, the addition is refused.
        if (watched && WatchedCount() >= kForexWatchLimit) {
            return Refusal::Limit;
        }
        if (!watched) {
            KOVDoc* document = m_session.ActiveDocument();
            // The chart check comes before the position check, so a symbol that has both reports
            // Chart.
            if (document && !document->GetSymbolGroup(row.symbol).empty()) {
                return Refusal::Chart;
            }
            TRAPI::PositionTotals totals;
            if (const auto api = m_session.TradingInterface()) {
                api->AccumulatePositionTotals(row.symbol, totals);
            }
            if (totals.longQuantity > 0.0 || totals.shortQuantity > 0.0) {
                return Refusal::Position;
            }
        }
    }
    // On the futures edition every change reaches this line without any check.
    row.watched = watched;
    return Refusal::None;
}

void DLG_CommodityChooser::Warn(Refusal refusal) {
    plat::Prompter& prompter = plat::Services::GetPrompter();
    switch (refusal) {
        case Refusal::Chart:
            prompter.MessageBox("You cannot stop watching a symbol for which\nyou have an open chart.\n",
                                kRemoveCaption, MB_OK | MB_ICONWARNING);
            break;
        case Refusal::Position:
            prompter.MessageBox("You cannot stop watching a symbol for which\nyou have an open position.\n",
                                kRemoveCaption, MB_OK | MB_ICONWARNING);
            break;
        case Refusal::Limit:
            prompter.MessageBox(
                "The maximum number of markets to watch is 12.\nRemove a market from your watch list if "
                "you\nwish "
                "to add additional markets.\n",
                "Cannot Add Symbol", MB_OK | MB_ICONWARNING);
            break;
        case Refusal::None:
            break;
    }
}

void DLG_CommodityChooser::Redraw() {
    Item<QTreeWidget>(IDC_CHOOSER_LIST).viewport()->update();
}

void DLG_CommodityChooser::OnListClick(plat::Notification& notification) {
    if (notification.subItem == kBoxColumn) {
        ToggleAt(notification.item);
    }
}

void DLG_CommodityChooser::ToggleAt(int position) {
    const int clicked = RowAt(position);
    // The click needs both an active document and an interface, or it is ignored; this applies on
    // futures too, even though Change uses neither there.
    if (clicked < 0 || !m_session.ActiveDocument() || !m_session.TradingInterface()) {
        return;
    }
    std::set<Refusal> refusals;
    Row& row = m_rows[static_cast<std::size_t>(clicked)];
    refusals.insert(Change(row, !row.watched));
    // The other selected rows follow the clicked one, each under the same rules.
    const auto& list = Item<QTreeWidget>(IDC_CHOOSER_LIST);
    // The other selected rows follow row.watched after the clicked row's change. If the clicked
    // row was refused, they are set to its unchanged state, so only the selected rows that differ
    // from it change.
    if (list.topLevelItem(position)->isSelected()) {
        for (int other = 0; other < list.topLevelItemCount(); ++other) {
            const int index = RowAt(other);
            if (other != position && index >= 0 && list.topLevelItem(other)->isSelected()) {
                refusals.insert(Change(m_rows[static_cast<std::size_t>(index)], row.watched));
            }
        }
    }
    // The set holds each refusal once, so several refused rows give one message per reason, in
    // enum order; None shows nothing.
    for (const Refusal refusal : refusals) {
        Warn(refusal);
    }
    Redraw();
}

void DLG_CommodityChooser::OnAddAll() {
    // Sets every row directly without calling Change, so no limit or refusal applies. The button
    // is shown only when the interface reports no currency pairs.
    for (Row& row : m_rows) {
        row.watched = true;
    }
    Redraw();
}

void DLG_CommodityChooser::OnRemoveAll() {
    if (!m_session.ActiveDocument() || !m_session.TradingInterface()) {
        return;
    }
    int kept = 0;
    for (Row& row : m_rows) {
        // Only watched rows go through Change. kept counts the rows refused for any reason, and
        // one combined message replaces the per-reason ones.
        if (row.watched && Change(row, false) != Refusal::None) {
            ++kept;
        }
    }
    if (kept > 0) {
        plat::Services::GetPrompter().MessageBox(
            "You cannot stop watching one of the selected symbols\nfor which you have an open chart or open "
            "positions on.\n\nRemember making changes to your data subscription\nservice will require you to "
            "log "
            "out and restart\nthe software.",
            kRemoveCaption, MB_OK | MB_ICONWARNING);
    }
    Redraw();
}

void DLG_CommodityChooser::OnOK() {
    const auto& list = Item<QTreeWidget>(IDC_CHOOSER_LIST);
    std::vector<std::string> add;
    std::vector<std::string> remove;
    for (int position = 0; position < list.topLevelItemCount(); ++position) {
        const int index = RowAt(position);
        if (index < 0) {
            continue;
        }
        const Row& row = m_rows[static_cast<std::size_t>(index)];
        // The comparison is made against the map loaded when the dialog opened, so a row toggled
        // and toggled back sends nothing.
        const bool wasWatched = m_watchMap.count(row.symbol) != 0;
        if (row.watched && !wasWatched) {
            // Additions pass the key from the available-symbols map, while removals pass the
            // symbol itself.
            add.push_back(row.key);
        } else if (!row.watched && wasWatched) {
            remove.push_back(row.symbol);
        }
    }
    // Removals are sent before additions. If the interface is gone, nothing is sent, but the
    // dialog still closes with IDOK.
    if (const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface()) {
        if (!remove.empty()) {
            api->RemoveLoadableSymbol(remove);
        }
        if (!add.empty()) {
            api->AddLoadableSymbol(add);
        }
    }
    EndDialog(IDOK);
}
