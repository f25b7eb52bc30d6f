/*
 * Checks the text helpers that turn tilde-separated order texts into form-encoded request bodies.
 * TradeServiceFor picks the service name for a new order. The Body functions build bodies from one
 * or more orders, and the IsSafe checks decide which values may be placed into such texts. The
 * remaining tests pin small rules: the OCA ticket scan window, plus-sign removal and the tidying
 * of acknowledgement texts.
 */
#include <gtest/gtest.h>

#include "DRVOrderText.h"

namespace drv {
namespace {

// The security kind gives the default, and an OCA ticket, a second leg or a strategy key can
// override it. An OCA ticket becomes ConditionalOptionTrade only when a leg action is an option
// word such as selltoclose. A buy with a selltoopen second leg becomes BuyWriteOptionTrade. The
// strategy key and its value match in any case.
TEST(OrderText, NewOrderServiceFollowsTicketOptionWordsAndStrategy) {
    struct Case {
        const char* text;
        int securityKind;
        const char* service;
    };
    const Case cases[] = {
        {"symbol=IBM~action=buy~quantity=100", kEquity, "EquityTrade"},
        {"symbol=IBM~action=buy~quantity=100", kOption, "OptionTrade"},
        {"ordticket=oca~totlegs=2~action1=selltoclose~action2=sell", kEquity, "ConditionalOptionTrade"},
        {"ordticket=oca~totlegs=2~action1=sell~action2=buy", kEquity, "ConditionalEquityTrade"},
        {"action=buy~symbol=IBM~action2=selltoopen~symbol2=IBM_C", kEquity, "BuyWriteOptionTrade"},
        {"action=buy~action2=buy~symbol=IBM", kEquity, "EquityTrade"},  // no option word
        {"Strategy=Straddle~symbol=IBM", kEquity, "StraddleOptionTrade"},
        {"strategy=STRANGLE", kEquity, "StrangleOptionTrade"},
        {"strategy=buywrite", kEquity, "BuyWriteOptionTrade"},
        {"strategy=spread", kEquity, "SpreadOptionTrade"},
        {"strategy=combo", kEquity, "ComboOptionTrade"},
        // Neither equity nor option: no service, the command is refused.
        {"symbol=IBM~action=buy", 'X', ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TradeServiceFor(c.text, c.securityKind), c.service) << c.text;
}

// Each '|'-separated order becomes its own orderstring field, URL-encoded (= to %3D, ~ to %7E).
// Runs of ~ are reduced to one, and a trailing & follows every field.
TEST(OrderText, NewOrdersBodyHoldsOneEncodedOrderStringPerOrder) {
    EXPECT_EQ(NewOrdersBody("KOV", "symbol=IBM~action=buy~~quantity=100|symbol=MSFT~action=sell"),
              "source=KOV&orderstring=symbol%3DIBM%7Eaction%3Dbuy%7Equantity%3D100&"
              "orderstring=symbol%3DMSFT%7Eaction%3Dsell&");
    // "~~~" reduces to one "~"; an empty order gives an empty field.
    EXPECT_EQ(NewOrdersBody("KOV", "a=1~~~b=2|"), "source=KOV&orderstring=a%3D1%7Eb%3D2&orderstring=&");
    // Plus signs in front of values are removed.
    EXPECT_EQ(DropPlusSigns("price=+12.5~quantity=+100"), "price=12.5~quantity=100");
}

// The first accountid= token, matched in any case, is moved to the front. The rest splits on
// commas, tildes and blanks into one orderid each, upper-cased and encoded. Quotes keep a blank
// inside one id, encoded as +, and with no account the body starts at source.
TEST(OrderText, CancelBodyTakesTheAccountFirstAndEncodesEveryId) {
    EXPECT_EQ(CancelBody("KOV", "accountid=123456789,1001,1002"),
              "accountid=123456789&source=KOV&orderid=1001&orderid=1002");
    // Only the first account token counts; a later one is an id like the others.
    EXPECT_EQ(CancelBody("KOV", "1001~AccountId=7 accountid=8"),
              "accountid=7&source=KOV&orderid=1001&orderid=ACCOUNTID%3D8");
    EXPECT_EQ(CancelBody("KOV", "'10 01'"), "source=KOV&orderid=10+01");
}

// Unlike NewOrdersBody, the text is neither split at | nor has its ~ runs reduced; it is only
// encoded.
TEST(OrderText, EditBodyKeepsTheWholeText) {
    EXPECT_EQ(EditOrderBody("KOV", "orderid=5~~price=1|x"),
              "source=KOV&orderstring=orderid%3D5%7E%7Eprice%3D1%7Cx");
}

// The match needs ordticket=oca followed by ~ or the end of the text, so ocax does not count, and
// a ticket beginning past 255 characters is not seen.
TEST(OrderText, OcaTicketCountsOnlyWithinTheFirst255Characters) {
    EXPECT_TRUE(CarriesOcaTicket("orderid=5~ordticket=oca"));
    EXPECT_FALSE(CarriesOcaTicket("orderid=5~ordticket=ocax~"));
    EXPECT_FALSE(CarriesOcaTicket(std::string(260, 'a') + "~ordticket=oca~"));
}

// Both checks refuse ~, =, |, <, > and line breaks, any of which could start a new field, pair or
// order. The id check also refuses comma and blank, on which a cancel splits, as well as hyphen
// and the empty string; . and + pass in both.
TEST(OrderText, ValuesThatWouldAddFieldsOrOrdersAreRefused) {
    struct Case {
        const char* value;
        bool safeValue;
        bool safeId;
    };
    const Case cases[] = {
        {"IBM", true, true},        {"BRK.B", true, true},
        {"+IBMAB", true, true},     {"IBM~action=sell", false, false},
        {"IBM=", false, false},     {"IBM|symbol=MSFT", false, false},
        {"IBM<x", false, false},    {"IBM>x", false, false},
        {"IB\nM", false, false},    {"1001,1002", true, false},  // one id must stay one id in a cancel
        {"1001 1002", true, false}, {"10-01", true, false},
        {"", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSafeOrderValue(c.value), c.safeValue) << c.value;
        EXPECT_EQ(IsSafeOrderId(c.value), c.safeId) << c.value;
    }
}

// Leading and trailing blanks are dropped, and each run of CR, LF, tab or blanks inside becomes
// one blank.
TEST(OrderText, AckTextsGetSingleBlanksInPlaceOfLineBreaks) {
    EXPECT_EQ(TidyAckText("  error=Line one\r\n\tline  two \n"), "error=Line one line two");
    EXPECT_EQ(TidyAckText(""), "");
}

}  // namespace
}  // namespace drv
