// The Q-Calc buttons of the Auto Pilot page: the quick searches of strategy
// values, their run of all, and the best fit of the system's overlay.
#include "autopilot/Auto_Pilot_System.h"
#include "autopilot/BestFit.h"
#include "autopilot/ParameterSearch.h"
#include "autopilot/TradingSystems.h"
#include "chart/CChart.h"
#include "controlpanel/ControlTabAutoPilot.h"
#include "controlpanel/PanelSettings.h"
#include "controlpanel/SearchProgressBox.h"
#include "controlpanel/SystemChoices.h"
#include "foundation/UpdateHints.h"
#include "platform/Services.h"
#include "platform/StrFormat.h"
#include "ui/MessageBoxDontAsk.h"
#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using autopilot::Auto_Pilot_Strategy;
using autopilot::QuickSearch;

constexpr char kLengthyCaption[] = "Lengthy Process";
constexpr UINT kLengthyStyle = 0x01000004;  // Yes, No and "Don't ask me again"
constexpr int kQCalcDoneSound = 5;

constexpr char kConditionalBarsQuestion[] =
    "The process of caclulating the best fit numbers for\nthe +/- bars may take a considerable amount of "
    "time.\n\nContinue?";
constexpr char kEntryOffsetQuestion[] =
    "The process of caclulating the best fit numbers for\nthe +/- signal bar high/low may take a "
    "considerable "
    "amount of time.\n\nContinue?";
constexpr char kGapQuestion[] =
    "The process of caclulating the best fit number for\nthe gap may take a considerable amount of "
    "time.\n\nContinue?";
constexpr char kThrustQuestion[] =
    "The process of caclulating the best fit numbers for\nthe thrust protection may take a considerable "
    "amount "
    "of time.\n\nContinue?";
constexpr char kStopQuestion[] =
    "The process of caclulating the best fit number for\nthe stop value may take a considerable amount of "
    "time.\n\nContinue?";
constexpr char kLimitQuestion[] =
    "The process of caclulating the best fit number for\nthe limit value may take a considerable amount of "
    "time.\n\nContinue?";
constexpr char kExitBeforeCloseQuestion[] =
    "The process of caclulating the best fit number for\nthe X bars before close may take a considerable "
    "amount "
    "of time.\n\nContinue?";
constexpr char kProfitQuestion[] =
    "The process of caclulating the best fit numbers for\nthe profitablity may take a considerable amount of "
    "time.\n\nContinue?";
constexpr char kAllQuestion[] =
    "The process of caclulating all of the best fit numbers for\neach Q-Calc buttons may take a considerable "
    "amount of time.\n\nContinue?";
constexpr char kSystemQuestion[] =
    "The process of caclulating the best fit number for\nthe indicator may take a considerable amount of "
    "time.\n\nContinue?";
constexpr char kConditionQuestion[] =
    "The process of caclulating the best fit number for the conditional\nindicator may take a considerable "
    "amount of time.\n\nContinue?";
constexpr char kNoBestFit[] = "This system does not yet have Q-Calc functionality yet.";

// The edit boxes that show a search's whole-number fields, outer field first.
struct SearchedEdit {
    int id;
    // Pointer to the strategy member the edit shows; the search's best strategy is read through
    // it.
    std::int32_t Auto_Pilot_Strategy::*field;
};
struct SearchedEdits {
    SearchedEdit outer;
    SearchedEdit inner;  // id 0: none
};

// Maps a search to the edits its result goes to: two for conditional bars, thrust and profit, and
// one for entry offset, gap and exit before close. Stop and Limit get none, since RunQuickSearch
// writes their amounts to the strategy itself.
SearchedEdits EditsOf(QuickSearch which) {
    switch (which) {
        case QuickSearch::ConditionalBars:
            return {{IDC_AP_WITHIN_AFTER, &Auto_Pilot_Strategy::conditionBarsAfter},
                    {IDC_AP_WITHIN_BEFORE, &Auto_Pilot_Strategy::conditionBarsBefore}};
        case QuickSearch::EntryOffset:
            return {{IDC_AP_ENTRY_OFFSET, &Auto_Pilot_Strategy::entryOffset}, {}};
        case QuickSearch::Gap:
            return {{IDC_AP_GAP, &Auto_Pilot_Strategy::gapPoints}, {}};
        case QuickSearch::Thrust:
            return {{IDC_AP_THRUST_POINTS, &Auto_Pilot_Strategy::thrustPoints},
                    {IDC_AP_THRUST_BARS, &Auto_Pilot_Strategy::thrustBars}};
        case QuickSearch::ExitBeforeClose:
            return {{IDC_AP_BARS_BEFORE_CLOSE, &Auto_Pilot_Strategy::barsBeforeClose}, {}};
        case QuickSearch::Profit:
            return {{IDC_AP_PROFIT_POINTS, &Auto_Pilot_Strategy::profitPoints},
                    {IDC_AP_PROFIT_BARS, &Auto_Pilot_Strategy::profitBars}};
        case QuickSearch::Stop:
        case QuickSearch::Limit:
            break;
    }
    return {};
}

}  // namespace

// Asks with Yes, No and a don't-ask-again choice, stored under one setting key shared by all
// Q-Calc questions; only the low 16 bits of the answer are compared with IDYES.
bool ControlTabAP::AskLengthy(const char* text) const {
    MessageBoxOptions options;
    options.answerKey = kQCalcAnswerSetting.Key();
    options.rememberNo = true;  // a remembered No silences every Q-Calc button
    const int answer = MessageBoxDontAsk(nullptr, text, kLengthyCaption, kLengthyStyle, &options);
    return (answer & 0xFFFF) == IDYES;
}

void ControlTabAP::PlayQCalcDone() const {
    // Without a frame, the search ends silently.
    if (DocumentFrame* frame = m_session.frame) {
        frame->PlaySoundEvent(kQCalcDoneSound);
    }
}

// Runs one search of a strategy value and puts the best result on the page. In a run of all, the
// question and the sound are left to OnQCalcAll. m_cancelled is reset first, so a search that
// cannot start (during a refresh, with no chart, or with the engine not prepared) counts as not
// cancelled.
void ControlTabAP::RunQuickSearch(QuickSearch which, const char* question) {
    if (!m_runAll && !AskLengthy(question)) {
        return;
    }
    m_cancelled = false;
    Active active;
    autopilot::Auto_Pilot_System::Prepared prepared;
    // Nothing is searched during a refresh, without an active chart, or when the engine cannot
    // prepare the chart.
    if (!m_updating && FindActive(active) && active.engine->Prepare(active.chart->GetChartId(), prepared)) {
        // The worker searches a snapshot and a copy of the strategy; the
        // box keeps the user out of the page until it is done.
        const Auto_Pilot_Strategy current = active.engine->Strategy();
        autopilot::SearchOutcome outcome;
        m_cancelled = !SearchProgressBox::RunOnWorker(
            this, QStringLiteral("Q-Calc"),
            [&](std::stop_token stop, const autopilot::SearchProgress& progress) {
                outcome = autopilot::SearchSnapshot(prepared, current, which, progress, std::move(stop));
            });
        // A cancelled search, or one that found nothing, leaves the strategy as it was.
        if (!m_cancelled && outcome.found) {
            Auto_Pilot_Strategy& strategy = active.engine->Strategy();
            if (which == QuickSearch::Stop) {
                // A best amount below 1 is raised to 1, the spins' lower bound, and then shown in
                // the strategy's style.
                strategy.stopAmount = std::max(outcome.best.stopAmount, 1.0);
                ShowText(IDC_AP_STOP_AMOUNT, StopAmountText(strategy, *active.chart));
            } else if (which == QuickSearch::Limit) {
                strategy.limitAmount = std::max(outcome.best.limitAmount, 1.0);
                ShowText(IDC_AP_LIMIT_AMOUNT, LimitAmountText(strategy, *active.chart));
            } else {
                const SearchedEdits edits = EditsOf(which);
                // Through the boxes, whose rules apply as to typed text.
                SetDlgItemText(edits.outer.id, std::to_string(outcome.best.*edits.outer.field));
                // An inner id of 0 means the search has a single edit.
                if (edits.inner.id != 0) {
                    SetDlgItemText(edits.inner.id, std::to_string(outcome.best.*edits.inner.field));
                }
            }
        }
        // The results are marked stale after any search that was not cancelled, even one that
        // found nothing.
        if (!m_cancelled) {
            StrategyChanged(*active.engine);
        }
    }
    if (!m_runAll && !m_cancelled) {
        PlayQCalcDone();
    }
}

void ControlTabAP::OnQCalcConditionalBars() {
    RunQuickSearch(QuickSearch::ConditionalBars, kConditionalBarsQuestion);
}
void ControlTabAP::OnQCalcEntryOffset() {
    RunQuickSearch(QuickSearch::EntryOffset, kEntryOffsetQuestion);
}
void ControlTabAP::OnQCalcGap() {
    RunQuickSearch(QuickSearch::Gap, kGapQuestion);
}
void ControlTabAP::OnQCalcThrust() {
    RunQuickSearch(QuickSearch::Thrust, kThrustQuestion);
}
void ControlTabAP::OnQCalcStop() {
    RunQuickSearch(QuickSearch::Stop, kStopQuestion);
}
void ControlTabAP::OnQCalcLimit() {
    RunQuickSearch(QuickSearch::Limit, kLimitQuestion);
}
void ControlTabAP::OnQCalcExitBeforeClose() {
    RunQuickSearch(QuickSearch::ExitBeforeClose, kExitBeforeCloseQuestion);
}
void ControlTabAP::OnQCalcProfit() {
    RunQuickSearch(QuickSearch::Profit, kProfitQuestion);
}

// Asks once, then runs each enabled search in a fixed order with m_runAll set, so the steps
// neither ask nor play a sound; one sound ends the whole run.
void ControlTabAP::OnQCalcAll() {
    if (!AskLengthy(kAllQuestion)) {
        return;
    }
    m_runAll = true;
    m_cancelled = false;
    // Each condition is read on the strategy as the searches before left it.
    using Condition = bool (*)(const Auto_Pilot_Strategy&);
    // The conditions match the enable rules of the matching Q-Calc buttons; for example, the gap
    // search runs only with stop entry and the gap rule on.
    const std::pair<Condition, QuickSearch> kSteps[] = {
        {[](const Auto_Pilot_Strategy& s) { return s.useCondition; }, QuickSearch::ConditionalBars},
        {[](const Auto_Pilot_Strategy& s) { return s.exitBeforeClose; }, QuickSearch::ExitBeforeClose},
        {[](const Auto_Pilot_Strategy& s) { return !s.marketOnSignal; }, QuickSearch::EntryOffset},
        {[](const Auto_Pilot_Strategy& s) { return !s.marketOnSignal && s.gapRule; }, QuickSearch::Gap},
        {[](const Auto_Pilot_Strategy& s) { return s.thrustFilter; }, QuickSearch::Thrust},
        {[](const Auto_Pilot_Strategy& s) { return s.stop; }, QuickSearch::Stop},
        {[](const Auto_Pilot_Strategy& s) { return s.limit; }, QuickSearch::Limit},
    };
    Active active;
    if (!m_updating && FindActive(active)) {
        for (const auto& [condition, which] : kSteps) {
            // The active chart is found again before each step, and the run stops on a cancel or
            // once no chart is active.
            if (m_cancelled || !FindActive(active)) {
                break;
            }
            if (condition(active.engine->Strategy())) {
                // No question is passed, since m_runAll skips it.
                RunQuickSearch(which, "");
            }
        }
    }
    m_runAll = false;
    // A refresh left waiting during the run is posted once the run is over.
    if (m_refreshPending) {
        PostRefresh();
    }
    if (!m_cancelled) {
        PlayQCalcDone();
    }
}

void ControlTabAP::OnBestFitSystem() {
    BestFitAll(false);
}

void ControlTabAP::OnBestFitCondition() {
    BestFitAll(true);
}

// Asks first, then acts on the chosen system: a pane system only gets a message, an overlay system
// runs the best fit, and any other system does nothing.
void ControlTabAP::BestFitAll(bool conditional) {
    Active active;
    // The question is asked before the other checks, so it appears even without an active chart.
    if (AskLengthy(conditional ? kConditionQuestion : kSystemQuestion) && !m_updating && FindActive(active)) {
        const autopilot::Auto_Pilot_Strategy& strategy = active.engine->Strategy();
        const int system = conditional ? strategy.conditionSystem : strategy.system;
        if (IsPaneSystem(system)) {
            plat::Services::GetPrompter().MessageBox(kNoBestFit, "Kovalis Live", MB_OK);
        } else if (IsOverlaySystem(system)) {
            // The search sets the chart's own overlay for each combination,
            // which the views draw: it stays on the GUI thread, letting the
            // box's progress and Cancel through between back-tests.
            autopilot::BestFitOutcome outcome;
            SearchProgressBox::RunHere(this, QStringLiteral("Q-Calc"),
                                       [&](std::stop_token stop, const autopilot::SearchProgress& progress) {
                                           outcome = autopilot::RunBestFit(
                                               *active.engine, active.chart->GetChartId(), conditional,
                                               progress, std::move(stop));
                                       });
            // The views are redrawn and the results marked stale after the run, whatever its
            // outcome.
            active.chart->RefreshViews();
            StrategyChanged(*active.engine);
            KOVDoc* document = m_session.ActiveDocument();
            // Only a fit that was found is sent to the document's views, with the overlay page
            // hint and the system's type code.
            if (outcome.found && document) {
                document->UpdateAllViews(kHintOverlayPage, autopilot::SystemOf(system).typeCode);
            }
        }
    }
    PlayQCalcDone();
}
