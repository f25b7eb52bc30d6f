#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/MenuTemplate.h"

namespace ui_testing {

// The program's right-click menus as the tests know them: only the popups
// the controls take (6 OCO, 8 Auto Pilot, 13 Q-Calc) hold commands.
inline constexpr plat::MenuItem kContextMenuItems[] = {
    {0, "0", plat::MenuFlag::Popup},
    {0, "", plat::MenuFlag::EndPopup},
    {0, "1", plat::MenuFlag::Popup},
    {0, "", plat::MenuFlag::EndPopup},
    {0, "2", plat::MenuFlag::Popup},
    {0, "", plat::MenuFlag::EndPopup},
    {0, "3", plat::MenuFlag::Popup},
    {0, "", plat::MenuFlag::EndPopup},
    {0, "4", plat::MenuFlag::Popup},
    {0, "", plat::MenuFlag::EndPopup},
    {0, "5", plat::MenuFlag::Popup},
    {0, "", plat::MenuFlag::EndPopup},
    {0, "Rclick OCO", plat::MenuFlag::Popup},
    {34195, "Add OCO Settings"},
    {0, "", plat::MenuFlag::EndPopup},
    {0, "7", plat::MenuFlag::Popup},
    {0, "", plat::MenuFlag::EndPopup},
    {0, "Rclick AP", plat::MenuFlag::Popup},
    {34227, "Save New Strategy"},
    {0, "", plat::MenuFlag::EndPopup},
    {0, "9", plat::MenuFlag::Popup},
    {0, "", plat::MenuFlag::EndPopup},
    {0, "10", plat::MenuFlag::Popup},
    {0, "", plat::MenuFlag::EndPopup},
    {0, "11", plat::MenuFlag::Popup},
    {0, "", plat::MenuFlag::EndPopup},
    {0, "12", plat::MenuFlag::Popup},
    {0, "", plat::MenuFlag::EndPopup},
    {0, "Rclick QCalc", plat::MenuFlag::Popup},
    {34241, "Range Settings"},
    {0, "", plat::MenuFlag::EndPopup},
};

// Acts on the next popup menu once it shows: keeps its entries' texts and
// chooses the command (0 leaves the menu). A menu still open after five
// seconds is closed and fails the test.
class MenuDriver {
public:
    explicit MenuDriver(int command) {
        QObject::connect(&m_poll, &QTimer::timeout, [this, command] {
            auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!shown) {
                return;
            }
            m_poll.stop();
            for (QAction* action : shown->actions()) {
                entries.push_back(action->text().toStdString());
            }
            QAction* chosen = command ? plat::FindMenuItem(*shown, command) : nullptr;
            if (chosen) {
                QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier,
                                  shown->actionGeometry(chosen).center());
            } else {
                EXPECT_EQ(command, 0) << "no such command in the menu";
                shown->close();
            }
        });
        QObject::connect(&m_watchdog, &QTimer::timeout, [] {
            if (QWidget* open = QApplication::activePopupWidget()) {
                ADD_FAILURE() << "menu left open";
                open->close();
            }
        });
        m_poll.start(1);
        m_watchdog.setSingleShot(true);
        m_watchdog.start(5000);
    }

    std::vector<std::string> entries;

private:
    QTimer m_poll;
    QTimer m_watchdog;
};

// Drops the combo's list as a click on it does and clicks the entry.
inline void PickEntry(plat::ComboBoxControl& combo, int index) {
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    const QModelIndex entry = list->model()->index(index, 0);
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
}

inline std::vector<std::string> EntriesOf(const plat::ComboBoxControl& combo) {
    std::vector<std::string> texts;
    for (int i = 0; i < combo.GetCount(); ++i) {
        texts.push_back(combo.GetLBText(i));
    }
    return texts;
}

}  // namespace ui_testing
