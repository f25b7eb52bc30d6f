#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/gui/DialogBuilder.h"

namespace gui_testing {

// A template built on a shown top-level surface, with every notification
// logged; onNotify, when set, runs inside the report (as a handler would).
class BuiltDialog {
public:
    explicit BuiltDialog(const plat::DialogTemplate& dialogTemplate) {
        m_controls = plat::DialogBuilder::Build(dialogTemplate, m_surface, [this](plat::Notification& n) {
            log.push_back(n);
            if (onNotify) {
                onNotify(n);
            }
        });
        m_reportedWhileBuilding = !log.empty();
        m_surface.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_surface));
        log.clear();  // showing the window gives its first control the focus
    }

    bool ReportedWhileBuilding() const { return m_reportedWhileBuilding; }

    QWidget& Surface() { return m_surface; }
    const plat::DialogControls& Controls() const { return *m_controls; }

    template <typename Widget>
    Widget& Get(int id) const {
        auto* widget = dynamic_cast<Widget*>(m_controls->Find(id));
        if (!widget) {
            ADD_FAILURE() << "control " << id << " is missing or of another type";
            throw std::logic_error("no such control");
        }
        return *widget;
    }

    int Count(int id, plat::Notify code) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const plat::Notification& n) {
            return n.id == id && n.code == code;
        }));
    }

    std::vector<plat::Notification> log;
    std::function<void(plat::Notification&)> onNotify;

private:
    bool m_reportedWhileBuilding = false;
    QWidget m_surface;
    std::unique_ptr<plat::DialogControls> m_controls;
};

// A click where a user clicks a button: on its box or text, near the left edge.
inline void Click(QAbstractButton& button) {
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button.height() / 2));
}

}  // namespace gui_testing
