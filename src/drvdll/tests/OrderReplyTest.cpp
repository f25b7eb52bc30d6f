/*
 * Checks ReadOrderReply, which reads the broker's answer to an order request, either an XML
 * document or an HTML page. It returns steps, each of which is either an acknowledgement with a
 * kind and a text, or an OldCancel or OldConfirm instruction. AcksOf flattens a reading into kind
 * and text pairs, and fails the test for any step that is not an acknowledgement. Read passes
 * false for the flag that the review-form test sets to true. Error texts name the account and
 * client order id taken from the order text, and oldIds, when given, replaces the old order id
 * read from the reply.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DRVOrderReply.h"

namespace drv {
namespace {

using Action = OrderReplyStep::Action;
using Acks = std::vector<std::pair<std::string, std::string>>;

// EXPECT rather than ASSERT, so a wrong action is reported but the pair is still compared.
Acks AcksOf(const OrderReplyReading& reading) {
    Acks acks;
    for (const OrderReplyStep& step : reading.steps) {
        EXPECT_EQ(step.action, Action::Acknowledge);
        acks.emplace_back(step.kind, step.text);
    }
    return acks;
}

Acks Read(const std::string& reply, const std::string& orderText = "", const std::string& oldIds = "") {
    return AcksOf(ReadOrderReply(reply, orderText, oldIds, false));
}

TEST(OrderReply, MissingRepliesAndBrokerErrorsAreErrorsNamingTheOrder) {
    const std::string text = "accountid=123~clientorderid=77~symbol=IBM";
    // An empty reply or ERR gives kNoResponseAck. XML with no result element gives "Undefined
    // result returned". FAIL uses the error element, or else "Unknown error". Only accountid and
    // clientorderid are copied from the order text, so symbol=IBM never appears.
    EXPECT_EQ(Read("", text), (Acks{{"error", kNoResponseAck}}));
    EXPECT_EQ(Read("ERR", text), (Acks{{"error", kNoResponseAck}}));
    EXPECT_EQ(Read("<amtd><nothing/></amtd>", text),
              (Acks{{"error", "accountid=123~clientorderid=77~error=Undefined result returned"}}));
    EXPECT_EQ(Read("<amtd><result>FAIL</result><error>Invalid session</error></amtd>", text),
              (Acks{{"error", "accountid=123~clientorderid=77~error=Invalid session"}}));
    EXPECT_EQ(Read("<amtd><result>FAIL</result></amtd>", "symbol=IBM"),
              (Acks{{"error", "error=Unknown error"}}));
}

TEST(OrderReply, EachOrderWrapperGivesOneAckInDocumentOrder) {
    const std::string reply =
        "<?xml version=\"1.0\"?><amtd><result>OK</result>"
        "<order-wrapper><client-order-id>77</client-order-id><order><order-id>5001</order-id>"
        "<account-id>123</account-id></order></order-wrapper>"
        "<order-wrapper><client-order-id>78</client-order-id><error>Insufficient "
        "funds</error></order-wrapper>"
        "<order-wrapper><client-order-id>79</client-order-id></order-wrapper>"
        "</amtd>";
    // Each order-wrapper gives one ack. An order element gives ok with its ids, an error element
    // gives error, and a wrapper with neither gives "no order returned".
    EXPECT_EQ(Read(reply), (Acks{{"ok", "clientorderid=77~orderid=5001~accountid=123~"},
                                 {"error", "clientorderid=78~error=Insufficient funds"},
                                 {"error", "clientorderid=79~error=no order returned"}}));
}

TEST(OrderReply, EditAcksNameTheReplacedOrder) {
    // The broker echoes the order string; the replaced id is read from it.
    const std::string edit =
        "<amtd><result>OK</result><orderstring>accountid=123~orderid=4000~price=10</orderstring>"
        "<order-wrapper><order><order-id>4001</order-id></order></order-wrapper></amtd>";
    // The echoed orderstring supplies 4000, which is added as oldorderid after the new id and the
    // account.
    EXPECT_EQ(Read(edit), (Acks{{"ok", "orderid=4001~accountid=123~oldorderid=4000~"}}));
    // A replacement of a pair names both old orders instead.
    EXPECT_EQ(Read(edit, "", "4000,4002"),
              (Acks{{"ok", "orderid=4001~accountid=123~oldorderid=4000,4002~"}}));
    // Without an order id of its own the replaced id stands for it, and is not repeated.
    const std::string noId =
        "<amtd><result>OK</result><orderstring>accountid=123~orderid=4000</orderstring>"
        "<order-wrapper><order><symbol>IBM</symbol></order></order-wrapper></amtd>";
    // The wrapper has no order-id, so orderid=4000 comes from the echo and no oldorderid is added.
    EXPECT_EQ(Read(noId), (Acks{{"ok", "orderid=4000~accountid=123~"}}));
}

TEST(OrderReply, CancelRepliesAckEachOrder) {
    const std::string reply =
        "<amtd><result>OK</result><cancel-order-messages><account-id>123</account-id>"
        "<order><order-id>1001</order-id><error>false</error><message>Cancel request sent</message></order>"
        "<order><order-id>1002</order-id><error>Already filled</error><message>Too late</message></order>"
        "</cancel-order-messages></amtd>";
    // An error element of "false" counts as success, and the message follows. Any other error text
    // is joined to the message with a space.
    EXPECT_EQ(Read(reply),
              (Acks{{"cancel ok", "accountid=123~orderid=1001~message=Cancel request sent"},
                    {"cancel error", "accountid=123~orderid=1002~error=Already filled Too late"}}));
}

TEST(OrderReply, ConditionalOrdersAreCancelledThroughTheOlderInterface) {
    const std::string reply =
        "<amtd><result>OK</result><cancel-order-messages><account-id>123</account-id>"
        "<order><order-id>1003</order-id><error>Conditional orders cannot be cancelled through this "
        "interface</error></order></cancel-order-messages></amtd>";
    // That error becomes an OldCancel step whose text is the order id followed by '|'.
    const OrderReplyReading reading = ReadOrderReply(reply, "", "", false);
    ASSERT_EQ(reading.steps.size(), 1u);
    EXPECT_EQ(reading.steps[0].action, Action::OldCancel);
    EXPECT_EQ(reading.steps[0].text, "1003|");
}

TEST(OrderReply, PagesFollowThePageRules) {
    struct Case {
        const char* page;
        const char* kind;
        const char* text;
    };
    // An errorText div gives its text with the tags removed. The two Order Notification pages
    // differ only in their table text and an extra table, and give ok and error. A
    // boxSystemAlertText div gives cancel ok for a cancellation and ok otherwise. An error cell is
    // quoted inside a FAILED message. Other pages get fixed texts, with a catch-all at the end.
    const Case cases[] = {
        {"<html><div id=\"errorText\" class=x>Symbol <b>XYZ</b> not found</div></html>", "error",
         "Symbol XYZ not found"},
        {"<html><body>Response not read</body></html>", "error",
         "\"Response not Read\" - the request may have gone through - please check transaction history "
         "before "
         "resubmitting."},
        {"<html>Order Notification<table><tr><td>Your order number is 42</td></tr></table></html>", "ok",
         "Order sent"},
        {"<html>Order Notification<table><tr><td>Thank you</td></tr></table><table>placed</table></html>",
         "error", "Order submission failed"},
        {"<html><div class=\"boxSystemAlertText\">Order 42 was cancelled.</div></html>", "cancel ok",
         "Order 42 was cancelled."},
        {"<html><div class=\"boxSystemAlertText\">Your order was received.</div></html>", "ok",
         "Your order was received."},
        {"<html><td class=\"error\">Not enough buying power</td></table></html>", "error",
         "Request submission FAILED! \"Not enough buying power\""},
        {"<html>Service unavailable</html>", "error",
         "Request cannot be fulfilled at this time. This is a temporary condition."},
        {"<html>Hello</html>", "error",
         "If you are not sure if the request went through, please check directly on the web site."},
    };
    for (const Case& c : cases) {
        // Each page must give exactly one ack.
        EXPECT_EQ(Read(c.page), (Acks{{c.kind, c.text}})) << c.page;
    }
}

TEST(OrderReply, ReviewFormsAreConfirmedOnlyThroughTheOlderInterface) {
    const std::string page =
        "<HTML><form name=\"place\" method=post action=\"/cgi-bin/apps/u/OptionTrade\">"
        "<input type=hidden name=\"stateid\" value=\"S-123\"></form></HTML>";
    // Without the flag, the form is acknowledged as confirmorder with the stateid value. With the
    // flag, an OldConfirm step carries the same id and securityKind 'O'.
    EXPECT_EQ(Read(page), (Acks{{"confirmorder", "S-123"}}));
    const OrderReplyReading old = ReadOrderReply(page, "", "", true);
    ASSERT_EQ(old.steps.size(), 1u);
    EXPECT_EQ(old.steps[0].action, Action::OldConfirm);
    EXPECT_EQ(old.steps[0].text, "S-123");
    EXPECT_EQ(old.steps[0].securityKind, 'O');
}

TEST(OrderReply, AReviewFormCutShortBeforeItsStateIdIsAnError) {
    const std::string page =
        "<HTML><form name=\"place\" method=post action=\"/cgi-bin/apps/u/OptionTrade\">"
        "<input type=hidden name=\"stateid\" value=";
    // A stateid with no value gives the same error in both modes, never a confirm step.
    for (const bool viaOldInterface : {false, true}) {
        EXPECT_EQ(AcksOf(ReadOrderReply(page, "", "", viaOldInterface)),
                  (Acks{{"error", "The order review form names no state id."}}))
            << viaOldInterface;
    }
}

}  // namespace
}  // namespace drv
