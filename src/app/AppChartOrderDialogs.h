#pragma once

#include <functional>
#include <optional>
#include <string>

#include "chart/ChartOrderDialogs.h"

struct Session;

namespace app {

// The program's windows for the orders on a chart: the message box with
// "Don't ask me again", the order confirmation and the order entry dialog.
// Each is modal and has no owner window; the confirmation and the order entry
// work through the session's trading interface.
class AppChartOrderDialogs : public ChartOrderDialogs {
public:
    // activeChartMinutes: the time frame of the workspace's active chart,
    // nullopt while none is open; the order entry dialog needs it.
    AppChartOrderDialogs(const Session& session, std::function<std::optional<int>()> activeChartMinutes);

    int AskDontAsk(const std::string& text, const std::string& caption, UINT style, int helpId,
                   const std::string& answerKey) override;
    int ConfirmOrder(const OrderConfirmation& order, bool& dontShowAgain) override;
    int EditOrder(const TRAPI::DrawnOrder& order) override;

private:
    const Session& m_session;
    std::function<std::optional<int>()> m_activeChartMinutes;
};

}  // namespace app
