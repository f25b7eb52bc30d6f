#pragma once

#include <QPoint>

#include "platform/gui/ComboBoxControl.h"
#include "ui/StrategyHost.h"

class QMouseEvent;

// The Auto Pilot tab's strategy box (its owner fills the list). Its
// right-click menu saves the active chart's strategy under a new name or over
// a saved one; the slots live in the settings store: "AP_STRATEGY_COUNT",
// "AP_STRATEGY_DEFAULT" and the names "AP_STRATEGY_%d" (empty: a free slot).
// A name that cannot be stored is refused with a message and asked again.
class StrategyCombo : public plat::ComboBoxControl {
public:
    static constexpr int kContextMenus = 1130;  // the program's right-click menus
    static constexpr int kStrategyMenu = 8;     // ... the Auto Pilot one among them
    static constexpr int ID_SAVE_NEW_STRATEGY = 34227;
    static constexpr int ID_SAVE_STRATEGY_FIRST = 33000;  // + slot
    // A slot's command stays below the Save New command. A stored count above
    // this is not one the program wrote, and is read as this.
    static constexpr int kMaxSlots = ID_SAVE_NEW_STRATEGY - ID_SAVE_STRATEGY_FIRST;

    explicit StrategyCombo(QWidget* parent = nullptr);

    // Null: the menu's commands do nothing. The host must outlive the box.
    void SetHost(StrategyHost* host) { m_host = host; }

    // Shows the menu at a point of the box and carries out the command chosen.
    void OnRButtonDown(QPoint point);
    // Asks for a name and saves the active chart's strategy in the first free
    // slot; nothing when every slot is taken.
    void OnSaveNewStrategy();
    // Saving into slot (id - ID_SAVE_STRATEGY_FIRST); false, doing nothing,
    // for another command or a free slot.
    bool OnCmdMsg(int id);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Runs the dialog until the user saves a name that can be stored, or cancels.
    bool RunDialog(StrategyHost::Choice& choice);

    StrategyHost* m_host = nullptr;
};
