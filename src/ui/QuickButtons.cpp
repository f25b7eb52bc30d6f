/*
 * Gives the OCO preset buttons and the Auto Pilot parameter buttons their right-click menus. A
 * right press is taken before QPushButton sees it, a popup from the program's context menus is
 * shown, and the chosen command runs here. Preset buttons read and write their family's slots
 * through OcoPresetKeys, and a refused name reopens the setup dialog. The calculation button hands
 * its kind to a callback.
 */
#include "ui/QuickButtons.h"

#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "foundation/UpdateHints.h"
#include "platform/gui/MenuTemplate.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WindowText.h"
#include "ui/OcoPresets.h"
#include "ui/PresetNames.h"

namespace {

constexpr char kOcoSettingsCaption[] = "OCO Settings";

int ReadSlotCount(const OcoPresetKeys& keys) {
    // Stored counts are clamped into 0..kMaxSlots: -3 reads as 0, and 5000 reads as kMaxSlots,
    // which is 1298.
    return std::clamp(keys.CountSetting().Read(), 0, QuickButtons::kMaxSlots);
}

// The context menu's popup, or nullptr when the program has none.
std::unique_ptr<QMenu> LoadSubMenu(int menuId, int position, QMenu*& subMenu) {
    // The returned owner holds the whole menu; subMenu points into it and is valid only while the
    // caller keeps that owner.
    std::unique_ptr<QMenu> menus = plat::Resources::LoadMenu(menuId);
    subMenu = menus ? plat::GetSubMenu(*menus, position) : nullptr;
    return menus;
}

// Runs the dialog until the user gives a name that can be stored, or cancels.
std::optional<OcoPresetHost::Result> RunSetup(OcoPresetHost& host, int family, int index,
                                              OcoPresetFields fields) {
    while (std::optional<OcoPresetHost::Result> result = host.RunOcoSetup(family, index, fields)) {
        if (CheckPresetName(result->preset.name, kOcoSettingsCaption)) {
            return result;
        }
        const OcoPreset& given = result->preset;
        // The refused entries are fed back, so the dialog reopens with what the user typed;
        // goodTillCancel goes back as 1 or 0.
        fields = OcoPresetFields{given.name, given.type, given.limitCount, given.stopCount,
                                 given.goodTillCancel ? 1 : 0};
    }
    // Reached when RunOcoSetup returns no result, which is the cancel case.
    return std::nullopt;
}

}  // namespace

QuickButtons::QuickButtons(QWidget* parent) : QPushButton(parent) {
    setCheckable(true);
}

void QuickButtons::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The right press is consumed here and not passed on, so it neither presses nor clicks the
        // button.
        OnRButtonDown(event->position().toPoint());
        return;
    }
    QPushButton::mousePressEvent(event);
}

void QuickButtons::OnRButtonDown(QPoint point) {
    QMenu* menu = nullptr;
    const std::unique_ptr<QMenu> menus = LoadSubMenu(kContextMenus, kOcoMenu, menu);
    if (!menu) {
        return;
    }
    const OcoPresetKeys keys = OcoPresetKeysOf(m_family);
    const int count = ReadSlotCount(keys);
    for (int slot = 0; slot < count; ++slot) {
        const std::string text = keys.SlotSetting(slot).Read();
        // An empty slot below the count gets no menu entry.
        if (!text.empty()) {
            // Each goes on top, so the highest slot ends up first.
            plat::InsertMenuItem(*menu, 0, ID_EDIT_OCO_FIRST + slot,
                                 "Edit:  " + plat::EscapeMnemonics(ParseOcoPreset(text).name));
        }
    }
    // A zero command means nothing was chosen. Any other command goes to OnCmdMsg, which
    // range-checks it.
    const int command = plat::TrackPopupMenu(*menu, mapToGlobal(point));
    if (command == ID_ADD_OCO_SETTINGS) {
        OnAddOcoSettings();
    } else if (command != 0) {
        OnCmdMsg(command);
    }
}

void QuickButtons::OnAddOcoSettings() {
    if (!m_host) {
        return;
    }
    const OcoPresetKeys keys = OcoPresetKeysOf(m_family);
    const int count = ReadSlotCount(keys);
    int slot = 0;
    // Takes the first empty slot below the count, or ends at count, which is a new slot. For
    // example, count 3 with slot 1 empty gives slot 1 and the count stays 3. If slots 0 to 2 are
    // all filled, it gives slot 3 and the count becomes 4.
    while (slot < count && !keys.SlotSetting(slot).Read().empty()) {
        ++slot;
    }
    // When all kMaxSlots slots are filled, there is no room for another.
    if (slot == kMaxSlots) {
        return;
    }
    const std::optional<OcoPresetHost::Result> result = RunSetup(*m_host, m_family, -1, {});
    if (!result) {
        return;
    }
    if (result->isDefault) {
        keys.DefaultSetting().Write(slot);
    }
    keys.SlotSetting(slot).Write(FormatOcoPreset(result->preset));
    if (slot == count) {
        keys.CountSetting().Write(count + 1);
    }
    m_host->UpdateAllViews(kHintOcoPresetsChanged);
}

bool QuickButtons::OnCmdMsg(int id) {
    const int slot = id - ID_EDIT_OCO_FIRST;
    if (!m_host || slot < 0 || slot >= kMaxSlots) {
        return false;
    }
    const OcoPresetKeys keys = OcoPresetKeysOf(m_family);
    const std::string text = keys.SlotSetting(slot).Read();
    if (text.empty()) {
        return false;
    }
    // Read before the dialog because the result may name another slot; the default then follows
    // the preset to result->index.
    const bool wasDefault = keys.DefaultSetting().Read() == slot;
    const std::optional<OcoPresetHost::Result> result =
        RunSetup(*m_host, m_family, slot, ParseOcoPreset(text));
    if (result) {
        if (wasDefault || result->isDefault) {
            keys.DefaultSetting().Write(result->index);
        }
        keys.SlotSetting(result->index).Write(FormatOcoPreset(result->preset));
    }
    m_host->UpdateAllViews(kHintOcoPresetsChanged);
    return true;
}

QCalcBtn::QCalcBtn(QWidget* parent) : QPushButton(parent) {}

void QCalcBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        OnRButtonDown(event->position().toPoint());
        return;
    }
    QPushButton::mousePressEvent(event);
}

void QCalcBtn::OnRButtonDown(QPoint point) {
    QMenu* menu = nullptr;
    const std::unique_ptr<QMenu> menus = LoadSubMenu(kContextMenus, kQCalcMenu, menu);
    // Any command other than the range settings is ignored.
    if (menu && plat::TrackPopupMenu(*menu, mapToGlobal(point)) == ID_RANGE_SETTINGS) {
        OnRangeSettings();
    }
}

void QCalcBtn::OnRangeSettings() {
    if (m_rangeSettings) {
        m_rangeSettings(m_kind);
    }
}
