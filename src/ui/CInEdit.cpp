/*
 * An in-place line editor placed on a list's viewport over one cell, opened with the cell's text
 * and a starting key. Keys that finish editing only move the focus back to the list; focusOutEvent
 * then reports the item, sub-item, final text and finishing key once through the end handler and
 * deletes the editor.
 */
#include "ui/CInEdit.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <algorithm>

namespace {

// These keys end editing when the editor was opened by typing or Ctrl is held; otherwise they move
// the caret.
bool IsNavigationKey(int key) {
    switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            return false;
    }
}

}  // namespace

CInEdit::CInEdit(QAbstractItemView& list, const QRect& rect, Qt::Alignment alignment, int id, int item,
                 int subItem, std::string_view text, int initialKey, EndHandler onEnd)
    : QLineEdit(list.viewport()),
      m_list(&list),
      m_id(id),
      m_item(item),
      m_subItem(subItem),
      m_initialText(text),
      m_openedByTyping(initialKey != 1),
      m_onEnd(std::move(onEnd)) {
    setFont(list.font());
    setAlignment(alignment | Qt::AlignVCenter);
    setGeometry(rect);
    setText(QString::fromStdString(m_initialText));
    ApplyInitialKey(initialKey);
    show();
    setFocus(Qt::OtherFocusReason);
}

void CInEdit::ApplyInitialKey(int key) {
    switch (key) {
        // These keys leave the text unselected with the caret at its end, and key 1 also marks the
        // editor as not opened by typing.
        case 1:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            end(false);
            return;
        case Qt::Key_Backspace:
            end(false);
            // Caret at the end, then the last character deleted: "123" becomes "12".
            backspace();
            return;
        case Qt::Key_Tab:
        case Qt::Key_Space:
        case Qt::Key_End:
        case Qt::Key_Home:
            selectAll();
            return;
        default:
            selectAll();
            // A printable key replaces the selected text: initial "12" with key '5' becomes "5".
            if (!IsNavigationKey(key) && key > 0 && key <= 0xFFFF && QChar(key).isPrint()) {
                insert(QString(QChar(key)));
            }
    }
}

bool CInEdit::event(QEvent* event) {
    // Tab ends editing here instead of moving the focus along the dialog.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CInEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Alt combinations are swallowed and never reach the editor.
    if (event->modifiers() & Qt::AltModifier) {
        event->accept();
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        // Enter is reported as Return, so the handler sees one key for both.
        EndWith(key == Qt::Key_Enter ? Qt::Key_Return : key);
        return;
    }
    if (key == Qt::Key_Escape) {
        event->accept();
        // The initial text is restored first, so focusOutEvent reports the text unchanged.
        setText(QString::fromStdString(m_initialText));
        EndWith(key);
        return;
    }
    if (IsNavigationKey(key) && (m_openedByTyping || (event->modifiers() & Qt::ControlModifier))) {
        event->accept();
        EndWith(key);
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (!event->text().isEmpty()) {
        WidenToText();
    }
}

void CInEdit::WidenToText() {
    // Two spaces of room after the text; the editor only grows rightwards, is capped at the
    // parent's width and never shrinks.
    const int wanted = fontMetrics().horizontalAdvance(text() + QStringLiteral("  "));
    if (wanted <= width() || !parentWidget()) {
        return;
    }
    const int right = std::min(x() + wanted, parentWidget()->width());
    if (right > x() + width()) {
        resize(right - x(), height());
    }
}

void CInEdit::EndWith(int key) {
    m_lastKey = key;
    if (m_list) {
        m_list->setFocus(Qt::OtherFocusReason);
    }
    // Moving focus to the list normally runs focusOutEvent, which sets m_ended; clearFocus forces
    // that focus-out when it did not happen.
    if (!m_ended) {  // the list could not take the focus
        clearFocus();
    }
}

void CInEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup such as a context menu taking the focus keeps editing open, and m_ended stops a
    // second report.
    if (m_ended || event->reason() == Qt::PopupFocusReason) {
        return;
    }
    m_ended = true;
    LabelEditEnd end;
    end.item = m_item;
    end.subItem = m_subItem;
    end.text = text().toStdString();
    end.key = m_lastKey;
    hide();
    // deleteLater defers deletion, so the editor still exists while the handler runs.
    deleteLater();
    if (m_onEnd) {
        m_onEnd(end);
    }
}
