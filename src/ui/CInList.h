#pragma once

#include <QComboBox>
#include <QPointer>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/LabelEdit.h"

class QAbstractItemView;

// The drop-down list that edits one list cell in place by a choice, a child
// of the list's viewport, its choices sorted. Enter, a choice made in the
// dropped list, or losing the focus ends editing with the chosen text (empty
// when none is chosen); Escape cancels, ending with no text. Then it deletes
// itself.
class CInList : public QComboBox {
public:
    using EndHandler = std::function<void(const LabelEditEnd&)>;

    // Chooses the first choice that begins with the cell's text, ignoring
    // case, looking from the second choice on and wrapping to the first.
    CInList(QAbstractItemView& list, const QRect& rect, int id, int item, int subItem, std::string_view text,
            std::vector<std::string> choices, EndHandler onEnd);

    int Id() const { return m_id; }
    int Item() const { return m_item; }
    int SubItem() const { return m_subItem; }
    bool Cancelled() const { return m_cancelled; }

    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void EndEditing();

    QPointer<QAbstractItemView> m_list;
    const int m_id;
    const int m_item;
    const int m_subItem;
    const std::string m_initialText;
    std::vector<std::string> m_choices;
    bool m_cancelled = false;
    bool m_ended = false;
    EndHandler m_onEnd;
};
