/*
 * Gives a QListWidget the calls of a Windows list box. Every call that changes the entries or the
 * selection runs under a QuietChange, which sets m_quiet so the currentRowChanged handler stays
 * silent; the user's row changes and double clicks reach the hook as SelChange and ListDoubleClick
 * with the row. Out-of-range indexes answer LB_ERR rather than touching an item.
 */
#include "platform/gui/ListBoxControl.h"

#include <memory>
#include <utility>

#include "platform/gui/Utf8Text.h"

namespace plat {
namespace {

// Runs a change of the program's with the list's own reports held back.
class QuietChange {
public:
    // Saves the flag's old value and sets it, restoring the old value on destruction, so a nested
    // quiet change leaves the flag set until the outermost one ends.
    explicit QuietChange(bool& quiet) : m_quiet(quiet), m_previous(std::exchange(quiet, true)) {}
    ~QuietChange() { m_quiet = m_previous; }
    QuietChange(const QuietChange&) = delete;
    QuietChange& operator=(const QuietChange&) = delete;

private:
    bool& m_quiet;
    bool m_previous;
};

}  // namespace

ListBoxControl::ListBoxControl(bool sorted, QWidget* parent) : QListWidget(parent), m_sorted(sorted) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The same signal fires for the program's changes, so it reports only when no QuietChange is
    // in scope.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_quiet) {
            Report(Notify::SelChange, row);
        }
    });
    // Double clicks only come from the user, so they report without looking at m_quiet.
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Report(Notify::ListDoubleClick, row(item)); });
}

int ListBoxControl::AddString(std::string_view text) {
    const QString entry = FromUtf8(text);
    int index = count();
    // Equal texts go after the existing ones, since the scan passes entries comparing equal. With
    // "apple" and "Cherry", adding "banana" stops at "Cherry" and inserts at 1.
    if (m_sorted) {
        index = 0;
        while (index < count() && QString::compare(item(index)->text(), entry, Qt::CaseInsensitive) <= 0) {
            ++index;
        }
    }
    // Taken after the place is found and before the insertion, so only the insertion itself is
    // silenced.
    const QuietChange quiet(m_quiet);
    insertItem(index, entry);
    return index;
}

int ListBoxControl::InsertString(int index, std::string_view text) {
    if (index == -1) {
        index = count();
    }
    if (index < 0 || index > count()) {
        return LB_ERR;
    }
    const QuietChange quiet(m_quiet);
    insertItem(index, FromUtf8(text));
    return index;
}

int ListBoxControl::DeleteString(int index) {
    if (index < 0 || index >= count()) {
        return LB_ERR;
    }
    const QuietChange quiet(m_quiet);
    // takeItem removes the row without freeing its item; the unique_ptr deletes it when the call
    // returns.
    const std::unique_ptr<QListWidgetItem> removed(takeItem(index));  // takeItem hands it over
    return count();
}

void ListBoxControl::ResetContent() {
    const QuietChange quiet(m_quiet);
    clear();
}

int ListBoxControl::GetCount() const {
    return count();
}

// Reads the selection, not the current row, so after SetCurSel(-1) clears the selection this
// answers LB_ERR even though a current row may remain.
int ListBoxControl::GetCurSel() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? LB_ERR : row(selected.front());
}

int ListBoxControl::SetCurSel(int index) {
    const QuietChange quiet(m_quiet);
    if (index < 0 || index >= count()) {
        clearSelection();
        return LB_ERR;
    }
    setCurrentRow(index);
    return index;
}

std::string ListBoxControl::GetText(int index) const {
    if (index < 0 || index >= count()) {
        return {};
    }
    return item(index)->text().toStdString();
}

int ListBoxControl::SetItemData(int index, std::uintptr_t data) {
    if (index < 0 || index >= count()) {
        return LB_ERR;
    }
    item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}

std::uintptr_t ListBoxControl::GetItemData(int index) const {
    if (index < 0 || index >= count()) {
        // An index out of range answers LB_ERR converted to the unsigned type.
        return static_cast<std::uintptr_t>(LB_ERR);
    }
    return static_cast<std::uintptr_t>(item(index)->data(Qt::UserRole).toULongLong());
}

int ListBoxControl::FindStringExact(int startAfter, std::string_view text) const {
    const QString wanted = FromUtf8(text);
    const int entries = count();
    // The search starts after startAfter and wraps: with 3 entries and startAfter 1 it checks 2,
    // 0, 1. A negative or too-large startAfter starts at 0; with no entries the loop never runs
    // and LB_ERR is answered.
    const int first = startAfter < 0 || startAfter >= entries ? 0 : startAfter + 1;
    for (int step = 0; step < entries; ++step) {
        const int index = (first + step) % entries;
        if (QString::compare(item(index)->text(), wanted, Qt::CaseInsensitive) == 0) {
            return index;
        }
    }
    return LB_ERR;
}

void ListBoxControl::SetNotifyHook(std::function<void(Notification&)> hook) {
    m_hook = std::move(hook);
}

void ListBoxControl::Report(Notify code, int item) {
    // With no hook set, notifications are dropped.
    if (m_hook) {
        Notification notification;
        notification.code = code;
        notification.item = item;
        m_hook(notification);
    }
}

}  // namespace plat
