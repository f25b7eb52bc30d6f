#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controlpanel/ControlTabAutoPilotIds.h"
#include "panelpage/ControlPage.h"
#include "ui/StrategyHost.h"

class CChart;
class QCalcBtn;

namespace TRAPI {
class DrawnData;
}

namespace autopilot {
class Auto_Pilot_System;
struct Auto_Pilot_Strategy;
enum class QuickSearch;
}  // namespace autopilot

// The Auto Pilot page of the control panel: the editor of the strategy of the
// active chart's series. Each control writes its field at once, marks the
// series' back-test results stale and asks, once per burst of changes, for
// the results to be shown again (RWM_REFRESH_AP). Stop and limit amounts are
// kept in pips; the money styles only show and take them as money.
//
// Showing or refreshing the page chooses a system only for a strategy that
// has none (the first the chart offers): a system the chart cannot serve is
// reported and left for the user to change, and the recorded place of the
// system's indicator stays while it still names a matching indicator with
// arrows (an auto-traded series keeps its systems and places in any case).
class ControlTabAP : public ControlPage, public StrategyHost {
public:
    explicit ControlTabAP(Session& session, QWidget* parent = nullptr);
    ~ControlTabAP() override;

    void RunStep(const PanelStep& step) override;
    void BeforeShow() override;

    // Brings every control in line with the active chart's strategy; warn
    // reports a system the chart cannot serve also when one is chosen.
    void UpdateFromAutoPilot(bool warn);
    // Rebuilds the strategy list and selects the active chart's strategy.
    void FillStrategyCombo();

    // Whether a refresh of the results is waiting to run.
    bool RefreshPending() const { return m_refreshPending; }

    // --- StrategyHost (the strategy box's own menu).
    bool RunStrategyDialog(Choice& choice) override;
    void SaveActiveChartStrategy(const std::string& name) override;
    void UpdateAllViews(long hint, int chartId) override;

protected:
    bool OnInitDialog() override;

private:
    // The active chart with its series and engine.
    struct Active {
        std::shared_ptr<CChart> chart;
        std::shared_ptr<TRAPI::DrawnData> series;
        autopilot::Auto_Pilot_System* engine = nullptr;
    };
    bool FindActive(Active& active) const;
    autopilot::Auto_Pilot_Strategy* EditableStrategy(Active& active);
    // After a change of the strategy: results stale, one refresh per burst.
    void StrategyChanged(autopilot::Auto_Pilot_System& engine);
    void PostRefresh();
    LRESULT OnRefreshResults(WPARAM, LPARAM);
    void ShowAverageBar(Active& active);

    // Money of one pip of the chart's symbol; 1 where the back-end knows none.
    double MoneyPerPip(const CChart& chart) const;
    std::string StopAmountText(const autopilot::Auto_Pilot_Strategy& strategy, const CChart& chart) const;
    std::string LimitAmountText(const autopilot::Auto_Pilot_Strategy& strategy, const CChart& chart) const;
    // Writes a control's text as the program's, not read back as input.
    void ShowText(int id, const std::string& text);

    // Handlers of the controls.
    void OnIntEdit(plat::Notification& notification);
    void OnCheckBox(plat::Notification& notification);
    void OnRadio(plat::Notification& notification);
    // The stop and limit amounts: typed text is taken (and money turned
    // into pips) when the entry is finished; a text the program or the
    // up-down writes is taken at once.
    void OnAmountChanged(plat::Notification& notification);
    void OnAmountFinished(plat::Notification& notification);
    void TakeAmount(int id);
    void TakeStopAmount();
    void TakeLimitAmount();
    void OnSides();
    void OnTimeChanged(plat::Notification& notification);
    void OnSelchangeSystem();
    void OnSelchangeCondition();

    // The refresh's parts.
    void FillSystemCombos(Active& active);
    void ChooseFirstSystem(Active& active);
    bool SelectSystem(int comboId, Active& active, bool conditional, bool warn);
    void ApplyPlace(int comboId, int entry, Active& active, bool conditional, bool store);
    void WriteControls(const autopilot::Auto_Pilot_Strategy& strategy, const CChart& chart);
    void ApplyEnableRules(const autopilot::Auto_Pilot_Strategy& strategy, bool autoTraded);
    void ExitOnSignalsRule(autopilot::Auto_Pilot_Strategy& strategy);
    void SetUnitTexts();

    // Strategies.
    void OnSelchangeStrategy();
    void OnAddStrategy();
    void OnSaveStrategy();
    bool RunNameDialog(std::string& name, int slot, bool& isDefault, const std::string& description);

    // Q-Calc.
    bool AskLengthy(const char* text) const;
    void RunQuickSearch(autopilot::QuickSearch which, const char* question);
    void OnQCalcConditionalBars();
    void OnQCalcEntryOffset();
    void OnQCalcGap();
    void OnQCalcThrust();
    void OnQCalcStop();
    void OnQCalcLimit();
    void OnQCalcExitBeforeClose();
    void OnQCalcProfit();
    void OnQCalcAll();
    void OnBestFitSystem();
    void OnBestFitCondition();
    void BestFitAll(bool conditional);
    void PlayQCalcDone() const;
    QCalcBtn* QCalcButton(int id) const;
    void OnRangeSettings(int code);

    bool m_updating = false;
    bool m_runAll = false;
    bool m_refreshPending = false;
    bool m_cancelled = false;  // the last search was cancelled
    int m_typedAmount = 0;     // the amount edit typed into and not yet taken; 0 none
    // The places (pane, slot) of the instances of each pane-indicator system
    // 5 .. 22 on the chart of the last refresh, by instance number.
    std::array<std::vector<std::pair<int, int>>, 18> m_instances{};
};
