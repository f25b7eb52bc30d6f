/*
 * Runs the strategy box's right-click menu. Each click loads a fresh menu, adds a Save entry for
 * each named slot, and sends the chosen command to OnSaveNewStrategy or OnCmdMsg. Both of those
 * run the host's dialog through RunDialog. They then write the slot name, the default slot and,
 * for an appended slot, the count into the settings store before the views are updated.
 */
#include "ui/StrategyCombo.h"

#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <memory>

#include "foundation/StrategySettings.h"
#include "foundation/UpdateHints.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WindowText.h"
#include "ui/PresetNames.h"

namespace {

constexpr char kNewStrategyName[] = "New Strategy Name";
constexpr char kNewStrategyCaption[] = "Save New Strategy";

// Keeps the slot loops inside the command range: a stored -3 reads as 0, and 5000 reads as
// kMaxSlots (1227).
int ReadSlotCount() {
    return std::clamp(foundation::kStrategyCountSetting.Read(), 0, StrategyCombo::kMaxSlots);
}

}  // namespace

StrategyCombo::StrategyCombo(QWidget* parent) : ComboBoxControl(false, false, parent) {}

// The right button stops here and never reaches the base handler.
void StrategyCombo::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        OnRButtonDown(event->position().toPoint());
        return;
    }
    ComboBoxControl::mousePressEvent(event);
}

void StrategyCombo::OnRButtonDown(QPoint point) {
    // The menu is loaded afresh and freed on return, so the entries inserted below never pile up
    // between clicks.
    const std::unique_ptr<QMenu> menus = plat::Resources::LoadMenu(kContextMenus);
    QMenu* menu = menus ? plat::GetSubMenu(*menus, kStrategyMenu) : nullptr;
    if (!menu) {
        return;
    }
    const int count = ReadSlotCount();
    // For example, slot 3 becomes command 33003.
    for (int slot = 0; slot < count; ++slot) {
        const std::string name = foundation::StrategySlotSetting(slot).Read();
        if (!name.empty()) {
            // Each goes on top, so the highest slot ends up first.
            plat::InsertMenuItem(*menu, 0, ID_SAVE_STRATEGY_FIRST + slot,
                                 "Save Strategy:  " + plat::EscapeMnemonics(name));
        }
    }
    const int command = plat::TrackPopupMenu(*menu, mapToGlobal(point));
    if (command == ID_SAVE_NEW_STRATEGY) {
        OnSaveNewStrategy();
    } else if (command != 0) {
        OnCmdMsg(command);
    }
}

// A refused name goes back to the dialog with the user's values kept, so nothing is written until
// a name passes.
bool StrategyCombo::RunDialog(StrategyHost::Choice& choice) {
    while (m_host->RunStrategyDialog(choice)) {
        if (CheckPresetName(choice.name, kNewStrategyCaption)) {
            return true;
        }
    }
    return false;
}

void StrategyCombo::OnSaveNewStrategy() {
    if (!m_host) {
        return;
    }
    const int count = ReadSlotCount();
    int slot = 0;
    // With count 3 and slot 1 empty, this picks 1. With all three named it stops at 3, which is a
    // slot appended at the end.
    while (slot < count && !foundation::StrategySlotSetting(slot).Read().empty()) {
        ++slot;
    }
    if (slot == kMaxSlots) {
        return;
    }
    StrategyHost::Choice choice{kNewStrategyName, -1, false};
    if (!RunDialog(choice)) {
        return;
    }
    if (choice.isDefault) {
        foundation::kDefaultStrategySetting.Write(slot);
    }
    foundation::StrategySlotSetting(slot).Write(choice.name);
    m_host->SaveActiveChartStrategy(choice.name);
    // The count is written after the name, and only for an appended slot.
    if (slot == count) {
        foundation::kStrategyCountSetting.Write(count + 1);
    }
    m_host->UpdateAllViews(kHintChartSetChanged, -1);
}

bool StrategyCombo::OnCmdMsg(int id) {
    const int slot = id - ID_SAVE_STRATEGY_FIRST;
    if (!m_host || slot < 0 || slot >= kMaxSlots) {
        return false;
    }
    const std::string name = foundation::StrategySlotSetting(slot).Read();
    if (name.empty()) {
        return false;
    }
    // The default follows the strategy if the dialog changes its index.
    const bool wasDefault = foundation::kDefaultStrategySetting.Read() == slot;
    StrategyHost::Choice choice{name, slot, wasDefault};
    if (RunDialog(choice)) {
        if (wasDefault) {
            foundation::kDefaultStrategySetting.Write(choice.index);
        }
        foundation::StrategySlotSetting(choice.index).Write(choice.name);
        m_host->SaveActiveChartStrategy(choice.name);
    }
    // This runs even when the dialog was cancelled.
    m_host->UpdateAllViews(kHintChartSetChanged, -1);
    return true;
}
