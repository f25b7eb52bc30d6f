#pragma once

#include <QSlider>
#include <functional>
#include <optional>

#include "platform/gui/Notifications.h"

namespace plat {

// A trackbar: a slider whose user moves report HScroll (or VScroll when
// vertical) with a TB_ code and the new position, after the position has
// changed, each followed by TB_ENDTRACK; a drag reports TB_THUMBTRACK while it
// moves and TB_THUMBPOSITION, TB_ENDTRACK when released. setValue and
// setRange are the program's and silent. As on Windows a vertical one has
// its minimum at the top, and the keys move it the Windows way: Right, Down
// and Page Down toward the maximum, Home and End to the ends.
class SliderControl final : public QSlider {
public:
    explicit SliderControl(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Where the user's moves are reported; the dialog builder sets it.
    void SetNotifyHook(std::function<void(Notification&)> hook);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnAction(int action);
    void Report(int scrollCode);
    void ReportMove(int scrollCode);

    std::optional<int> m_pending;  // the code of a user's move whose value is still to come
    std::function<void(Notification&)> m_hook;
};

}  // namespace plat
