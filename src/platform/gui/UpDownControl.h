#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/gui/DialogTemplate.h"
#include "platform/gui/Notifications.h"

class QToolButton;

namespace plat {

// An up-down control: two arrows that step a position within a range, and
// with SetBuddyInt write it as the whole text of a buddy window (usually an
// edit). It never clamps what the user typed: a step reads the buddy's
// number, steps from it, brings the result into the range and writes it back
// (which makes the edit report a change); typing 750 beside a range of 1 to
// 500 stays 750 until an arrow is pressed, and then becomes 500.
//
// As on Windows the range runs from a lower to an upper end, the up arrow
// moving toward the upper end, and a new control's range is 100 to 0, so its
// up arrow counts down until the program sets a range. Numbers are written
// without thousands separators, as the "C" locale has none. The arrows are
// the child buttons named "up" and "down".
class UpDownControl final : public QWidget {
public:
    // Reads Style::SetBuddyInt, ArrowKeys, Wrap, Right and Left.
    explicit UpDownControl(Styles styles, QWidget* parent = nullptr);

    // With Right or Left the control moves inside the buddy's place, on that
    // side, and the buddy narrows by the control's width. nullptr detaches.
    void SetBuddy(QWidget* buddy);
    QWidget* GetBuddy() const;

    void SetRange(int lower, int upper);
    int GetRangeLower() const { return m_lower; }
    int GetRangeUpper() const { return m_upper; }

    // Brings pos into the range, writes it to the buddy (SetBuddyInt) and
    // answers the previous position. Silent apart from the buddy's change.
    int SetPos(int pos);
    // With SetBuddyInt the position is first taken from the buddy's text when
    // that is a number within the range, as UDM_GETPOS does.
    int GetPos();

    // A user's step: +1 for the up arrow (or the Up key), -1 for the down arrow.
    void Step(int arrow);

    // Where DeltaPos is reported before each step; the dialog builder sets it.
    void SetNotifyHook(std::function<void(Notification&)> hook);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<int> BuddyNumber() const;
    void WriteBuddy();

    const Styles m_styles;
    int m_lower = 100;
    int m_upper = 0;
    int m_pos = 0;
    QPointer<QWidget> m_buddy;
    QToolButton* m_up;
    QToolButton* m_down;
    std::function<void(Notification&)> m_hook;
};

}  // namespace plat
