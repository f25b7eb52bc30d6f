#include "ui/StrategyCombo.h"

#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <memory>

#include "foundation/SettingsStore.h"
#include "platform/StrFormat.h"
#include "platform/gui/Resources.h"
#include "ui/PresetNames.h"

namespace {

constexpr char kCountKey[] = "AP_STRATEGY_COUNT";
constexpr char kDefaultKey[] = "AP_STRATEGY_DEFAULT";
constexpr char kNewStrategyName[] = "New Strategy Name";
constexpr char kCaption[] = "Save New Strategy";

int ReadInt(const char* key, int fallback) {
    int value = fallback;
    ReadSetting(key, &value, sizeof value, SettingType::Ints, 1);
    return value;
}

void WriteInt(const char* key, int value) {
    WriteSetting(key, &value, sizeof value, SettingType::Ints, 1);
}

int ReadSlotCount() {
    return std::clamp(ReadInt(kCountKey, 0), 0, StrategyCombo::kMaxSlots);
}

std::string SlotKey(int slot) {
    return plat::StrFormat("AP_STRATEGY_%d", slot);
}

std::string SlotName(int slot) {
    std::string name;
    ReadStringSetting(SlotKey(slot), name);
    return name;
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
        const std::string name = SlotName(slot);
        if (!name.empty()) {
            // Each goes on top, so the highest slot ends up first.
            plat::InsertMenuItem(*menu, 0, ID_SAVE_STRATEGY_FIRST + slot, "Save Strategy:  " + name);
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
        if (CheckPresetName(choice.name, kCaption)) {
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
    while (slot < count && !SlotName(slot).empty()) {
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
        WriteInt(kDefaultKey, slot);
    }
    WriteStringSetting(SlotKey(slot), choice.name);
    m_host->SaveActiveChartStrategy(choice.name);
    if (slot == count) {
        WriteInt(kCountKey, count + 1);
    }
    m_host->UpdateAllViews(StrategyHost::kStrategiesChanged, -1);
}

bool StrategyCombo::OnCmdMsg(int id) {
    const int slot = id - ID_SAVE_STRATEGY_FIRST;
    if (!m_host || slot < 0 || slot >= kMaxSlots) {
        return false;
    }
    const std::string name = SlotName(slot);
    if (name.empty()) {
        return false;
    }
    const bool wasDefault = ReadInt(kDefaultKey, -1) == slot;
    StrategyHost::Choice choice{name, slot, wasDefault};
    if (RunDialog(choice)) {
        if (wasDefault) {
            WriteInt(kDefaultKey, choice.index);
        }
        WriteStringSetting(SlotKey(choice.index), choice.name);
        m_host->SaveActiveChartStrategy(choice.name);
    }
    m_host->UpdateAllViews(StrategyHost::kStrategiesChanged, -1);
    return true;
}
