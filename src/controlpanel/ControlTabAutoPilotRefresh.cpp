// The Auto Pilot page's refresh: the system boxes from the chart's
// indicators, every control from the strategy, and the enable rules.
#include "autopilot/Auto_Pilot_System.h"
#include "chart/CChart.h"
#include "controlpanel/ControlTabAutoPilot.h"
#include "controlpanel/SystemChoices.h"
#include "marketdata/DrawnData.h"
#include "platform/Services.h"
#include "platform/StrFormat.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/DateTimePickerControl.h"
#include "platform/gui/UpDownControl.h"
#include "ui/QuickButtons.h"

namespace {

using autopilot::Auto_Pilot_Strategy;

constexpr char kWarningCaption[] = "Indicator not on";
constexpr char kSystemWarning[] =
    "Warning! The System you have selected is not able to work with out the related indicator.";
constexpr char kConditionWarning[] =
    "Warning! The System you have selected is not able to work with out the related conditional indicator.";

// One up-down control and the lower and upper bound it is given.
struct SpinRange {
    int id;
    int lower;
    int upper;
};
// Set again on every refresh, before any text is written to the spins' edits; only the two
// conditional-bars spins go down to 0, and the rest start at 1.
constexpr SpinRange kSpinRanges[] = {
    {IDC_AP_STOP_AMOUNT_SPIN, 1, 500},       {IDC_AP_LIMIT_AMOUNT_SPIN, 1, 500},
    {IDC_AP_ENTRY_OFFSET_SPIN, 1, 300},      {IDC_AP_WITHIN_AFTER_SPIN, 0, 100},
    {IDC_AP_WITHIN_BEFORE_SPIN, 0, 100},     {IDC_AP_THRUST_POINTS_SPIN, 1, 500},
    {IDC_AP_THRUST_BARS_SPIN, 1, 100},       {IDC_AP_GAP_SPIN, 1, 100},
    {IDC_AP_BARS_BEFORE_CLOSE_SPIN, 1, 100}, {IDC_AP_PROFIT_POINTS_SPIN, 1, 500},
    {IDC_AP_PROFIT_BARS_SPIN, 1, 100},
};

// Turns a stored date into the pickers' SYSTEMTIME; a date that fails to convert falls back to the
// fixed date below.
SYSTEMTIME TimeOf(const plat::OleDate& date) {
    SYSTEMTIME time{};
    if (!date.GetAsSystemTime(time)) {
        plat::OleDate(2009, 1, 1).GetAsSystemTime(time);
    }
    return time;
}

}  // namespace

// Does nothing while there is no active chart. The order matters: the boxes are filled before a
// first system is chosen from them, and that choice is made before the boxes select the strategy's
// systems and the Q-Calc buttons take their kinds.
void ControlTabAP::UpdateFromAutoPilot(bool warn) {
    Active active;
    if (!FindActive(active)) {
        return;
    }
    // Held across the writes below; RunQuickSearch, OnQCalcAll and BestFitAll do nothing while it
    // is set.
    m_updating = true;
    FillSystemCombos(active);
    for (const SpinRange& range : kSpinRanges) {
        UpDown(range.id).SetRange(range.lower, range.upper);
    }
    ChooseFirstSystem(active);
    SelectSystem(IDC_AP_SYSTEM, active, false, warn);
    SelectSystem(IDC_AP_COND_SYSTEM, active, true, warn);
    const Auto_Pilot_Strategy& strategy = active.engine->Strategy();
    if (QCalcBtn* button = QCalcButton(IDC_AP_QCALC_SYSTEM)) {
        button->SetKind(strategy.system);
    }
    if (QCalcBtn* button = QCalcButton(IDC_AP_QCALC_COND_SYSTEM)) {
        button->SetKind(strategy.conditionSystem);
    }
    WriteControls(strategy, *active.chart);
    // The enable rules read the same strategy the values were written from; for an auto-traded
    // series, every control in the template ends up disabled.
    ApplyEnableRules(strategy, active.series->IsAutoTraded());
    FillStrategyCombo();
    m_updating = false;
    // Called after the flag is cleared, so every refresh ends by marking the results stale and
    // asking for one refresh of them.
    StrategyChanged(*active.engine);
}

// Refills both system boxes with the same entries in the chart's order and rebuilds m_instances,
// so the recorded places belong to the chart of this refresh.
void ControlTabAP::FillSystemCombos(Active& active) {
    plat::ComboBoxControl& systems = Combo(IDC_AP_SYSTEM);
    plat::ComboBoxControl& conditions = Combo(IDC_AP_COND_SYSTEM);
    systems.ResetContent();
    conditions.ResetContent();
    // Cleared first, so places from a previous chart are never matched against this chart's
    // entries.
    for (auto& places : m_instances) {
        places.clear();
    }
    for (const SystemChoice& choice : SystemChoicesOf(*active.chart, *active.series)) {
        // Inserted at the end: the boxes keep the chart's order.
        for (plat::ComboBoxControl* combo : {&systems, &conditions}) {
            const int index = combo->InsertString(combo->GetCount(), choice.text);
            combo->SetItemData(index, static_cast<std::uintptr_t>(choice.system));
        }
        // For example, two instances of the pane system kFirstPaneSystem + 2 append two places to
        // m_instances[2], in the order the chart offers them.
        if (IsPaneSystem(choice.system)) {
            m_instances[static_cast<std::size_t>(choice.system - kFirstPaneSystem)].emplace_back(choice.pane,
                                                                                                 choice.slot);
        }
    }
}

void ControlTabAP::ChooseFirstSystem(Active& active) {
    // An auto-traded series keeps its systems as they are, even kNoSystem.
    if (active.series->IsAutoTraded()) {
        return;
    }
    // A strategy without a system takes the first the chart offers, as the
    // box shows it; so does the conditional system, which then has a place
    // even while the condition is off.
    Auto_Pilot_Strategy& strategy = active.engine->Strategy();
    for (const auto& [comboId, system] : {std::pair{IDC_AP_SYSTEM, &strategy.system},
                                          std::pair{IDC_AP_COND_SYSTEM, &strategy.conditionSystem}}) {
        plat::ComboBoxControl& combo = Combo(comboId);
        // Only an unset system is filled, and only from a non-empty box; with an empty box it
        // stays kNoSystem, which SelectSystem then reports.
        if (*system == autopilot::kNoSystem && combo.GetCount() > 0) {
            *system = static_cast<int>(combo.GetItemData(0));
        }
    }
}

// Selects the box entry of the strategy's system and applies its place; returns false, with the
// selection cleared, when no entry has that system.
bool ControlTabAP::SelectSystem(int comboId, Active& active, bool conditional, bool warn) {
    plat::ComboBoxControl& combo = Combo(comboId);
    const Auto_Pilot_Strategy& strategy = active.engine->Strategy();
    const autopilot::IndicatorPlaces& places = active.engine->Places();
    const int system = conditional ? strategy.conditionSystem : strategy.system;
    const std::pair<int, int> recorded = conditional ? std::pair{places.conditionPane, places.conditionSlot}
                                                     : std::pair{places.systemPane, places.systemSlot};
    int found = -1;
    for (int entry = 0; entry < combo.GetCount(); ++entry) {
        if (static_cast<int>(combo.GetItemData(entry)) != system) {
            continue;
        }
        // The first entry with the system is kept as the fallback when no instance matches the
        // recorded place.
        if (found < 0) {
            found = entry;
        }
        // The instance the strategy trades stays chosen while it is there.
        if (IsPaneSystem(system)) {
            const auto& list = m_instances[static_cast<std::size_t>(system - kFirstPaneSystem)];
            const auto k = static_cast<std::size_t>(InstanceOfChoiceText(combo.GetLBText(entry)));
            // The instance number is read from the entry's text, so it is checked against the
            // list, and a match ends the search. Example: with instances at (1,0) and (2,0) and
            // (2,0) recorded, the second entry is selected, not the first.
            if (k < list.size() && list[k] == recorded) {
                found = entry;
                break;
            }
        }
    }
    // found is -1 when nothing matched, which clears the selection.
    combo.SetCurSel(found);
    if (found >= 0) {
        // An auto-traded series never moves to another instance.
        ApplyPlace(comboId, found, active, conditional, !active.series->IsAutoTraded());
        return true;
    }
    // The chart cannot serve the system: said when asked, or when none is
    // chosen and none can be; the strategy is left for the user to change.
    const bool none = system == autopilot::kNoSystem;
    // With no system, the message shows only when the box is empty, whatever warn says; with a
    // system the chart lacks, it shows only when warn is set.
    if (none ? combo.GetCount() == 0 : warn) {
        plat::Services::GetPrompter().MessageBox(conditional ? kConditionWarning : kSystemWarning,
                                                 kWarningCaption, MB_OK);
    }
    return false;
}

// Works out where the entry's indicator sits: for a pane system, its instance from m_instances;
// for an overlay system, the fixed overlay slot on the price pane. Any other system, or an
// instance number past the list, leaves the places as they are.
void ControlTabAP::ApplyPlace(int comboId, int entry, Active& active, bool conditional, bool store) {
    plat::ComboBoxControl& combo = Combo(comboId);
    const int system = static_cast<int>(combo.GetItemData(entry));
    std::pair<int, int> place;
    if (IsPaneSystem(system)) {
        const auto& list = m_instances[static_cast<std::size_t>(system - kFirstPaneSystem)];
        const auto k = static_cast<std::size_t>(InstanceOfChoiceText(combo.GetLBText(entry)));
        if (k >= list.size()) {
            return;
        }
        place = list[k];
    } else if (IsOverlaySystem(system)) {
        place = {CChart::kPricePane, CChart::kOverlaySlot};
    } else {
        return;
    }
    autopilot::IndicatorPlaces& places = active.engine->Places();
    int& pane = conditional ? places.conditionPane : places.systemPane;
    int& slot = conditional ? places.conditionSlot : places.systemSlot;
    // Only a real change is stored and invalidates the results, so reselecting the same instance
    // keeps them; without store, nothing is written.
    if (store && std::pair{pane, slot} != place) {
        pane = place.first;
        slot = place.second;
        active.engine->InvalidateResults(false);
    }
}

// Writes every value control from the strategy, radio pairs as one flag and its negation. Text
// goes through ShowText so it is not taken back as typed input, and enabling is left to
// ApplyEnableRules.
void ControlTabAP::WriteControls(const Auto_Pilot_Strategy& s, const CChart& chart) {
    const auto check = [this](int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); };
    check(IDC_AP_MARKET_ENTRY, s.marketOnSignal);
    check(IDC_AP_STOP_ENTRY, !s.marketOnSignal);
    ShowText(IDC_AP_ENTRY_OFFSET, std::to_string(s.entryOffset));
    check(IDC_AP_USE_STOP, s.stop);
    check(IDC_AP_USE_LIMIT, s.limit);
    check(IDC_AP_STOP_PIPS, s.stopStyle == autopilot::kStopPips);
    check(IDC_AP_STOP_BARS, s.stopStyle == autopilot::kStopBars);
    check(IDC_AP_STOP_MONEY, s.stopStyle == autopilot::kStopMoney);
    check(IDC_AP_ATR_TRAILING, s.trailingKind == autopilot::kAtrTrailing);
    check(IDC_AP_TRV_TRAILING, s.trailingKind == autopilot::kTrvTrailing);
    check(IDC_AP_PSAR_TRAILING, s.trailingKind == autopilot::kPsarTrailing);
    check(IDC_AP_CONTINUOUS_TRAILING, s.trailingKind == autopilot::kContinuousTrailing);
    check(IDC_AP_NO_TRAILING, s.trailingKind == autopilot::kNoTrailing);
    check(IDC_AP_BREAK_EVEN, s.breakEven);
    ShowText(IDC_AP_STOP_AMOUNT, StopAmountText(s, chart));
    ShowText(IDC_AP_LIMIT_AMOUNT, LimitAmountText(s, chart));
    Item<plat::DateTimePickerControl>(IDC_AP_START_TIME).SetTime(TimeOf(s.startTime));
    Item<plat::DateTimePickerControl>(IDC_AP_END_TIME).SetTime(TimeOf(s.endTime));
    // kDayBoxes[i] shows weekdays[i], starting from Sunday.
    for (std::size_t day = 0; day < std::size(kDayBoxes); ++day) {
        check(kDayBoxes[day], s.weekdays[day]);
    }
    check(IDC_AP_USE_TIME, s.useTime);
    check(IDC_AP_EXIT_ON_SIGNALS, !s.remainIn);
    check(IDC_AP_QUANTITY_RADIO, !s.percentSizing);
    check(IDC_AP_PERCENT_RADIO, s.percentSizing);
    ShowText(IDC_AP_QUANTITY, std::to_string(s.quantity));
    ShowText(IDC_AP_PERCENT_MAX, std::to_string(s.percentMax));
    // A sides value outside 0..2 shows as the nearest end of the list.
    Combo(IDC_AP_SIDES).SetCurSel(std::clamp(s.sides, 0, 2));
    check(IDC_AP_EXIT_BEFORE_CLOSE, s.exitBeforeClose);
    ShowText(IDC_AP_BARS_BEFORE_CLOSE, std::to_string(s.barsBeforeClose));
    check(IDC_AP_BAR_FILTER, s.barStopFilter);
    check(IDC_AP_TRV_EXIT, s.trvExit);
    check(IDC_AP_USE_COND, s.useCondition);
    ShowText(IDC_AP_WITHIN_AFTER, std::to_string(s.conditionBarsAfter));
    ShowText(IDC_AP_WITHIN_BEFORE, std::to_string(s.conditionBarsBefore));
    check(IDC_AP_LIMIT_PIPS, s.limitInPips);
    check(IDC_AP_LIMIT_MONEY, !s.limitInPips);
    check(IDC_AP_USE_THRUST, s.thrustFilter);
    ShowText(IDC_AP_THRUST_POINTS, std::to_string(s.thrustPoints));
    ShowText(IDC_AP_THRUST_BARS, std::to_string(s.thrustBars));
    check(IDC_AP_USE_GAP, s.gapRule);
    ShowText(IDC_AP_GAP, std::to_string(s.gapPoints));
    check(IDC_AP_USE_PROFIT, s.profitFilter);
    ShowText(IDC_AP_PROFIT_POINTS, std::to_string(s.profitPoints));
    ShowText(IDC_AP_PROFIT_BARS, std::to_string(s.profitBars));
}

// First enables every control that has an id, or disables it while the series is traded live, then
// narrows that by the strategy's switches.
void ControlTabAP::ApplyEnableRules(const Auto_Pilot_Strategy& s, bool autoTraded) {
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (const int id : ids) {
            EnableWindow(id, on);
        }
    };
    const auto show = [this](std::initializer_list<int> ids, bool on) {
        for (const int id : ids) {
            ShowWindow(id, on ? SW_SHOW : SW_HIDE);
        }
    };
    // Every control with an id: none while the series is traded live.
    for (const plat::DialogItem& item : kAutoPilotTemplate.items) {
        // Items with a negative id are skipped.
        if (item.id >= 0) {
            EnableWindow(item.id, !autoTraded);
        }
    }
    // Hiding is decided before the auto-traded return, so the set of shown controls follows the
    // strategy either way.
    show({IDC_AP_PERCENT_MAX, IDC_AP_PERCENT_LABEL, IDC_AP_MAX_LABEL}, s.percentSizing);
    show({IDC_AP_TRV_EXIT}, s.system == 1);
    if (autoTraded) {
        // Live trading leaves every control disabled; the rules below would re-enable some of
        // them.
        return;
    }
    enable({IDC_AP_COND_SYSTEM, IDC_AP_WITHIN_AFTER, IDC_AP_WITHIN_BEFORE, IDC_AP_WITHIN_LABEL,
            IDC_AP_BARS_LABEL, IDC_AP_AND_LABEL, IDC_AP_WITHIN_AFTER_SPIN, IDC_AP_WITHIN_BEFORE_SPIN,
            IDC_AP_QCALC_COND_BARS, IDC_AP_QCALC_COND_SYSTEM},
           s.useCondition);
    enable({IDC_AP_BAR_FILTER}, s.stopStyle == autopilot::kStopBars);
    // With the stop off, all its styles, trailing choices, break-even, the amount and its Q-Calc
    // button are disabled; with the stop on but no trailing, only break-even is.
    if (!s.stop) {
        enable({IDC_AP_STOP_PIPS, IDC_AP_STOP_BARS, IDC_AP_STOP_MONEY, IDC_AP_PSAR_TRAILING,
                IDC_AP_TRV_TRAILING, IDC_AP_ATR_TRAILING, IDC_AP_CONTINUOUS_TRAILING, IDC_AP_NO_TRAILING,
                IDC_AP_BREAK_EVEN, IDC_AP_STOP_AMOUNT, IDC_AP_QCALC_STOP},
               false);
    } else if (s.trailingKind == autopilot::kNoTrailing) {
        enable({IDC_AP_BREAK_EVEN}, false);
    }
    enable({IDC_AP_LIMIT_AMOUNT, IDC_AP_LIMIT_AMOUNT_SPIN, IDC_AP_LIMIT_PIPS, IDC_AP_LIMIT_MONEY,
            IDC_AP_QCALC_LIMIT},
           s.limit);
    if (!s.useTime) {
        enable({IDC_AP_START_TIME, IDC_AP_END_TIME}, false);
        for (const int id : kDayBoxes) {
            EnableWindow(id, false);
        }
    }
    // Market entry has no offset or gap; with stop entry, only the gap's edit, spin and button
    // follow the gap box.
    if (s.marketOnSignal) {
        enable({IDC_AP_ENTRY_OFFSET, IDC_AP_ENTRY_OFFSET_LABEL, IDC_AP_ENTRY_OFFSET_SPIN, IDC_AP_USE_GAP,
                IDC_AP_GAP_WITHIN_LABEL, IDC_AP_GAP_UNIT_LABEL, IDC_AP_GAP, IDC_AP_GAP_SPIN,
                IDC_AP_QCALC_ENTRY_OFFSET, IDC_AP_QCALC_GAP},
               false);
    } else if (!s.gapRule) {
        enable({IDC_AP_GAP, IDC_AP_GAP_SPIN, IDC_AP_QCALC_GAP}, false);
    }
    // Exiting on signals is offered only while a stop or a limit is on.
    if (!s.limit && !s.stop) {
        enable({IDC_AP_EXIT_ON_SIGNALS}, false);
    }
    if (!s.thrustFilter) {
        enable({IDC_AP_THRUST_POINTS, IDC_AP_THRUST_BARS, IDC_AP_QCALC_THRUST}, false);
    }
    if (!s.profitFilter) {
        enable({IDC_AP_PROFIT_POINTS, IDC_AP_PROFIT_BARS, IDC_AP_QCALC_PROFIT}, false);
    }
    if (!s.exitBeforeClose) {
        enable({IDC_AP_QCALC_EXIT_BEFORE_CLOSE}, false);
    }
}
