/*
 * Provides a check-box report list built on QTreeWidget and registers it with the dialog layer's
 * custom controls. Rows are top-level items, and a row's box is column 0's check state, shown only
 * once SetCheck has made the item user-checkable. Columns are inserted by rebuilding the heading
 * list and shifting each row's texts.
 */
#include "ui/CheckListCtrl.h"

#include <QHeaderView>
#include <algorithm>
#include <memory>

#include "platform/gui/CustomControls.h"

namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CheckListCtrl::CheckListCtrl(QWidget* parent) : QTreeWidget(parent) {
    // A report list: rows without branches, whole-row selection.
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setColumnCount(0);
    // Keeps the last column at the width InsertColumn gave it instead of stretching it.
    header()->setStretchLastSection(false);
}

int CheckListCtrl::InsertColumn(int column, std::string_view heading, int width) {
    const int count = columnCount();
    // Out-of-range indexes are clamped: with 3 columns, -1 inserts at 0 and 9 inserts at 3.
    const int at = std::clamp(column, 0, count);
    QStringList headings;
    for (int i = 0; i < count; ++i) {
        headings << headerItem()->text(i);
    }
    headings.insert(at, ToQString(heading));
    setColumnCount(count + 1);
    setHeaderLabels(headings);
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        // Copies run from the end down to at, so no text is overwritten before it moves. Example:
        // 3 columns, at 1: column 3 takes 2, 2 takes 1, and 1 is cleared.
        for (int i = count; i > at; --i) {
            item->setText(i, item->text(i - 1));
        }
        item->setText(at, QString());
    }
    setColumnWidth(at, width);
    return at;
}

int CheckListCtrl::InsertItem(int row, std::string_view text) {
    if (row < 0) {
        return -1;
    }
    const int at = std::min(row, topLevelItemCount());
    auto item = std::make_unique<QTreeWidgetItem>(QStringList{ToQString(text)});
    // No box until SetCheck gives one.
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    // The tree takes ownership of the released item.
    insertTopLevelItem(at, item.release());
    return at;
}

std::string CheckListCtrl::GetItemText(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    if (!item || column < 0 || column >= columnCount()) {
        return {};
    }
    return item->text(column).toStdString();
}

int CheckListCtrl::GetCheck(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    // A row whose state was never set has no CheckStateRole data, which marks it as having no box.
    if (!item || !item->data(0, Qt::CheckStateRole).isValid()) {
        return -1;
    }
    return item->checkState(0) == Qt::Checked ? 1 : 0;
}

bool CheckListCtrl::SetCheck(int row, bool checked) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) {
        return false;
    }
    // Restoring the flag is what makes the box show and lets the user toggle it.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    return true;
}

void RegisterCheckListControl() {
    plat::CustomControls::Register(std::string(kCheckListControl), [](const plat::DialogItem& item,
                                                                      QWidget& parent) {
        auto list = std::make_unique<CheckListCtrl>(&parent);
        // SingleSel gives single selection, otherwise extended; NoHeader hides the header.
        list->setSelectionMode((item.styles & plat::Style::SingleSel) ? QAbstractItemView::SingleSelection
                                                                      : QAbstractItemView::ExtendedSelection);
        list->setHeaderHidden((item.styles & plat::Style::NoHeader) != 0);
        return list;
    });
}
