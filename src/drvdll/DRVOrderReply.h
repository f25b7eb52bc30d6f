#pragma once

#include <string>
#include <vector>

// Reading of the replies to order commands: what each reply acknowledges,
// and what must still be sent for it through the older page interface.
namespace drv {

struct OrderReplyStep {
    enum class Action {
        Acknowledge,  // hand (kind, text) to the sender
        OldCancel,    // cancel `text` (ids each followed by "|") through the older interface
        OldConfirm,   // confirm the review form of state id `text` through the older interface
    };
    Action action = Action::Acknowledge;
    std::string kind;
    std::string text;
    int securityKind = 'S';
};

struct OrderReplyReading {
    std::vector<OrderReplyStep> steps;
    bool noReviewForm = false;  // a page that held neither an error division nor a review form
};

inline constexpr const char* kNoResponseAck =
    "error=No response from the server. The transaction MAY have been sent. Cannot tell for sure.  Check "
    "transaction history before resubmitting.";

// The steps a reply calls for, in order. `orderText` is the command's text;
// `oldOrderIds` names the orders a replacement replaced ("" otherwise).
OrderReplyReading ReadOrderReply(const std::string& reply, const std::string& orderText,
                                 const std::string& oldOrderIds, bool viaOldInterface);

}  // namespace drv
