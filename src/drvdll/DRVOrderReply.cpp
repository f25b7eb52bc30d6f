/*
 * Turns the broker's reply to an order command into an ordered list of steps. Each step is either
 * an acknowledgement (kind and tilde-joined text) or a follow-up to send through the older
 * interface. ReadOrderReply picks the path. An empty or "ERR" reply gives the no-response
 * acknowledgement. An order page is handed to ReadOrderPage. Anything else is parsed as XML and
 * routed on its result element to ReadCancelReply or ReadOrderWrappers. The Field and ValueAt
 * helpers build and read the "key=value~" fields that every acknowledgement text uses.
 */
#include "DRVOrderReply.h"

#include "DRVOrderPage.h"
#include "DRVTextHelpers.h"
#include "TXMLThing.h"

namespace drv {
namespace {

// The value after the key that starts at `at`, up to the next "~" or "<"
// within 100 characters of the key; empty when neither ends it there.
std::string ValueAt(const std::string& text, size_t at, size_t keyLength) {
    // The value must end within 100 characters of the key's start. For text "orderid=123~x" with
    // at 0 and key length 8, the search from offset 8 finds "~" at 11 and returns "123".
    const std::string reach = text.substr(at, 100);
    const auto end = reach.find_first_of("~<", keyLength);
    if (end == std::string::npos)
        return "";
    return reach.substr(keyLength, end - keyLength);
}

// The id an edit replaced, as the broker echoes the order string.
std::string ReplacedId(const std::string& reply) {
    // The key is matched either at the very start of the reply or just after a "~", so a key such
    // as "clientorderid=" is never mistaken for it; the +1 below skips that "~".
    if (reply.compare(0, 8, "orderid=") == 0)
        return ValueAt(reply, 0, 8);
    const auto at = reply.find("~orderid=");
    return at == std::string::npos ? "" : ValueAt(reply, at + 1, 8);
}

OrderReplyStep AckStep(std::string kind, std::string text) {
    return {OrderReplyStep::Action::Acknowledge, std::move(kind), std::move(text)};
}

std::string Field(const std::string& key, const std::string& value) {
    // An empty value gives no field at all, so absent ids and accounts are left out of the text
    // instead of written as "key=~".
    return value.empty() ? "" : key + "=" + value + "~";
}

void ReadCancelReply(TXMLThing& messages, std::vector<OrderReplyStep>& steps) {
    const std::string account = messages.GetText("account-id", false);
    // Each "order" element under the cancel messages yields exactly one step.
    for (int i = 0; TXMLThing* order = messages.Find("order", i, false); ++i) {
        const std::string orderId = order->GetText("order-id", false);
        const std::string error = order->GetText("error", false);
        const std::string message = order->GetText("message", false);
        // Orders that this interface refuses to cancel are queued as an OldCancel, with the id
        // followed by "|" as that action expects.
        if ((message + error).find("Conditional orders cannot be cancelled through this interface") !=
            std::string::npos) {
            steps.push_back({OrderReplyStep::Action::OldCancel, "", orderId + "|"});
        } else if (!error.empty() && error != "false") {
            steps.push_back(AckStep("cancel error", "accountid=" + account + "~orderid=" + orderId +
                                                        "~error=" + error + " " + message));
        } else {
            steps.push_back(
                AckStep("cancel ok", "accountid=" + account + "~orderid=" + orderId + "~message=" + message));
        }
    }
}

void ReadOrderWrappers(TXMLThing& root, const std::string& reply, const std::string& oldOrderIds,
                       std::vector<OrderReplyStep>& steps) {
    // Each "order-wrapper" element yields exactly one acknowledgement step.
    for (int i = 0; TXMLThing* wrapper = root.Find("order-wrapper", i, false); ++i) {
        // Client id and account come from the wrapper when present, and otherwise from the tilde
        // fields echoed in the raw reply.
        std::string clientId = wrapper->GetText("client-order-id", true);
        if (clientId.empty())
            clientId = GetTildeValue(reply, "clientorderid");
        std::string ids;
        for (int n = 0; TXMLThing* id = wrapper->Find("order-id", n, true); ++n)
            ids += (n == 0 ? "" : ",") + id->Text();
        std::string account = wrapper->GetText("account-id", true);
        if (account.empty())
            account = GetTildeValue(reply, "accountid");
        std::string replaced = ReplacedId(reply);
        // With no order-id elements, the id echoed in the reply's order string stands in as the
        // order id. In that case replaced equals ids and no oldorderid field is written, unless
        // oldOrderIds overrides it below.
        if (ids.empty())
            ids = replaced;
        if (!oldOrderIds.empty())
            replaced = oldOrderIds;

        const std::string fields = Field("clientorderid", clientId) + Field("orderid", ids) +
                                   Field("accountid", account) +
                                   (replaced != ids ? Field("oldorderid", replaced) : "");
        // The outcome is decided in this order: a non-empty error element, then the presence of an
        // order element, then "no order returned".
        TXMLThing* error = wrapper->Find("error", 0, false);
        if (error && !error->Text().empty())
            steps.push_back(AckStep("error", fields + "error=" + error->Text()));
        else if (wrapper->Find("order", 0, true))
            steps.push_back(AckStep("ok", fields));
        else
            steps.push_back(AckStep("error", "clientorderid=" + clientId + "~error=no order returned"));
    }
}

}  // namespace

OrderReplyReading ReadOrderReply(const std::string& reply, const std::string& orderText,
                                 const std::string& oldOrderIds, bool viaOldInterface) {
    OrderReplyReading reading;
    // An empty or "ERR" reply ends reading with a single step, since nothing in it can be parsed.
    if (reply.empty() || reply == "ERR") {
        reading.steps.push_back(AckStep("error", kNoResponseAck));
        return reading;
    }
    // Order pages come from the older interface. A confirm state id means the review form must
    // still be confirmed, so the step is an OldConfirm instead of an acknowledgement.
    if (IsOrderPage(reply)) {
        const OrderPageOutcome page = ReadOrderPage(reply, viaOldInterface);
        reading.noReviewForm = page.noReviewForm;
        if (!page.confirmStateId.empty())
            reading.steps.push_back(
                {OrderReplyStep::Action::OldConfirm, "", page.confirmStateId, page.confirmSecurityKind});
        else
            reading.steps.push_back(AckStep(page.kind, page.text));
        return reading;
    }

    // The order text is lowercased before the client id and account are read, so the values in the
    // prefix are lowercase too.
    const std::string lowerText = LowerCase(orderText);
    std::string clientId;
    if (const auto at = lowerText.find("clientorderid="); at != std::string::npos)
        clientId = ValueAt(lowerText, at, 14);
    const std::string account = GetTildeValue(lowerText, "accountid");
    const std::string prefix = Field("accountid", account) + Field("clientorderid", clientId);

    TXMLThing root;
    root.ParseText(reply);
    TXMLThing* result = root.Find("result", 0, false);
    if (!result) {
        // Every error acknowledgement starts with the account and client-id fields of the command.
        reading.steps.push_back(AckStep("error", prefix + "error=Undefined result returned"));
    } else if (result->Text() != "OK") {
        TXMLThing* error = root.Find("error", 0, false);
        reading.steps.push_back(
            AckStep("error", prefix + "error=" + (error ? error->Text() : "Unknown error")));
    } else if (reply.find("cancel-order-messages") != std::string::npos) {
        if (TXMLThing* messages = root.Find("cancel-order-messages", 0, false))
            ReadCancelReply(*messages, reading.steps);
    } else {
        ReadOrderWrappers(root, reply, oldOrderIds, reading.steps);
    }
    return reading;
}

}  // namespace drv
