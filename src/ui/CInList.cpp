#include "ui/CInList.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int kDroppedRows = 8;  // nine rows with the selection field

QString Lower(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded();
}

// The first choice that begins with the text, from the second one on, wrapping.
int FindPrefix(const std::vector<std::string>& choices, std::string_view text) {
    const QString prefix = Lower(text);
    const int count = static_cast<int>(choices.size());
    for (int step = 1; step <= count; ++step) {
        const int index = step % count;
        if (Lower(choices[index]).startsWith(prefix)) {
            return index;
        }
    }
    return -1;
}

}  // namespace

CInList::CInList(QAbstractItemView& list, const QRect& rect, int id, int item, int subItem,
                 std::string_view text, std::vector<std::string> choices, EndHandler onEnd)
    : QComboBox(list.viewport()),
      m_list(&list),
      m_id(id),
      m_item(item),
      m_subItem(subItem),
      m_initialText(text),
      m_choices(std::move(choices)),
      m_onEnd(std::move(onEnd)) {
    std::stable_sort(m_choices.begin(), m_choices.end(),
                     [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    setFont(list.font());
    setMaxVisibleItems(kDroppedRows);
    for (const std::string& choice : m_choices) {
        addItem(QString::fromStdString(choice));
    }
    setCurrentIndex(FindPrefix(m_choices, m_initialText));
    setGeometry(rect.left(), rect.top() - 2, rect.width(), sizeHint().height());
    show();
    setFocus(Qt::OtherFocusReason);
}

void CInList::keyPressEvent(QKeyEvent* event) {
    // Both keys belong to the list, not to the dialog's buttons.
    switch (event->key()) {
        case Qt::Key_Escape:
            m_cancelled = true;
            [[fallthrough]];
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            EndEditing();
            return;
        default:
            QComboBox::keyPressEvent(event);
    }
}

void CInList::hidePopup() {
    QComboBox::hidePopup();
    // A choice clicked in the dropped list is taken after the list closes.
    QTimer::singleShot(0, this, [this] { EndEditing(); });
}

void CInList::EndEditing() {
    if (m_list) {
        m_list->setFocus(Qt::OtherFocusReason);
    }
    if (!m_ended) {
        clearFocus();
    }
}

void CInList::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Dropping the list moves the focus into its popup: editing goes on.
    if (m_ended || event->reason() == Qt::PopupFocusReason) {
        return;
    }
    m_ended = true;
    LabelEditEnd end;
    end.item = m_item;
    end.subItem = m_subItem;
    if (!m_cancelled) {
        end.text = currentIndex() >= 0 ? currentText().toStdString() : std::string();
    }
    hide();
    deleteLater();
    if (m_onEnd) {
        m_onEnd(end);
    }
}
