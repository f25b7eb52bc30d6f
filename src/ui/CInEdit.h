#pragma once

#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <string>
#include <string_view>

#include "ui/LabelEdit.h"

class QAbstractItemView;

// The edit box that edits one list cell in place, a child of the list's
// viewport. Losing the focus ends editing: it reports the text and the key
// that ended it, then deletes itself.
//
// Keys: Tab and Enter end editing; Escape first puts the cell's text back,
// so a caller that must not write on Escape tests the key. Page Up, Page
// Down and the arrows end editing when the box was opened by typing or with
// Ctrl held, else they move the caret. Typing past the box's width widens
// it, not beyond the list's viewport. Alt characters are swallowed.
class CInEdit : public QLineEdit {
public:
    using EndHandler = std::function<void(const LabelEditEnd&)>;

    // The initial key: 1 or Enter puts the caret after the text; Backspace
    // deletes the last character; Tab, Space, Page Up, Page Down, End, Home
    // and the arrows select all; any other key selects all and types it as
    // a character (a printable Qt key code stands for its character).
    CInEdit(QAbstractItemView& list, const QRect& rect, Qt::Alignment alignment, int id, int item,
            int subItem, std::string_view text, int initialKey, EndHandler onEnd);

    int Id() const { return m_id; }
    int Item() const { return m_item; }
    int SubItem() const { return m_subItem; }
    bool OpenedByTyping() const { return m_openedByTyping; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ApplyInitialKey(int key);
    void EndWith(int key);
    void WidenToText();

    QPointer<QAbstractItemView> m_list;
    const int m_id;
    const int m_item;
    const int m_subItem;
    const std::string m_initialText;
    int m_lastKey = 0;
    bool m_openedByTyping;
    bool m_ended = false;
    EndHandler m_onEnd;
};
