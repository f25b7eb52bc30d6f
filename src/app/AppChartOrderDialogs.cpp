/*
 * Implements the chart's order dialogs for the program. Each method builds one modal dialog with
 * no owner window, runs it, and returns the answer it closed with.
 */
#include "app/AppChartOrderDialogs.h"

#include "app/Dlg_Dom_Order.h"
#include "trading/gui/OrderPlacement.h"
#include "ui/MessageBoxDontAsk.h"
#include "workspace/Session.h"

namespace app {

AppChartOrderDialogs::AppChartOrderDialogs(const Session& session,
                                           std::function<std::optional<int>()> activeChartMinutes)
    : m_session(session), m_activeChartMinutes(std::move(activeChartMinutes)) {}

int AppChartOrderDialogs::AskDontAsk(const std::string& text, const std::string& caption, UINT style,
                                     int helpId, const std::string& answerKey) {
    MessageBoxOptions options;
    options.helpId = helpId;
    options.answerKey = answerKey;
    // The help id and the answer key reach the box through the options block, not as arguments of
    // their own.
    return MessageBoxDontAsk(nullptr, text, caption, style, &options);
}

int AppChartOrderDialogs::ConfirmOrder(const OrderConfirmation& order, bool& dontShowAgain) {
    Dlg_Dom_Order dialog(order, m_session.TradingInterface());
    const int answer = dialog.DoModal();
    // Read after DoModal has returned, so it holds the check box as the user left it when the
    // dialog closed.
    dontShowAgain = dialog.DontShowAgain();
    return answer;
}

int AppChartOrderDialogs::EditOrder(const TRAPI::DrawnOrder& order) {
    // The active chart's time frame is asked for on each call, so the dialog gets the chart open
    // now, or nullopt when none is.
    OrderPlacement dialog(order, m_session.TradingInterface(), m_activeChartMinutes());
    return dialog.DoModal();
}

}  // namespace app
