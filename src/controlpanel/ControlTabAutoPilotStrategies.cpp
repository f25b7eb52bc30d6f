// The named strategies on the Auto Pilot page: the list, loading one, Add
// and Save through the strategy-name dialog.
#include <algorithm>
#include <map>

#include "autopilot/Auto_Pilot_System.h"
#include "autopilot/Description.h"
#include "autopilot/Statistics.h"
#include "chart/CChart.h"
#include "controlpanel/ControlTabAutoPilot.h"
#include "controlpanel/StrategyNameDialog.h"
#include "foundation/StrategySettings.h"
#include "platform/Services.h"
#include "platform/gui/ComboBoxControl.h"
#include "ui/StrategyCombo.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

// Name given to slot 0 when FillStrategyCombo finds no slot counted.
constexpr char kFirstStrategyName[] = "Strategy 1";
// Name the Add dialog opens with; the user is expected to replace it.
constexpr char kNewStrategyName[] = "New Strategy Name";

// A count the program did not write (beyond the slots the strategy box's
// menu can name) is read as that many.
int SlotCount() {
    // A negative stored count reads as 0, so a stored -3 makes FillStrategyCombo seed the first
    // slot.
    return std::clamp(foundation::kStrategyCountSetting.Read(), 0, StrategyCombo::kMaxSlots);
}

void ReportNotSaved(const std::string& name) {
    plat::Services::GetPrompter().MessageBox("The strategy \"" + name + "\" could not be saved.",
                                             "Save New Strategy", MB_OK | MB_ICONEXCLAMATION);
}

// Saves the engine's strategy under the name into the slot, the default
// slot too when asked, and names the engine's strategy so; false, reported,
// when the strategy could not be saved.
bool StoreStrategy(autopilot::Auto_Pilot_System& engine, int slot, const std::string& name, bool isDefault) {
    // The engine save runs first, so a failed save leaves the default, the slot's name and the
    // engine's name as they were.
    if (!engine.SaveStrategy(name)) {
        ReportNotSaved(name);
        return false;
    }
    if (isDefault) {
        foundation::kDefaultStrategySetting.Write(slot);
    }
    foundation::StrategySlotSetting(slot).Write(name);
    engine.SetStrategyName(name);
    return true;
}

}  // namespace

// Rebuilds the strategy box from the slot settings. When no slot is counted yet, slot 0 is seeded
// as "Strategy 1" and made the default. If a chart is active, the engine's current strategy is
// saved under that name. The box ends with an entry selected when it has any, and that entry's
// strategy is loaded.
void ControlTabAP::FillStrategyCombo() {
    plat::ComboBoxControl& combo = Combo(IDC_AP_STRATEGY);
    combo.ResetContent();
    int count = SlotCount();
    int defaultSlot = foundation::kDefaultStrategySetting.Read();
    Active active;
    const bool hasChart = FindActive(active);
    // Both settings are written before the engine save, so the box gets its one entry even when
    // there is no chart or the save fails.
    if (count == 0) {
        foundation::kDefaultStrategySetting.Write(0);
        foundation::StrategySlotSetting(0).Write(kFirstStrategyName);
        foundation::kStrategyCountSetting.Write(1);
        if (hasChart && !active.engine->SaveStrategy(kFirstStrategyName)) {
            ReportNotSaved(kFirstStrategyName);
        }
        count = 1;
        defaultSlot = 0;
    }
    // Slots with an empty name are skipped. The map keeps the rest in ascending slot order for the
    // second pass below.
    std::map<int, std::string> names;
    for (int slot = 0; slot < count; ++slot) {
        std::string name = foundation::StrategySlotSetting(slot).Read();
        if (!name.empty()) {
            names.emplace(slot, std::move(name));
        }
    }
    // Each entry's item data is its slot number, not its list position. OnSelchangeStrategy and
    // OnSaveStrategy read the slot back from it whatever order the entries have.
    const auto add = [&combo](int slot, const std::string& name) {
        const int index = combo.AddString(name);
        combo.SetItemData(index, static_cast<std::uintptr_t>(slot));
    };
    // The default strategy goes first, so index 0 is the default whenever its slot has a name. The
    // loop below then adds every other slot in ascending order.
    const auto defaultName = names.find(defaultSlot);
    if (defaultName != names.end()) {
        add(defaultName->first, defaultName->second);
    }
    for (const auto& [slot, name] : names) {
        if (slot != defaultSlot) {
            add(slot, name);
        }
    }
    int selected = 0;
    if (hasChart) {
        const int found = combo.FindStringExact(-1, active.engine->GetStrategyName());
        // The entry matching the engine's strategy name is selected; an unnamed engine or no match
        // falls back to index 0. For example, with slots {0:"A", 1:"B", 2:"C"}, default 2 and the
        // engine on "A", the box is C, A, B and index 1 is selected.
        selected = found >= 0 && !active.engine->GetStrategyName().empty() ? found : 0;
    }
    combo.SetCurSel(combo.GetCount() > 0 ? selected : -1);
    // Called directly so the selected strategy is loaded into the engine even when the selection
    // did not change.
    OnSelchangeStrategy();
}

void ControlTabAP::OnSelchangeStrategy() {
    plat::ComboBoxControl& combo = Combo(IDC_AP_STRATEGY);
    const int entry = combo.GetCurSel();
    const int slot = entry >= 0 ? static_cast<int>(combo.GetItemData(entry)) : -1;
    // While m_updating is set, selection changes come from the page itself and load nothing.
    if (slot < 0 || m_updating) {
        return;
    }
    const std::string name = foundation::StrategySlotSetting(slot).Read();
    Active active;
    if (name.empty() || !FindActive(active)) {
        return;
    }
    // On a failed load the engine keeps its previous name and the page is not refreshed.
    if (!active.engine->LoadStrategy(name)) {
        return;
    }
    active.engine->SetStrategyName(name);
    UpdateFromAutoPilot(true);
}

// Fills the strategy-name dialog and runs it modally. Only on OK are name and isDefault written
// back; on cancel both keep the caller's values. A slot of -1 is what OnAddStrategy passes for a
// strategy that has no slot yet.
bool ControlTabAP::RunNameDialog(std::string& name, int slot, bool& isDefault,
                                 const std::string& description) {
    Auto_Pilot_Strategies dialog(this);
    dialog.name = name;
    dialog.slot = slot;
    dialog.isDefault = isDefault;
    dialog.description = description;
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    name = dialog.name;
    isDefault = dialog.isDefault;
    return true;
}

namespace {

// The description with the indicators' parameters; the engine learns its
// chart from a back-test, which runs only when the results are stale.
std::string DescriptionOf(autopilot::Auto_Pilot_System& engine, const CChart& chart) {
    engine.GetStatistic(chart.GetChartId(), autopilot::kAverageBarRange);
    return autopilot::Describe(engine, true);
}

}  // namespace

void ControlTabAP::OnAddStrategy() {
    Active active;
    if (!FindActive(active)) {
        return;
    }
    std::string name = kNewStrategyName;
    bool isDefault = false;
    if (!RunNameDialog(name, -1, isDefault, DescriptionOf(*active.engine, *active.chart))) {
        return;
    }
    // The first empty slot below the count is reused. For example, with count 3 and slots 0 and 2
    // named, slot 1 is taken. When all are named, slot equals count and a new slot is appended.
    const int count = SlotCount();
    int slot = 0;
    while (slot < count && !foundation::StrategySlotSetting(slot).Read().empty()) {
        ++slot;
    }
    // This is only reached when the count already stands at kMaxSlots and every slot is named.
    if (slot >= StrategyCombo::kMaxSlots) {
        plat::Services::GetPrompter().MessageBox("Every strategy slot is taken: remove a strategy first.",
                                                 "Save New Strategy", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!StoreStrategy(*active.engine, slot, name, isDefault)) {
        return;
    }
    // The count grows only when a slot past the old range was used, and only after the save
    // succeeded.
    if (slot == count) {
        foundation::kStrategyCountSetting.Write(count + 1);
    }
    FillStrategyCombo();
}

void ControlTabAP::OnSaveStrategy() {
    Active active;
    if (!FindActive(active)) {
        return;
    }
    plat::ComboBoxControl& combo = Combo(IDC_AP_STRATEGY);
    const int entry = combo.GetCurSel();
    const int selected = entry >= 0 ? static_cast<int>(combo.GetItemData(entry)) : -1;
    // With nothing selected the strategy is saved into slot 0.
    const int slot = std::max(selected, 0);
    std::string name = foundation::StrategySlotSetting(slot).Read();
    // A selected entry whose slot has lost its name stops here. With no selection, an empty slot 0
    // still opens the dialog with an empty name.
    if (name.empty() && selected >= 0) {
        return;
    }
    // The dialog's default box starts checked only when this slot is already the default.
    bool isDefault = foundation::kDefaultStrategySetting.Read() == slot;
    if (!RunNameDialog(name, slot, isDefault, DescriptionOf(*active.engine, *active.chart))) {
        return;
    }
    // Turning the box off leaves the default where it was.
    if (!StoreStrategy(*active.engine, slot, name, isDefault)) {
        return;
    }
    FillStrategyCombo();
}

// Runs the name dialog for a caller-owned Choice, whose index goes in as the slot. With no active
// chart the description is empty.
bool ControlTabAP::RunStrategyDialog(Choice& choice) {
    Active active;
    const std::string description = FindActive(active) ? DescriptionOf(*active.engine, *active.chart) : "";
    return RunNameDialog(choice.name, choice.index, choice.isDefault, description);
}

// Saves and names the engine's strategy without touching any slot setting or the strategy box.
void ControlTabAP::SaveActiveChartStrategy(const std::string& name) {
    Active active;
    if (!FindActive(active)) {
        return;
    }
    if (!active.engine->SaveStrategy(name)) {
        ReportNotSaved(name);
        return;
    }
    active.engine->SetStrategyName(name);
}

// Forwards the hint to the active document's views, narrowed to int; with no document nothing
// happens.
void ControlTabAP::UpdateAllViews(long hint, int chartId) {
    if (KOVDoc* document = m_session.ActiveDocument()) {
        document->UpdateAllViews(static_cast<int>(hint), chartId);
    }
}
