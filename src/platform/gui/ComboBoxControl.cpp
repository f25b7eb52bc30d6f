/*
 * Makes a Qt combo box answer like a Windows combo box control: index-based calls with CB_ERR
 * results, item data kept as numbers, sorted insertion and a case-insensitive exact search. User
 * actions become Notify codes handed to the hook set with SetNotifyHook: edits, picks, drop-down
 * and close-up each report, while an Enter typed in the edit field is kept from reporting a
 * selection change. Every insert goes through Insert, which keeps an empty box without a
 * selection.
 */
#include "platform/gui/ComboBoxControl.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <utility>

#include "platform/gui/Utf8Text.h"

namespace plat {

// m_sorted is fixed here; only AddString and AddEntries follow it, while InsertString uses the
// index it is given.
ComboBoxControl::ComboBoxControl(bool sorted, bool editable, QWidget* parent)
    : QComboBox(parent), m_sorted(sorted) {
    // Windows keeps the order the program gives and never adds typed texts.
    setInsertPolicy(QComboBox::NoInsert);
    setEditable(editable);
    if (editable) {
        // Windows does not complete typed texts.
        setCompleter(nullptr);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Report(Notify::ComboEditChange); });
        lineEdit()->installEventFilter(this);
    }
    // activated also fires for Enter in the edit field; the m_enterTyped flag set by eventFilter
    // holds that report back.
    connect(this, &QComboBox::activated, this, [this] {
        if (!m_enterTyped) {
            Report(Notify::SelChange);
            OnUserPick();
        }
    });
}

// The flag is cleared by a zero-delay timer once control returns to the event loop, so it covers
// only what this key press sets off.
bool ComboBoxControl::eventFilter(QObject* watched, QEvent* event) {
    // Qt activates the entry matching a typed text on Enter; Windows reports
    // no selection change for it.
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_enterTyped = true;
            QTimer::singleShot(0, this, [this] { m_enterTyped = false; });
        }
    }
    return QComboBox::eventFilter(watched, event);
}

// A sorted box inserts after every entry comparing equal or lower without regard to case, so equal
// texts keep the order they were added in. Example: with "a" and "B" present, "b" goes to index 2.
int ComboBoxControl::AddString(std::string_view text) {
    const QString entry = FromUtf8(text);
    int index = count();
    if (m_sorted) {
        index = 0;
        while (index < count() && QString::compare(itemText(index), entry, Qt::CaseInsensitive) <= 0) {
            ++index;
        }
    }
    Insert(index, {entry});
    return index;
}

// Unsorted entries are inserted in one call and get their data by position from the first new
// index.
void ComboBoxControl::AddEntries(std::span<const Entry> entries) {
    if (m_sorted) {
        for (const Entry& entry : entries) {
            SetItemData(AddString(entry.text), entry.data);
        }
        return;
    }
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(entries.size()));
    for (const Entry& entry : entries) {
        texts.append(FromUtf8(entry.text));
    }
    const int first = count();
    Insert(first, texts);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SetItemData(first + static_cast<int>(i), entries[i].data);
    }
}

// -1 appends, as does an index equal to the count.
int ComboBoxControl::InsertString(int index, std::string_view text) {
    if (index == -1) {
        index = count();
    }
    if (index < 0 || index > count()) {
        return CB_ERR;
    }
    Insert(index, {FromUtf8(text)});
    return index;
}

// Selection and edit text are taken before insertItems, which may select the first entry.
void ComboBoxControl::Insert(int index, const QStringList& entries) {
    // Qt selects the first entry of an empty combo box; Windows selects nothing
    // and leaves the edit field as it is.
    const bool noneSelected = currentIndex() < 0;
    const QString editText = currentText();
    insertItems(index, entries);
    if (noneSelected) {
        setCurrentIndex(-1);
        if (isEditable()) {
            setEditText(editText);
        }
    }
}

int ComboBoxControl::DeleteString(int index) {
    if (index < 0 || index >= count()) {
        return CB_ERR;
    }
    removeItem(index);
    return count();
}

void ComboBoxControl::ResetContent() {
    clear();
    if (isEditable()) {
        clearEditText();
    }
}

int ComboBoxControl::GetCount() const {
    return count();
}

int ComboBoxControl::GetCurSel() const {
    return currentIndex() < 0 ? CB_ERR : currentIndex();
}

// An index out of range, -1 included, clears the selection and answers CB_ERR.
int ComboBoxControl::SetCurSel(int index) {
    if (index < 0 || index >= count()) {
        setCurrentIndex(-1);
        return CB_ERR;
    }
    setCurrentIndex(index);
    return index;
}

std::string ComboBoxControl::GetLBText(int index) const {
    if (index < 0 || index >= count()) {
        return {};
    }
    return itemText(index).toStdString();
}

int ComboBoxControl::SetItemData(int index, std::uintptr_t data) {
    if (index < 0 || index >= count()) {
        return CB_ERR;
    }
    setItemData(index, QVariant::fromValue<qulonglong>(data));
    return 0;
}

std::uintptr_t ComboBoxControl::GetItemData(int index) const {
    if (index < 0 || index >= count()) {
        return static_cast<std::uintptr_t>(CB_ERR);
    }
    return static_cast<std::uintptr_t>(itemData(index).toULongLong());
}

// Searches from the entry after startAfter and wraps round, checking each entry once; a startAfter
// out of range starts at 0. Example: with 3 entries and startAfter 1, indices 2, 0 and 1 are
// tried. An empty box answers CB_ERR.
int ComboBoxControl::FindStringExact(int startAfter, std::string_view text) const {
    const QString wanted = FromUtf8(text);
    const int entries = count();
    const int first = startAfter < 0 || startAfter >= entries ? 0 : startAfter + 1;
    for (int step = 0; step < entries; ++step) {
        const int index = (first + step) % entries;
        if (QString::compare(itemText(index), wanted, Qt::CaseInsensitive) == 0) {
            return index;
        }
    }
    return CB_ERR;
}

int ComboBoxControl::FieldHeight() const {
    // QComboBox's own rule: a line of the font and a margin, or an entry's
    // icon when there is one, and the style's frame around it.
    int height = std::max(qCeil(QFontMetricsF(font()).height()), 14) + 2;
    for (int index = 0; index < count(); ++index) {
        if (!itemIcon(index).isNull()) {
            height = std::max(height, iconSize().height() + 2);
            break;
        }
    }
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(0, height), this).height();
}

void ComboBoxControl::SetNotifyHook(std::function<void(Notification&)> hook) {
    m_hook = std::move(hook);
}

// m_dropped is set only after the list shows, so hidePopup knows a list was open.
void ComboBoxControl::showPopup() {
    Report(Notify::DropDown);
    QComboBox::showPopup();
    m_dropped = true;
}

void ComboBoxControl::hidePopup() {
    // Qt also hides a list that never dropped; only a real close-up reports.
    const bool wasDropped = std::exchange(m_dropped, false);
    QComboBox::hidePopup();
    if (wasDropped) {
        Report(Notify::CloseUp);
    }
}

// Without a hook nothing is reported; each notification carries only its code.
void ComboBoxControl::Report(Notify code) {
    if (m_hook) {
        Notification notification;
        notification.code = code;
        m_hook(notification);
    }
}

}  // namespace plat
