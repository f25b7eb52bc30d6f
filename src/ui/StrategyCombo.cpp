#include "ui/StrategyCombo.h"

#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <memory>

#include "foundation/Setting.h"
#include "platform/StrFormat.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WindowText.h"
#include "ui/PresetNames.h"

namespace {

constexpr char kNewStrategyName[] = "New Strategy Name";
constexpr char kNewStrategyCaption[] = "Save New Strategy";

// No strategies, no default slot, a free slot.
const foundation::Setting<std::int32_t> kCount{"AP_STRATEGY_COUNT", 0};
const foundation::Setting<std::int32_t> kDefaultSlot{"AP_STRATEGY_DEFAULT", -1};

int ReadSlotCount() {
    return std::clamp(kCount.Read(), 0, StrategyCombo::kMaxSlots);
}

foundation::Setting<std::string> StrategySlot(int slot) {
    return {plat::StrFormat("AP_STRATEGY_%d", slot), std::string()};
}

}  // namespace

StrategyCombo::StrategyCombo(QWidget* parent) : ComboBoxControl(false, false, parent) {}

void StrategyCombo::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        OnRButtonDown(event->position().toPoint());
        return;
    }
    ComboBoxControl::mousePressEvent(event);
}

void StrategyCombo::OnRButtonDown(QPoint point) {
    const std::unique_ptr<QMenu> menus = plat::Resources::LoadMenu(kContextMenus);
    QMenu* menu = menus ? plat::GetSubMenu(*menus, kStrategyMenu) : nullptr;
    if (!menu) {
        return;
    }
    const int count = ReadSlotCount();
    for (int slot = 0; slot < count; ++slot) {
        const std::string name = StrategySlot(slot).Read();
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
    while (slot < count && !StrategySlot(slot).Read().empty()) {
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
        kDefaultSlot.Write(slot);
    }
    StrategySlot(slot).Write(choice.name);
    m_host->SaveActiveChartStrategy(choice.name);
    if (slot == count) {
        kCount.Write(count + 1);
    }
    m_host->UpdateAllViews(StrategyHost::kStrategiesChanged, -1);
}

bool StrategyCombo::OnCmdMsg(int id) {
    const int slot = id - ID_SAVE_STRATEGY_FIRST;
    if (!m_host || slot < 0 || slot >= kMaxSlots) {
        return false;
    }
    const std::string name = StrategySlot(slot).Read();
    if (name.empty()) {
        return false;
    }
    const bool wasDefault = kDefaultSlot.Read() == slot;
    StrategyHost::Choice choice{name, slot, wasDefault};
    if (RunDialog(choice)) {
        if (wasDefault) {
            kDefaultSlot.Write(choice.index);
        }
        StrategySlot(choice.index).Write(choice.name);
        m_host->SaveActiveChartStrategy(choice.name);
    }
    m_host->UpdateAllViews(StrategyHost::kStrategiesChanged, -1);
    return true;
}
