/*
 * Edits the strategy of the active chart's auto-pilot engine. Tables link edits, check boxes and
 * trailing radios to strategy fields, and the handlers look up the strategy through
 * EditableStrategy and write into it. Every change goes through StrategyChanged, which invalidates
 * the results and posts one kRefreshResults message per burst. OnRefreshResults then shows the
 * average bar range and asks the frame to refresh the auto pilot. Text the program writes goes
 * through ShowText, which raises m_updating so handlers do not read it back as input. Stop and
 * limit amounts are stored in pips, and the money style divides by MoneyPerPip.
 */
#include "controlpanel/ControlTabAutoPilot.h"

#include <QLineEdit>
#include <cmath>
#include <cstdlib>

#include "autopilot/Auto_Pilot_System.h"
#include "autopilot/Statistics.h"
#include "chart/CChart.h"
#include "controlpanel/PanelSettings.h"
#include "dialogs/QCalcRanges.h"
#include "marketdata/DrawnData.h"
#include "panelpage/TabKinds.h"
#include "platform/MessageBus.h"
#include "platform/StrFormat.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/DateTimePickerControl.h"
#include "trading/Conn.h"
#include "trading/QuickOrderRules.h"
#include "trading/TradingApi.h"
#include "ui/ComboControls.h"
#include "ui/QuickButtons.h"
#include "ui/StrategyCombo.h"
#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using autopilot::Auto_Pilot_Strategy;

// The page's own message: the results of a burst of changes are shown again.
constexpr UINT kRefreshResults = WM_APP + 0x0AB1;

// An edit holding a whole number of the strategy: its lowest value and
// whether a lower number typed is put right in the box.
struct IntEdit {
    // The control ID that OnIntEdit matches against the notification.
    int id;
    // The strategy field that receives the value read.
    std::int32_t Auto_Pilot_Strategy::*field;
    // A value below this is raised to it. INT32_MIN lets bars-before-close take any value.
    int minimum;
    // When true, a raised value is also written back into the box. When false, the box keeps the
    // text the user typed.
    bool correctText;
};

// Every ID here also needs its EN_CHANGE entry in the constructor's message map, or OnIntEdit
// never sees it.
constexpr IntEdit kIntEdits[] = {
    {IDC_AP_WITHIN_BEFORE, &Auto_Pilot_Strategy::conditionBarsBefore, 0, true},
    {IDC_AP_WITHIN_AFTER, &Auto_Pilot_Strategy::conditionBarsAfter, 0, true},
    {IDC_AP_QUANTITY, &Auto_Pilot_Strategy::quantity, 1, false},
    {IDC_AP_PERCENT_MAX, &Auto_Pilot_Strategy::percentMax, 1, false},
    {IDC_AP_BARS_BEFORE_CLOSE, &Auto_Pilot_Strategy::barsBeforeClose, INT32_MIN, false},
    {IDC_AP_ENTRY_OFFSET, &Auto_Pilot_Strategy::entryOffset, 1, true},
    {IDC_AP_GAP, &Auto_Pilot_Strategy::gapPoints, 1, true},
    {IDC_AP_THRUST_POINTS, &Auto_Pilot_Strategy::thrustPoints, 1, true},
    {IDC_AP_THRUST_BARS, &Auto_Pilot_Strategy::thrustBars, 1, true},
    {IDC_AP_PROFIT_POINTS, &Auto_Pilot_Strategy::profitPoints, 1, true},
    {IDC_AP_PROFIT_BARS, &Auto_Pilot_Strategy::profitBars, 1, true},
};

// A check box of the strategy: the field takes the box's state, its
// opposite, or flips whatever the box shows.
enum class BoxRule { Checked, NotChecked, Toggle };
struct BoolBox {
    int id;
    bool Auto_Pilot_Strategy::*field;
    BoxRule rule;
};

// A Toggle entry never reads the box's state: its field flips on every click. EXIT_ON_SIGNALS is
// NotChecked, so a checked box stores remainIn = false.
constexpr BoolBox kBoolBoxes[] = {
    {IDC_AP_USE_COND, &Auto_Pilot_Strategy::useCondition, BoxRule::Toggle},
    {IDC_AP_USE_TIME, &Auto_Pilot_Strategy::useTime, BoxRule::Checked},
    {IDC_AP_EXIT_BEFORE_CLOSE, &Auto_Pilot_Strategy::exitBeforeClose, BoxRule::Checked},
    {IDC_AP_USE_GAP, &Auto_Pilot_Strategy::gapRule, BoxRule::Toggle},
    {IDC_AP_USE_THRUST, &Auto_Pilot_Strategy::thrustFilter, BoxRule::Toggle},
    {IDC_AP_USE_STOP, &Auto_Pilot_Strategy::stop, BoxRule::Checked},
    {IDC_AP_BAR_FILTER, &Auto_Pilot_Strategy::barStopFilter, BoxRule::Toggle},
    {IDC_AP_BREAK_EVEN, &Auto_Pilot_Strategy::breakEven, BoxRule::Checked},
    {IDC_AP_USE_LIMIT, &Auto_Pilot_Strategy::limit, BoxRule::Checked},
    {IDC_AP_EXIT_ON_SIGNALS, &Auto_Pilot_Strategy::remainIn, BoxRule::NotChecked},
    {IDC_AP_TRV_EXIT, &Auto_Pilot_Strategy::trvExit, BoxRule::Toggle},
    {IDC_AP_USE_PROFIT, &Auto_Pilot_Strategy::profitFilter, BoxRule::Toggle},
};

// The trailing kinds of the five trailing-stop radio buttons.
struct TrailingRadio {
    int id;
    std::int32_t kind;
};
// OnRadio's default branch looks up the trailing kind here.
constexpr TrailingRadio kTrailingRadios[] = {
    {IDC_AP_NO_TRAILING, autopilot::kNoTrailing},
    {IDC_AP_CONTINUOUS_TRAILING, autopilot::kContinuousTrailing},
    {IDC_AP_PSAR_TRAILING, autopilot::kPsarTrailing},
    {IDC_AP_TRV_TRAILING, autopilot::kTrvTrailing},
    {IDC_AP_ATR_TRAILING, autopilot::kAtrTrailing},
};

// strtol's reading: leading blanks and a sign, digits to the first other
// character, 0 without any; clamped to an int.
int ReadInteger(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // strtol gives LONG_MAX or LONG_MIN on overflow. The clamp keeps the result within int, so
    // "99999999999" becomes INT32_MAX where long is 64 bits.
    return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// Reads the leading number the way strtod does, with 0 when none is found. A result that is not
// finite, such as "inf" or the HUGE_VAL of "1e999", also becomes 0.
double ReadDouble(const std::string& text) {
    const double value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace

// The comma operator runs RegisterComboControls() before kAutoPilotTemplate is handed to the
// ControlPage base.
ControlTabAP::ControlTabAP(Session& session, QWidget* parent)
    : ControlPage(session, (RegisterComboControls(), kAutoPilotTemplate), parent) {
    // The last entry routes the posted kRefreshResults message to OnRefreshResults.
    AddMessageMap<ControlTabAP>({
        {IDC_AP_WITHIN_BEFORE, EN_CHANGE, &ControlTabAP::OnIntEdit},
        {IDC_AP_WITHIN_AFTER, EN_CHANGE, &ControlTabAP::OnIntEdit},
        {IDC_AP_QUANTITY, EN_CHANGE, &ControlTabAP::OnIntEdit},
        {IDC_AP_PERCENT_MAX, EN_CHANGE, &ControlTabAP::OnIntEdit},
        {IDC_AP_BARS_BEFORE_CLOSE, EN_CHANGE, &ControlTabAP::OnIntEdit},
        {IDC_AP_ENTRY_OFFSET, EN_CHANGE, &ControlTabAP::OnIntEdit},
        {IDC_AP_GAP, EN_CHANGE, &ControlTabAP::OnIntEdit},
        {IDC_AP_THRUST_POINTS, EN_CHANGE, &ControlTabAP::OnIntEdit},
        {IDC_AP_THRUST_BARS, EN_CHANGE, &ControlTabAP::OnIntEdit},
        {IDC_AP_PROFIT_POINTS, EN_CHANGE, &ControlTabAP::OnIntEdit},
        {IDC_AP_PROFIT_BARS, EN_CHANGE, &ControlTabAP::OnIntEdit},
        {IDC_AP_STOP_AMOUNT, EN_CHANGE, &ControlTabAP::OnAmountChanged},
        {IDC_AP_LIMIT_AMOUNT, EN_CHANGE, &ControlTabAP::OnAmountChanged},
        {IDC_AP_STOP_AMOUNT, plat::Notify::EditFinished, &ControlTabAP::OnAmountFinished},
        {IDC_AP_LIMIT_AMOUNT, plat::Notify::EditFinished, &ControlTabAP::OnAmountFinished},
        {IDC_AP_USE_COND, BN_CLICKED, &ControlTabAP::OnCheckBox},
        {IDC_AP_USE_TIME, BN_CLICKED, &ControlTabAP::OnCheckBox},
        {IDC_AP_EXIT_BEFORE_CLOSE, BN_CLICKED, &ControlTabAP::OnCheckBox},
        {IDC_AP_USE_GAP, BN_CLICKED, &ControlTabAP::OnCheckBox},
        {IDC_AP_USE_THRUST, BN_CLICKED, &ControlTabAP::OnCheckBox},
        {IDC_AP_USE_STOP, BN_CLICKED, &ControlTabAP::OnCheckBox},
        {IDC_AP_BAR_FILTER, BN_CLICKED, &ControlTabAP::OnCheckBox},
        {IDC_AP_BREAK_EVEN, BN_CLICKED, &ControlTabAP::OnCheckBox},
        {IDC_AP_USE_LIMIT, BN_CLICKED, &ControlTabAP::OnCheckBox},
        {IDC_AP_EXIT_ON_SIGNALS, BN_CLICKED, &ControlTabAP::OnCheckBox},
        {IDC_AP_TRV_EXIT, BN_CLICKED, &ControlTabAP::OnCheckBox},
        {IDC_AP_USE_PROFIT, BN_CLICKED, &ControlTabAP::OnCheckBox},
        {kDayBoxes[0], BN_CLICKED, &ControlTabAP::OnCheckBox},
        {kDayBoxes[1], BN_CLICKED, &ControlTabAP::OnCheckBox},
        {kDayBoxes[2], BN_CLICKED, &ControlTabAP::OnCheckBox},
        {kDayBoxes[3], BN_CLICKED, &ControlTabAP::OnCheckBox},
        {kDayBoxes[4], BN_CLICKED, &ControlTabAP::OnCheckBox},
        {kDayBoxes[5], BN_CLICKED, &ControlTabAP::OnCheckBox},
        {IDC_AP_QUANTITY_RADIO, BN_CLICKED, &ControlTabAP::OnRadio},
        {IDC_AP_PERCENT_RADIO, BN_CLICKED, &ControlTabAP::OnRadio},
        {IDC_AP_MARKET_ENTRY, BN_CLICKED, &ControlTabAP::OnRadio},
        {IDC_AP_STOP_ENTRY, BN_CLICKED, &ControlTabAP::OnRadio},
        {IDC_AP_STOP_PIPS, BN_CLICKED, &ControlTabAP::OnRadio},
        {IDC_AP_STOP_BARS, BN_CLICKED, &ControlTabAP::OnRadio},
        {IDC_AP_STOP_MONEY, BN_CLICKED, &ControlTabAP::OnRadio},
        {IDC_AP_NO_TRAILING, BN_CLICKED, &ControlTabAP::OnRadio},
        {IDC_AP_CONTINUOUS_TRAILING, BN_CLICKED, &ControlTabAP::OnRadio},
        {IDC_AP_PSAR_TRAILING, BN_CLICKED, &ControlTabAP::OnRadio},
        {IDC_AP_TRV_TRAILING, BN_CLICKED, &ControlTabAP::OnRadio},
        {IDC_AP_ATR_TRAILING, BN_CLICKED, &ControlTabAP::OnRadio},
        {IDC_AP_LIMIT_PIPS, BN_CLICKED, &ControlTabAP::OnRadio},
        {IDC_AP_LIMIT_MONEY, BN_CLICKED, &ControlTabAP::OnRadio},
        {IDC_AP_SIDES, CBN_SELCHANGE, &ControlTabAP::OnSides},
        {IDC_AP_START_TIME, plat::Notify::DateTimeChange, &ControlTabAP::OnTimeChanged},
        {IDC_AP_END_TIME, plat::Notify::DateTimeChange, &ControlTabAP::OnTimeChanged},
        {IDC_AP_SYSTEM, CBN_SELCHANGE, &ControlTabAP::OnSelchangeSystem},
        {IDC_AP_COND_SYSTEM, CBN_SELCHANGE, &ControlTabAP::OnSelchangeCondition},
        {IDC_AP_STRATEGY, CBN_SELCHANGE, &ControlTabAP::OnSelchangeStrategy},
        {IDC_AP_ADD_STRATEGY, BN_CLICKED, &ControlTabAP::OnAddStrategy},
        {IDC_AP_SAVE_STRATEGY, BN_CLICKED, &ControlTabAP::OnSaveStrategy},
        {IDC_AP_QCALC_COND_BARS, BN_CLICKED, &ControlTabAP::OnQCalcConditionalBars},
        {IDC_AP_QCALC_ENTRY_OFFSET, BN_CLICKED, &ControlTabAP::OnQCalcEntryOffset},
        {IDC_AP_QCALC_GAP, BN_CLICKED, &ControlTabAP::OnQCalcGap},
        {IDC_AP_QCALC_THRUST, BN_CLICKED, &ControlTabAP::OnQCalcThrust},
        {IDC_AP_QCALC_STOP, BN_CLICKED, &ControlTabAP::OnQCalcStop},
        {IDC_AP_QCALC_LIMIT, BN_CLICKED, &ControlTabAP::OnQCalcLimit},
        {IDC_AP_QCALC_ALL, BN_CLICKED, &ControlTabAP::OnQCalcAll},
        {IDC_AP_QCALC_EXIT_BEFORE_CLOSE, BN_CLICKED, &ControlTabAP::OnQCalcExitBeforeClose},
        {IDC_AP_QCALC_PROFIT, BN_CLICKED, &ControlTabAP::OnQCalcProfit},
        {IDC_AP_QCALC_SYSTEM, BN_CLICKED, &ControlTabAP::OnBestFitSystem},
        {IDC_AP_QCALC_COND_SYSTEM, BN_CLICKED, &ControlTabAP::OnBestFitCondition},
        {kRefreshResults, &ControlTabAP::OnRefreshResults},
    });
}

ControlTabAP::~ControlTabAP() = default;

// The search buttons are shown or hidden by a setting. Each one then gets its kind code and a
// callback that opens the range dialog for that code. The two system buttons start at 1 and are
// later given the chosen system's number.
bool ControlTabAP::OnInitDialog() {
    ControlPage::OnInitDialog();
    SetUnitTexts();
    // Who sees the searches is a setting, never something the user types.
    const bool showQCalc = kShowQCalcButtonsSetting.Read();
    for (const int id :
         {IDC_AP_QCALC_COND_BARS, IDC_AP_QCALC_ENTRY_OFFSET, IDC_AP_QCALC_GAP, IDC_AP_QCALC_THRUST,
          IDC_AP_QCALC_STOP, IDC_AP_QCALC_LIMIT, IDC_AP_QCALC_EXIT_BEFORE_CLOSE, IDC_AP_QCALC_SYSTEM,
          IDC_AP_QCALC_COND_SYSTEM, IDC_AP_QCALC_ALL}) {
        ShowWindow(id, showQCalc ? SW_SHOW : SW_HIDE);
    }
    constexpr std::pair<int, int> kCodes[] = {
        {IDC_AP_QCALC_COND_BARS, -1},
        {IDC_AP_QCALC_ENTRY_OFFSET, -2},
        {IDC_AP_QCALC_GAP, -3},
        {IDC_AP_QCALC_THRUST, -4},
        {IDC_AP_QCALC_STOP, -5},
        {IDC_AP_QCALC_LIMIT, -6},
        {IDC_AP_QCALC_EXIT_BEFORE_CLOSE, -7},
        {IDC_AP_QCALC_PROFIT, -10},
        {IDC_AP_QCALC_SYSTEM, 1},
        {IDC_AP_QCALC_COND_SYSTEM, 1},
    };
    for (const auto& [id, code] : kCodes) {
        // IDs whose control is not a QCalcBtn are skipped, because QCalcButton returns null for
        // them.
        if (QCalcBtn* button = QCalcButton(id)) {
            button->SetKind(code);
            button->SetRangeSettings([this](int kind) { OnRangeSettings(kind); });
        }
    }
    if (auto* strategies = dynamic_cast<StrategyCombo*>(GetDlgItem(IDC_AP_STRATEGY))) {
        strategies->SetHost(this);
    }
    return true;
}

// Labels read in points when the broker's distance unit is the point, and in pips otherwise,
// including when there is no trading interface.
void ControlTabAP::SetUnitTexts() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    const bool points = api && api->Traits().brokerUnit == foundation::DistanceUnit::kPoint;
    const char* unit = points ? "pts" : "pips";
    SetDlgItemText(IDC_AP_STOP_PIPS, points ? "Points" : "Pips");
    SetDlgItemText(IDC_AP_LIMIT_PIPS, points ? "Points" : "Pips");
    SetDlgItemText(IDC_AP_ENTRY_OFFSET_LABEL, std::string(unit) + " +/- signal bar high/low");
    for (const int id : {IDC_AP_THRUST_UNIT_LABEL, IDC_AP_GAP_UNIT_LABEL, IDC_AP_PROFIT_UNIT_LABEL}) {
        SetDlgItemText(id, unit);
    }
}

QCalcBtn* ControlTabAP::QCalcButton(int id) const {
    return dynamic_cast<QCalcBtn*>(GetDlgItem(id));
}

void ControlTabAP::OnRangeSettings(int code) {
    DLG_QCalc_Ranges ranges(this);
    ranges.SetRangeCode(code);
    ranges.DoModal();
}

// A nonzero step value is passed on as true.
void ControlTabAP::RunStep(const PanelStep& step) {
    if (step.action == PageAction::UpdateFromAutoPilot) {
        UpdateFromAutoPilot(step.value != 0);
    }
}

void ControlTabAP::BeforeShow() {
    UpdateFromAutoPilot(false);
}

// Fills chart, series and engine in turn, leaving each one null when the one before it is missing.
// Returns true only when the series' auto pilot is an Auto_Pilot_System, which also means chart
// and series are set.
bool ControlTabAP::FindActive(Active& active) const {
    KOVDoc* document = m_session.ActiveDocument();
    if (!document) {
        return false;
    }
    active.chart = document->GetActiveChart();
    active.series = active.chart ? active.chart->GetChartData() : nullptr;
    active.engine =
        active.series ? dynamic_cast<autopilot::Auto_Pilot_System*>(active.series->GetAutoPilot()) : nullptr;
    return active.engine != nullptr;
}

// Returns null while m_updating is set, so change notifications raised by the program's own writes
// never store values back into the strategy.
Auto_Pilot_Strategy* ControlTabAP::EditableStrategy(Active& active) {
    if (m_updating || !FindActive(active)) {
        return nullptr;
    }
    return &active.engine->Strategy();
}

// The results are invalidated on every change, even when a refresh is already pending.
void ControlTabAP::StrategyChanged(autopilot::Auto_Pilot_System& engine) {
    engine.InvalidateResults(false);
    if (m_refreshPending) {
        return;
    }
    // Every change of a burst (each keystroke) lands before the posted
    // message runs, so the burst costs one back-test and one repaint; a run
    // of all searches posts once at its end.
    m_refreshPending = true;
    if (!m_runAll) {
        PostRefresh();
    }
}

// With no window, or when posting fails, the refresh runs straight away instead.
void ControlTabAP::PostRefresh() {
    if (!GetSafeHwnd() ||
        !plat::MessageBus::Instance().Post(GetSafeHwnd(), plat::Message{kRefreshResults, 0, 0, {}})) {
        OnRefreshResults(0, 0);
    }
}

LRESULT ControlTabAP::OnRefreshResults(WPARAM, LPARAM) {
    // The flag is cleared first, so a change made during this refresh posts a new refresh.
    m_refreshPending = false;
    Active active;
    if (FindActive(active)) {
        // Runs the back-test first, so the results window finds them current.
        ShowAverageBar(active);
    }
    // The frame may be absent, in which case only the page is updated.
    if (DocumentFrame* frame = m_session.frame) {
        frame->PostRefreshAutoPilot(0);
    }
    return 0;
}

void ControlTabAP::ShowAverageBar(Active& active) {
    const double average =
        active.engine->GetStatistic(active.chart->GetChartId(), autopilot::kAverageBarRange);
    // Shown with two decimals, so 3.14159 appears as "3.14".
    ShowText(IDC_AP_AVERAGE_LABEL, plat::StrFormat("%.2f", average));
}

// A typed amount that the program overwrites is forgotten, so its later EditFinished does not take
// the program's text. m_updating is saved and restored, so a call made while it is already set
// leaves it set.
void ControlTabAP::ShowText(int id, const std::string& text) {
    if (id == m_typedAmount) {
        m_typedAmount = 0;  // what was typed gives way to the program's text
    }
    const bool updating = m_updating;
    m_updating = true;
    SetDlgItemText(id, text);
    m_updating = updating;
}

// Gives the money value of one pip step of the chart's symbol. The result is 1.0 without a trading
// interface, or when that value is not a positive finite number, so the money style then behaves
// like pips.
double ControlTabAP::MoneyPerPip(const CChart& chart) const {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    if (!api) {
        return 1.0;
    }
    const std::string symbol = chart.GetSymbol();
    const double money = api->PriceToMoney(symbol, TRAPI::PipStepOf(*api, symbol));
    // Without a pip or a value for it the amount is shown as pips.
    return std::isfinite(money) && money > 0.0 ? money : 1.0;
}

// The amount is always stored in pips. With 25 pips and 0.10 per pip, the money style shows
// "2.50", the bars style shows "25.0" and the pips style shows "25".
std::string ControlTabAP::StopAmountText(const Auto_Pilot_Strategy& strategy, const CChart& chart) const {
    switch (strategy.stopStyle) {
        case autopilot::kStopBars:
            return plat::StrFormat("%.1f", strategy.stopAmount);
        case autopilot::kStopMoney:
            return plat::StrFormat("%.2f", strategy.stopAmount * MoneyPerPip(chart));
        default:
            return plat::StrFormat("%.0f", strategy.stopAmount);
    }
}

std::string ControlTabAP::LimitAmountText(const Auto_Pilot_Strategy& strategy, const CChart& chart) const {
    return strategy.limitInPips ? plat::StrFormat("%.0f", strategy.limitAmount)
                                : plat::StrFormat("%.2f", strategy.limitAmount * MoneyPerPip(chart));
}

// Non-numeric text reads as 0 and is then raised to the minimum. A quantity of "0" stores 1 but
// keeps "0" in the box. A gap of "0" stores 1 and rewrites the box to "1". StrategyChanged runs
// even when no table entry matched.
void ControlTabAP::OnIntEdit(plat::Notification& notification) {
    Active active;
    Auto_Pilot_Strategy* strategy = EditableStrategy(active);
    if (!strategy) {
        return;
    }
    for (const IntEdit& edit : kIntEdits) {
        if (edit.id != notification.id) {
            continue;
        }
        int value = ReadInteger(GetDlgItemText(edit.id));
        if (value < edit.minimum) {
            value = edit.minimum;
            if (edit.correctText) {
                ShowText(edit.id, std::to_string(value));
            }
        }
        strategy->*edit.field = value;
    }
    StrategyChanged(*active.engine);
}

void ControlTabAP::OnAmountChanged(plat::Notification& notification) {
    if (m_updating) {
        return;
    }
    // A partly typed amount is no amount: "200" dollars passes through "2",
    // less than a pip's money, which would be replaced under the user's hands.
    const auto* edit = qobject_cast<const QLineEdit*>(GetDlgItem(notification.id));
    // isModified is set by user editing and cleared by setText. Text the program writes is
    // therefore taken at once, while typing waits for EditFinished.
    if (edit && edit->isModified()) {
        m_typedAmount = notification.id;
        return;
    }
    TakeAmount(notification.id);
}

// Takes only the box recorded by OnAmountChanged, and clears the record first.
void ControlTabAP::OnAmountFinished(plat::Notification& notification) {
    if (m_typedAmount != notification.id) {
        return;  // nothing typed since the amount was last taken
    }
    m_typedAmount = 0;
    TakeAmount(notification.id);
}

// Any ID other than the stop amount's goes to the limit.
void ControlTabAP::TakeAmount(int id) {
    if (id == IDC_AP_STOP_AMOUNT) {
        TakeStopAmount();
    } else {
        TakeLimitAmount();
    }
}

// In the money style the typed money is divided by the money per pip. At 0.50 per pip, "5.00"
// stores 10 pips. "0.20" gives 0.4, which is raised to 1 pip, and the box then shows "0.50". The
// other styles take the number as typed, with the same floor of 1.
void ControlTabAP::TakeStopAmount() {
    Active active;
    Auto_Pilot_Strategy* strategy = EditableStrategy(active);
    if (!strategy) {
        return;
    }
    const bool money = strategy->stopStyle == autopilot::kStopMoney;
    const double unit = MoneyPerPip(*active.chart);
    double pips = ReadDouble(GetDlgItemText(IDC_AP_STOP_AMOUNT));
    if (money) {
        pips /= unit;
    }
    if (pips < 1.0) {
        pips = 1.0;
        ShowText(IDC_AP_STOP_AMOUNT, money ? plat::StrFormat("%.2f", unit) : "1");
    }
    strategy->stopAmount = pips;
    StrategyChanged(*active.engine);
}

void ControlTabAP::TakeLimitAmount() {
    Active active;
    Auto_Pilot_Strategy* strategy = EditableStrategy(active);
    if (!strategy) {
        return;
    }
    const bool money = !strategy->limitInPips;
    const double unit = MoneyPerPip(*active.chart);
    double pips = ReadDouble(GetDlgItemText(IDC_AP_LIMIT_AMOUNT));
    if (money) {
        pips /= unit;
    }
    // At least one pip, as the stop: the money style's floor is one pip's money.
    if (pips < 1.0) {
        pips = 1.0;
        ShowText(IDC_AP_LIMIT_AMOUNT, money ? plat::StrFormat("%.2f", unit) : "1");
    }
    strategy->limitAmount = pips;
    StrategyChanged(*active.engine);
}

// remainIn = false is the checked state of the exit-on-signals box (its rule is NotChecked). The
// box is checked to match.
void ControlTabAP::ExitOnSignalsRule(Auto_Pilot_Strategy& strategy) {
    if (!strategy.stop && !strategy.limit) {
        // Without a stop or a limit a position could only leave on a signal.
        strategy.remainIn = false;
        CheckDlgButton(IDC_AP_EXIT_ON_SIGNALS, BST_CHECKED);
    }
}

// Day boxes set weekdays at the box's position in kDayBoxes. Other boxes go through kBoolBoxes.
// Unchecking the stop or the limit may force exit on signals. Enable rules are applied again
// afterwards, and active.series is set whenever a strategy was returned.
void ControlTabAP::OnCheckBox(plat::Notification& notification) {
    Active active;
    Auto_Pilot_Strategy* strategy = EditableStrategy(active);
    if (!strategy) {
        return;
    }
    const bool checked = IsDlgButtonChecked(notification.id) == BST_CHECKED;
    for (std::size_t day = 0; day < std::size(kDayBoxes); ++day) {
        if (kDayBoxes[day] == notification.id) {
            strategy->weekdays[day] = checked;
        }
    }
    for (const BoolBox& box : kBoolBoxes) {
        if (box.id != notification.id) {
            continue;
        }
        bool& field = strategy->*box.field;
        field = box.rule == BoxRule::Checked ? checked : box.rule == BoxRule::NotChecked ? !checked : !field;
    }
    if (notification.id == IDC_AP_USE_STOP || notification.id == IDC_AP_USE_LIMIT) {
        ExitOnSignalsRule(*strategy);
    }
    StrategyChanged(*active.engine);
    ApplyEnableRules(*strategy, active.series->IsAutoTraded());
}

// The two-way pairs each store whether the clicked button is one particular member of the pair. A
// change of stop or limit style keeps the stored pips and only shows them again in the new unit.
// Any other ID is looked up in kTrailingRadios.
void ControlTabAP::OnRadio(plat::Notification& notification) {
    Active active;
    Auto_Pilot_Strategy* strategy = EditableStrategy(active);
    if (!strategy) {
        return;
    }
    switch (notification.id) {
        case IDC_AP_QUANTITY_RADIO:
        case IDC_AP_PERCENT_RADIO:
            strategy->percentSizing = notification.id == IDC_AP_PERCENT_RADIO;
            break;
        case IDC_AP_MARKET_ENTRY:
        case IDC_AP_STOP_ENTRY:
            strategy->marketOnSignal = notification.id == IDC_AP_MARKET_ENTRY;
            break;
        case IDC_AP_STOP_PIPS:
        case IDC_AP_STOP_BARS:
        case IDC_AP_STOP_MONEY:
            strategy->stopStyle = notification.id == IDC_AP_STOP_PIPS   ? autopilot::kStopPips
                                  : notification.id == IDC_AP_STOP_BARS ? autopilot::kStopBars
                                                                        : autopilot::kStopMoney;
            // The same pips, shown in the new style's unit.
            ShowText(IDC_AP_STOP_AMOUNT, StopAmountText(*strategy, *active.chart));
            break;
        case IDC_AP_LIMIT_PIPS:
        case IDC_AP_LIMIT_MONEY:
            strategy->limitInPips = notification.id == IDC_AP_LIMIT_PIPS;
            ShowText(IDC_AP_LIMIT_AMOUNT, LimitAmountText(*strategy, *active.chart));
            break;
        default:
            for (const TrailingRadio& radio : kTrailingRadios) {
                if (radio.id == notification.id) {
                    strategy->trailingKind = radio.kind;
                }
            }
            break;
    }
    StrategyChanged(*active.engine);
    ApplyEnableRules(*strategy, active.series->IsAutoTraded());
}

void ControlTabAP::OnSides() {
    Active active;
    Auto_Pilot_Strategy* strategy = EditableStrategy(active);
    if (!strategy) {
        return;
    }
    // With no selection, GetCurSel's -1 is clamped to 0, and values above 2 become 2.
    strategy->sides = std::clamp(Combo(IDC_AP_SIDES).GetCurSel(), 0, 2);
    StrategyChanged(*active.engine);
}

void ControlTabAP::OnTimeChanged(plat::Notification& notification) {
    // The result is set before the early return, so it is 0 on every path.
    notification.result = 0;
    Active active;
    Auto_Pilot_Strategy* strategy = EditableStrategy(active);
    if (!strategy) {
        return;
    }
    const plat::OleDate time(Item<plat::DateTimePickerControl>(notification.id).GetTime());
    (notification.id == IDC_AP_START_TIME ? strategy->startTime : strategy->endTime) = time;
    StrategyChanged(*active.engine);
}

// The selected entry's item data is the system number. The condition search button is then given
// that number as its kind.
void ControlTabAP::OnSelchangeCondition() {
    Active active;
    Auto_Pilot_Strategy* strategy = EditableStrategy(active);
    const int entry = Combo(IDC_AP_COND_SYSTEM).GetCurSel();
    if (!strategy || entry < 0) {
        return;
    }
    strategy->conditionSystem = static_cast<int>(Combo(IDC_AP_COND_SYSTEM).GetItemData(entry));
    ApplyPlace(IDC_AP_COND_SYSTEM, entry, active, true, true);
    StrategyChanged(*active.engine);
    if (QCalcBtn* button = QCalcButton(IDC_AP_QCALC_COND_SYSTEM)) {
        button->SetKind(strategy->conditionSystem);
    }
}

// The TRV exit box is visible only while system 1 is chosen. The system search button follows the
// chosen system.
void ControlTabAP::OnSelchangeSystem() {
    Active active;
    Auto_Pilot_Strategy* strategy = EditableStrategy(active);
    const int entry = Combo(IDC_AP_SYSTEM).GetCurSel();
    if (!strategy || entry < 0) {
        return;
    }
    strategy->system = static_cast<int>(Combo(IDC_AP_SYSTEM).GetItemData(entry));
    ApplyPlace(IDC_AP_SYSTEM, entry, active, false, true);
    StrategyChanged(*active.engine);
    ShowWindow(IDC_AP_TRV_EXIT, strategy->system == 1 ? SW_SHOW : SW_HIDE);
    if (QCalcBtn* button = QCalcButton(IDC_AP_QCALC_SYSTEM)) {
        button->SetKind(strategy->system);
    }
}
