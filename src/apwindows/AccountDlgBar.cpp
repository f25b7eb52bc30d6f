/*
 * Builds the account bar, a child dialog strip that holds an account group and an analysis group
 * side by side and shows only one, chosen by accountMode. Account mode offers the account picker,
 * "Exit ALL" and, on production servers, the statement. Analysis mode slides the back-test fields
 * left and binds them to the active chart series' autopilot engine. Each change handler looks up
 * the active series again, writes the value into its engine, invalidates the results and posts a
 * refresh to the main window. m_updating is raised while the bar fills its own controls so their
 * change notifications are ignored. The custom trading button paints its state from the active
 * series, and starting trading must pass a FIFO check, a placement check and the bound disclaimer.
 */
#include "apwindows/AccountDlgBar.h"

#include <QPushButton>
#include <cstdlib>
#include <memory>
#include <string>

#include "apwindows/ActiveSeries.h"
#include "apwindows/LowerPaneSettings.h"
#include "autopilot/AutoPilotSettings.h"
#include "autopilot/Auto_Pilot_System.h"
#include "chart/CChart.h"
#include "foundation/DebugTrace.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/UpdateHints.h"
#include "marketdata/DrawnData.h"
#include "marketdata/SignalLog.h"
#include "platform/MessageBus.h"
#include "platform/Services.h"
#include "platform/StrFormat.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/CustomControls.h"
#include "platform/gui/DateTimePickerControl.h"
#include "platform/gui/QtGdiCanvas.h"
#include "trading/TradingApi.h"
#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using plat::Control;
using plat::Style;

// One name links the template's custom item to the factory RegisterTradingButton registers.
constexpr std::string_view kTradingButtonControl = "AccountTradingButton";

// Both groups are laid out side by side here. OnInitDialog hides one and, in analysis mode, moves
// the other left onto the account group's place.
constexpr plat::DialogItem kBarItems[] = {
    {IDC_ACCT_AUTOPILOT, Control::PushButton, "Autopilot", {2, 1, 50, 14}},
    {IDC_ACCT_TRADING, plat::CustomControl(kTradingButtonControl), "Start Trading", {56, 1, 50, 14}},
    {IDC_ACCT_SEPARATOR, Control::Frame, "", {113, 1, 1, 14}, Style::Sunken},
    {IDC_ACCT_NUMBER_LABEL,
     Control::Static,
     "Account Number:",
     {118, 3, 56, 8},
     Style::Right | Style::NoWrap},
    {IDC_ACCT_NUMBER,
     Control::ComboBox,
     "",
     {176, 2, 132, 53},
     Style::DropDown | Style::Sorted | Style::VScroll},
    {IDC_ACCT_STATEMENT, Control::PushButton, "Account Statement", {311, 1, 70, 14}},
    {IDC_ACCT_EXIT_ALL, Control::PushButton, "Exit ALL", {384, 1, 33, 14}},
    {IDC_ACCT_BALANCE_LABEL, Control::Static, "Initial Balance:", {422, 4, 48, 8}},
    {IDC_ACCT_BALANCE, Control::Edit, "", {473, 1, 45, 14}, Style::Right},
    {IDC_ACCT_FEES_LABEL, Control::Static, "Fees:", {521, 4, 19, 8}},
    {IDC_ACCT_FEES, Control::Edit, "", {543, 1, 35, 14}, Style::Right},
    {IDC_ACCT_START_LABEL, Control::Static, "Start Analysis:", {581, 4, 48, 8}},
    {IDC_ACCT_START_DATE, Control::DateTimePicker, "", {632, 1, 63, 15}, Style::Right},
    {IDC_ACCT_START_TIME, Control::DateTimePicker, "", {698, 1, 68, 15}, Style::Right | Style::TimeFormat},
    {IDC_ACCT_END_LABEL, Control::Static, "End On:", {769, 4, 27, 8}},
    {IDC_ACCT_END_DATE, Control::DateTimePicker, "", {799, 1, 63, 15}, Style::Right},
    {IDC_ACCT_END_TIME, Control::DateTimePicker, "", {865, 1, 68, 15}, Style::Right | Style::TimeFormat},
    {IDC_ACCT_AUTO_RECALC, Control::AutoCheckBox, "Auto Recalc.", {936, 3, 53, 10}},
    {IDC_ACCT_CALCULATE, Control::PushButton, "Calculate", {992, 1, 50, 14}},
};
constexpr plat::DialogTemplate kBarTemplate{
    IDD_ACCOUNT_BAR, "", {1119, 16}, {}, plat::DialogStyle::Child | plat::DialogStyle::Visible, kBarItems};

// The statement button is left out because OnInitDialog shows it only on a production server.
constexpr int kAccountControls[] = {IDC_ACCT_NUMBER, IDC_ACCT_EXIT_ALL, IDC_ACCT_NUMBER_LABEL};
// Shown, hidden and shifted together as one group.
constexpr int kAnalysisControls[] = {IDC_ACCT_BALANCE_LABEL, IDC_ACCT_BALANCE,     IDC_ACCT_FEES_LABEL,
                                     IDC_ACCT_FEES,          IDC_ACCT_START_LABEL, IDC_ACCT_START_DATE,
                                     IDC_ACCT_START_TIME,    IDC_ACCT_END_LABEL,   IDC_ACCT_END_DATE,
                                     IDC_ACCT_END_TIME,      IDC_ACCT_AUTO_RECALC, IDC_ACCT_CALCULATE};

// The control-panel tab the trading button selects.
constexpr int kAutoPilotTab = 9;

// Shown by OnTrading when FifoRefusesStrategy blocks a start.
constexpr const char* kFifoStopEntryText =
    "You are getting this because you have your Entry Style setto Stop Entry on Signal with either a Limit "
    "or "
    "Stop order attached. PLYX is not able, at this time, to let traders with US accounts attach conditional "
    "orders to a STP/LMT Entry Order according to the new FIFO (First in First out) rules. The Autopilot "
    "Plug-in will not work if you select to use a Stop Entry on Signal with an OCO Order. These trading "
    "settings "
    "must be changed in order for the Autopilot to work properly. This is only temporary as PLYX is working "
    "on a "
    "fix for the situation.";

// An account under first-in-first-out rules cannot carry a stop or limit on a
// stop-entry order, so such a strategy cannot trade there.
bool FifoRefusesStrategy(TRAPI::TradingApi& api, const autopilot::Auto_Pilot_Strategy& strategy) {
    // All four must hold. For example, a stop-limit-market-only API under FIFO rules with a
    // strategy not set to market on signal and carrying a stop is refused. The same strategy with
    // marketOnSignal set, or with neither stop nor limit, passes.
    return api.IsStopLimitMarketOnly() && api.Traits().fifoRules && !strategy.marketOnSignal &&
           (strategy.stop || strategy.limit);
}

// A function-local static, so one callback is shared by every bar and made on first use. It starts
// empty, and OnTrading treats an empty one as a refusal.
AutoPilotDisclaimer& Disclaimer() {
    static AutoPilotDisclaimer ask;
    return ask;
}

// "Start Trading" in green or "Stop Trading" in red, as the series trades.
class TradingButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

    // Left unset, the button draws its "Start Trading" state. OnInitDialog binds it to the active
    // series.
    std::function<bool()> isOn;

protected:
    // Paint order: fill, outline two pixels inside the edge, raised edge, optional focus
    // rectangle, then white centred text. SaveDC and RestoreDC(-1) put back the pen, brush and
    // modes. Vertical centring example: height 20 and text height 14 give top 10 − 7 = 3.
    void paintEvent(QPaintEvent* /*event*/) override {
        const bool on = isOn && isOn();
        plat::QtGdiCanvas canvas(*this);
        const RECT item{0, 0, width(), height()};
        canvas.SaveDC();
        canvas.SetBkMode(TRANSPARENT);
        canvas.SelectPen(plat::CreatePen(PS_SOLID, 2, on ? RGB(94, 0, 31) : RGB(41, 57, 29)));
        constexpr int kEdge = 2;
        const RECT inner{item.left + kEdge, item.top + kEdge, item.right - kEdge, item.bottom - kEdge};
        canvas.FillSolidRect(item, on ? RGB(153, 0, 48) : RGB(51, 102, 0));
        // The null brush makes Rectangle draw only its outline over the fill.
        canvas.SelectBrush(plat::GetStockBrush(NULL_BRUSH));
        canvas.Rectangle(inner);
        canvas.DrawEdge(item, EDGE_RAISED, BF_RECT);
        if (hasFocus()) {
            canvas.DrawFocusRect(inner);
        }
        canvas.SetTextColor(RGB(255, 255, 255));
        const std::string text = on ? "Stop Trading" : "Start Trading";
        const int textHeight = canvas.GetTextExtent(text).cy;
        RECT place = item;
        place.top = item.bottom / 2 - textHeight / 2;
        canvas.DrawText(text, place, DT_CENTER | DT_SINGLELINE);
        canvas.RestoreDC(-1);
    }
};

// Lets the template's custom item be built as a TradingButton, which OnInitDialog then reaches by
// its id.
void RegisterTradingButton() {
    plat::CustomControls::Register(
        std::string(kTradingButtonControl),
        [](const plat::DialogItem&, QWidget& parent) { return std::make_unique<TradingButton>(&parent); });
}

// A typed amount: the number the text begins with, 0 when it begins with none.
double AmountOf(const std::string& text) {
    // strtod reads a leading number: "12.5abc" gives 12.5, while "abc" and "" give 0. Leading
    // whitespace is skipped.
    return std::strtod(text.c_str(), nullptr);
}

// A date that cannot be converted falls back to now, so the pickers are always handed a time.
SYSTEMTIME SystemTimeOf(const plat::OleDate& date) {
    SYSTEMTIME time{};
    if (!date.GetAsSystemTime(time)) {
        plat::OleDate::Now().GetAsSystemTime(time);
    }
    return time;
}

// Compares year, month and day only; the time of day is ignored.
bool SameDay(const plat::OleDate& a, const plat::OleDate& b) {
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

}  // namespace

// Swaps in the new callback and hands back the old one, so a caller can put it back later.
AutoPilotDisclaimer BindAutoPilotDisclaimer(AutoPilotDisclaimer ask) {
    AutoPilotDisclaimer previous = std::move(Disclaimer());
    Disclaimer() = std::move(ask);
    return previous;
}

AccountDlgBar::AccountDlgBar(Session& session, bool accountMode, HWND mainWindow, QWidget* parent)
    : Dialog(kBarTemplate, parent), m_session(session), m_accountMode(accountMode), m_mainWindow(mainWindow) {
    RegisterTradingButton();
    // Each control's notification is routed to its handler. The four date and time pickers each
    // have their own handler.
    AddMessageMap<AccountDlgBar>({
        {IDC_ACCT_AUTOPILOT, BN_CLICKED, &AccountDlgBar::OnAutopilot},
        {IDC_ACCT_EXIT_ALL, BN_CLICKED, &AccountDlgBar::OnExitAll},
        {IDC_ACCT_STATEMENT, BN_CLICKED, &AccountDlgBar::OnStatement},
        {IDC_ACCT_NUMBER, CBN_SELCHANGE, &AccountDlgBar::OnAccountChanged},
        {IDC_ACCT_BALANCE, EN_CHANGE, &AccountDlgBar::OnBalanceChanged},
        {IDC_ACCT_FEES, EN_CHANGE, &AccountDlgBar::OnFeesChanged},
        {IDC_ACCT_AUTO_RECALC, BN_CLICKED, &AccountDlgBar::OnAutoRecalc},
        {IDC_ACCT_CALCULATE, BN_CLICKED, &AccountDlgBar::OnCalculate},
        {IDC_ACCT_TRADING, BN_CLICKED, &AccountDlgBar::OnTrading},
        {IDC_ACCT_START_TIME, DTN_DATETIMECHANGE, &AccountDlgBar::OnStartTime},
        {IDC_ACCT_START_DATE, DTN_DATETIMECHANGE, &AccountDlgBar::OnStartDate},
        {IDC_ACCT_END_TIME, DTN_DATETIMECHANGE, &AccountDlgBar::OnEndTime},
        {IDC_ACCT_END_DATE, DTN_DATETIMECHANGE, &AccountDlgBar::OnEndDate},
    });
}

// The base runs first so the controls exist before they are filled. isOn looks up the active
// series on every paint instead of keeping one.
bool AccountDlgBar::OnInitDialog() {
    Dialog::OnInitDialog();
    Item<TradingButton>(IDC_ACCT_TRADING).isOn = [this] {
        const apwindows::ChartSeries active = apwindows::ActiveChartSeries(m_session);
        return active.series && active.series->IsAutoTraded();
    };
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    plat::ComboBoxControl& accounts = Combo(IDC_ACCT_NUMBER);
    if (api) {
        const int count = api->GetAccountCount();
        for (int i = 0; i < count; ++i) {
            accounts.AddString(api->GetAccountId(i));
        }
        const std::string selected = api->GetSelectedAccountId();
        // The combo is sorted, so its indexes differ from the API's. The selection is found by
        // text: the first entry starting with the selected id, ignoring case.
        for (int i = 0; i < accounts.GetCount(); ++i) {
            if (plat::StartsWithIgnoringCase(accounts.GetLBText(i), selected)) {
                accounts.SetCurSel(i);
                break;
            }
        }
    }
    SetDlgItemText(IDC_ACCT_AUTOPILOT, m_accountMode ? "Autopilot" : "Accounting");
    if (m_accountMode) {
        for (const int id : kAnalysisControls) {
            ShowWindow(id, SW_HIDE);
        }
        for (const int id : kAccountControls) {
            ShowWindow(id, SW_SHOW);
        }
        // Off production, the statement is hidden.
        if (api && api->IsProductionServer()) {
            ShowWindow(IDC_ACCT_STATEMENT, SW_SHOW);
        } else {
            ShowWindow(IDC_ACCT_STATEMENT, SW_HIDE);
            // "Exit ALL" takes the statement's place.
            QWidget* exitAll = GetDlgItem(IDC_ACCT_EXIT_ALL);
            const QRect statement = GetDlgItem(IDC_ACCT_STATEMENT)->geometry();
            // "Exit ALL" takes the statement's left and top and its height, and keeps its own
            // width.
            exitAll->setGeometry(statement.left(), statement.top(), exitAll->width(), statement.height());
        }
    } else {
        ShowAnalysisValues();
        for (const int id : kAnalysisControls) {
            ShowWindow(id, SW_SHOW);
        }
        for (const int id : {IDC_ACCT_NUMBER, IDC_ACCT_STATEMENT, IDC_ACCT_EXIT_ALL, IDC_ACCT_NUMBER_LABEL}) {
            ShowWindow(id, SW_HIDE);
        }
        // The analysis group starts where the account group starts.
        const int shift = GetDlgItem(IDC_ACCT_BALANCE_LABEL)->x() - GetDlgItem(IDC_ACCT_NUMBER_LABEL)->x();
        for (const int id : kAnalysisControls) {
            QWidget* control = GetDlgItem(id);
            control->move(control->x() - shift, control->y());
        }
        if (const apwindows::ChartSeries active = apwindows::ActiveChartSeries(m_session)) {
            CheckDlgButton(IDC_ACCT_AUTO_RECALC,
                           active.engine->GetAutoRecalculate() ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    return true;
}

// With no active series, only Calculate is disabled and the fields keep what they showed.
// m_updating stops the change handlers from writing these values back into the engine. Date and
// time pickers of a pair get the same instant.
void AccountDlgBar::ShowAnalysisValues() {
    const apwindows::ChartSeries active = apwindows::ActiveChartSeries(m_session);
    if (!active) {
        EnableWindow(IDC_ACCT_CALCULATE, false);
        return;
    }
    const autopilot::Auto_Pilot_System& engine = *active.engine;
    m_updating = true;
    SetDlgItemText(IDC_ACCT_BALANCE, plat::StrFormat("%.2f", engine.initialBalance));
    SetDlgItemText(IDC_ACCT_FEES, plat::StrFormat("%.2f", engine.GetFeePerSide()));
    Item<plat::DateTimePickerControl>(IDC_ACCT_START_DATE).SetTime(SystemTimeOf(engine.backTestStart));
    Item<plat::DateTimePickerControl>(IDC_ACCT_START_TIME).SetTime(SystemTimeOf(engine.backTestStart));
    Item<plat::DateTimePickerControl>(IDC_ACCT_END_DATE).SetTime(SystemTimeOf(engine.backTestEnd));
    Item<plat::DateTimePickerControl>(IDC_ACCT_END_TIME).SetTime(SystemTimeOf(engine.backTestEnd));
    // Calculate is offered only while auto recalculation is off.
    EnableWindow(IDC_ACCT_CALCULATE, !engine.GetAutoRecalculate());
    m_updating = false;
}

// Called from outside to refresh the analysis fields from the engine. It also repaints the trading
// button so its colour follows the series.
void AccountDlgBar::UpdateControls() {
    if (!m_accountMode) {
        ShowAnalysisValues();
    }
    if (QWidget* button = GetDlgItem(IDC_ACCT_TRADING)) {
        button->repaint();
    }
}

// Posted, not sent, with both parameters zero; the main window handles it later.
void AccountDlgBar::PostToMain(UINT message) {
    plat::MessageBus::Instance().Post(m_mainWindow, plat::Message{message, 0, 0, {}});
}

void AccountDlgBar::OnAutopilot() {
    PostToMain(RWM_TOGGLE_AP);
}

void AccountDlgBar::OnExitAll() {
    if (const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface()) {
        api->ExitAll("", 0);
    }
}

void AccountDlgBar::OnStatement() {
    if (const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface()) {
        api->GetReportURL();
    }
}

void AccountDlgBar::OnAccountChanged() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    if (!api) {
        return;
    }
    const plat::ComboBoxControl& accounts = Combo(IDC_ACCT_NUMBER);
    const int selected = accounts.GetCurSel();
    // No selection (−1) selects an empty id.
    api->SelectAccount(selected < 0 ? std::string() : accounts.GetLBText(selected));
}

// Marks the results stale with false and asks the main window to refresh; OnCalculate passes true
// instead.
void AccountDlgBar::AnalysisChanged() {
    if (const apwindows::ChartSeries active = apwindows::ActiveChartSeries(m_session)) {
        active.engine->InvalidateResults(false);
    }
    PostToMain(RWM_REFRESH_AP);
}

// Each keystroke recalculates with the typed amount and stores it, so the
// next engine starts from it.
void AccountDlgBar::OnBalanceChanged() {
    if (m_updating) {
        return;
    }
    if (const apwindows::ChartSeries active = apwindows::ActiveChartSeries(m_session)) {
        const double balance = AmountOf(GetDlgItemText(IDC_ACCT_BALANCE));
        active.engine->initialBalance = balance;
        // A failed store is only traced; the engine keeps the new amount either way.
        if (!autopilot::kInitialBalanceSetting.Write(balance)) {
            DebugTrace("AccountDlgBar: the initial balance could not be stored\n");
        }
        AnalysisChanged();
    }
}

void AccountDlgBar::OnFeesChanged() {
    if (m_updating) {
        return;
    }
    if (const apwindows::ChartSeries active = apwindows::ActiveChartSeries(m_session)) {
        const double fees = AmountOf(GetDlgItemText(IDC_ACCT_FEES));
        active.engine->SetFeePerSide(fees);
        if (!autopilot::kFeePerSideSetting.Write(fees)) {
            DebugTrace("AccountDlgBar: the fee per side could not be stored\n");
        }
        AnalysisChanged();
    }
}

void AccountDlgBar::OnAutoRecalc() {
    if (const apwindows::ChartSeries active = apwindows::ActiveChartSeries(m_session)) {
        const bool on = IsDlgButtonChecked(IDC_ACCT_AUTO_RECALC) == BST_CHECKED;
        active.engine->SetAutoRecalculate(on);
        // Calculate is enabled exactly when auto recalculation is off.
        EnableWindow(IDC_ACCT_CALCULATE, !on);
    }
}

void AccountDlgBar::OnCalculate() {
    if (const apwindows::ChartSeries active = apwindows::ActiveChartSeries(m_session)) {
        active.engine->InvalidateResults(true);
        PostToMain(RWM_REFRESH_AP);
    }
}

// Stopping skips every check and clears auto trading. Starting is refused, in order, by the FIFO
// rule, then by any negative placement index (which also selects kAutoPilotTab), then by a
// disclaimer that is empty or declines. The disclaimer is asked only while its setting is on.
// Every call with a document ends with a chart-set-changed hint, even when there is no active
// series.
void AccountDlgBar::OnTrading() {
    KOVDoc* document = m_session.ActiveDocument();
    if (!document) {
        return;
    }
    if (const apwindows::ChartSeries active = apwindows::ActiveChartSeries(m_session)) {
        const bool trading = active.series->IsAutoTraded();
        const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
        bool start = true;
        if (!trading) {
            const autopilot::IndicatorPlaces& places = active.engine->Places();
            if (api && FifoRefusesStrategy(*api, active.engine->Strategy())) {
                plat::Services::GetPrompter().MessageBox(
                    kFifoStopEntryText, "Feature Temporarily Unavailable", MB_OK | MB_ICONINFORMATION);
                start = false;
            } else if (places.systemPane < 0 || places.systemSlot < 0 || places.conditionPane < 0 ||
                       places.conditionSlot < 0) {
                plat::Services::GetPrompter().MessageBox(
                    "Please verify the autopilot settings, before start trading.", "Verify Settings",
                    MB_OK | MB_ICONWARNING);
                document->UpdateAllViews(kHintSelectTab, kAutoPilotTab);
                start = false;
            } else if (kShowAutoPilotDisclaimerSetting.Read()) {
                start = Disclaimer() && Disclaimer()(this);
            }
        }
        if (start) {
            // The last argument turns auto trading on when it was off and off when it was on.
            // api.get() is null when the session has no trading interface.
            marketdata::SetAutoPilot(*active.series, api.get(), active.chart->GetSymbol(),
                                     active.chart->GetTimeFrameMinutes(), !trading);
            active.chart->RefreshViews();
        }
        if (QWidget* button = GetDlgItem(IDC_ACCT_TRADING)) {
            button->repaint();
        }
    }
    document->UpdateAllViews(kHintChartSetChanged, -1);
}

// Keeps the start day and takes the picked hour and minute with seconds 0. For example, a start of
// day D 00:00 and a pick of 14:30 give D 14:30:00. startChosen lets a later date pick keep this
// time.
void AccountDlgBar::OnStartTime() {
    const apwindows::ChartSeries active = apwindows::ActiveChartSeries(m_session);
    if (m_updating || !active) {
        return;
    }
    autopilot::Auto_Pilot_System& engine = *active.engine;
    const SYSTEMTIME picked = Item<plat::DateTimePickerControl>(IDC_ACCT_START_TIME).GetTime();
    const plat::OleDate start = engine.backTestStart;
    engine.backTestStart =
        plat::OleDate(start.GetYear(), start.GetMonth(), start.GetDay(), picked.wHour, picked.wMinute, 0);
    engine.startChosen = true;
    AnalysisChanged();
}

// Keeps the current hour and minute on the picked day. On the first date pick, before any time is
// chosen, the start becomes midnight of that day. The time picker is updated under m_updating so
// OnStartTime does not write it back.
void AccountDlgBar::OnStartDate() {
    const apwindows::ChartSeries active = apwindows::ActiveChartSeries(m_session);
    if (m_updating || !active) {
        return;
    }
    autopilot::Auto_Pilot_System& engine = *active.engine;
    const SYSTEMTIME picked = Item<plat::DateTimePickerControl>(IDC_ACCT_START_DATE).GetTime();
    const plat::OleDate start = engine.backTestStart;
    engine.backTestStart =
        plat::OleDate(picked.wYear, picked.wMonth, picked.wDay, start.GetHour(), start.GetMinute(), 0);
    if (!engine.startChosen) {
        engine.startChosen = true;
        engine.backTestStart = plat::OleDate(picked.wYear, picked.wMonth, picked.wDay, 0, 0, 0);
        m_updating = true;
        Item<plat::DateTimePickerControl>(IDC_ACCT_START_TIME).SetTime(SystemTimeOf(engine.backTestStart));
        m_updating = false;
    }
    AnalysisChanged();
}

// Keeps the end day and takes the picked hour and minute with seconds 0. endTimeChosen lets later
// date picks keep this time.
void AccountDlgBar::OnEndTime() {
    const apwindows::ChartSeries active = apwindows::ActiveChartSeries(m_session);
    if (m_updating || !active) {
        return;
    }
    autopilot::Auto_Pilot_System& engine = *active.engine;
    const SYSTEMTIME picked = Item<plat::DateTimePickerControl>(IDC_ACCT_END_TIME).GetTime();
    const plat::OleDate end = engine.backTestEnd;
    engine.backTestEnd =
        plat::OleDate(end.GetYear(), end.GetMonth(), end.GetDay(), picked.wHour, picked.wMinute, 0);
    AnalysisChanged();
    engine.endTimeChosen = true;
}

// Without a chosen end time, the end becomes 23:59:59 of the picked day. Any end falling on today
// is then replaced by now. For example, picking today with no time chosen gives now. Whenever
// either rule applies, the time picker is refreshed under m_updating.
void AccountDlgBar::OnEndDate() {
    const apwindows::ChartSeries active = apwindows::ActiveChartSeries(m_session);
    if (m_updating || !active) {
        return;
    }
    autopilot::Auto_Pilot_System& engine = *active.engine;
    const SYSTEMTIME picked = Item<plat::DateTimePickerControl>(IDC_ACCT_END_DATE).GetTime();
    const plat::OleDate end = engine.backTestEnd;
    engine.backTestEnd =
        plat::OleDate(picked.wYear, picked.wMonth, picked.wDay, end.GetHour(), end.GetMinute(), 0);
    bool showTime = false;
    if (!engine.endTimeChosen) {
        engine.backTestEnd = plat::OleDate(picked.wYear, picked.wMonth, picked.wDay, 23, 59, 59);
        showTime = true;
    }
    const plat::OleDate now = plat::OleDate::Now();
    if (SameDay(engine.backTestEnd, now)) {
        engine.backTestEnd = now;
        showTime = true;
    }
    if (showTime) {
        m_updating = true;
        Item<plat::DateTimePickerControl>(IDC_ACCT_END_TIME).SetTime(SystemTimeOf(engine.backTestEnd));
        m_updating = false;
    }
    AnalysisChanged();
}
