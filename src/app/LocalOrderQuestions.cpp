/*
 * Before the workspace's charts close, counts the locally held orders and trailing stops through
 * the trading interface, asks the user about each kind that exists, and sends, deletes or stops
 * them according to the answers.
 */
#include "app/LocalOrderQuestions.h"

#include <string>

#include "platform/Services.h"
#include "trading/TradingApi.h"

namespace app {

bool SettleLocalOrders(TRAPI::TradingApi& api) {
    int held = 0;
    int trailing = 0;
    // Both counts are filled by reference; a count of zero skips that question entirely.
    api.CountOrders(held, trailing);
    plat::Prompter& prompter = plat::Services::GetPrompter();
    if (held > 0) {
        std::string broker = api.GetSettingsPrefix();
        if (!broker.empty()) {
            // The broker's name is the settings prefix without its last character; the emptiness
            // check keeps pop_back off an empty string.
            broker.pop_back();
        }
        const int answer = prompter.MessageBox(
            "There are locally held orders. These orders will\nbe deleted when closing charts.\n\nWould you "
            "like "
            "to send them to " +
                broker + " as entry orders?\n\nYes - Send local orders to " + broker +
                " and delete charts.\nNo - Delete local orders and delete charts.\nCancel - Don't make any "
                "changes.\n",
            "Send Local Orders?", MB_YESNOCANCEL | MB_ICONERROR);
        // Cancel returns before any order is touched; No falls through to deleting the local
        // orders.
        if (answer == IDCANCEL) {
            return false;
        }
        if (answer == IDYES) {
            api.SendLocalOrders("");
        } else {
            api.DeleteLocalOrders("");
        }
    }
    if (trailing > 0) {
        const int answer = prompter.MessageBox(
            "There are trailing stop orders on these charts. These orders\nwill no longer continue to trail "
            "once "
            "the charts are closed.\n\nWould you like to continue and stop trailing now?",
            "Trailing Stop Orders?", MB_YESNO | MB_ICONERROR);
        // A No here returns false even when the held orders were already sent or deleted above.
        if (answer != IDYES) {
            return false;
        }
        api.StopTrailingOrders("");
    }
    return true;
}

}  // namespace app
