// The forex back-end's records of "Offers", "Summary", "Messages" and
// "Accounts" rows: what each reader takes from its cells.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "trading/backends/plyx/PlyxTableRows.h"
#include "trading/backends/plyx/tests/PlyxFixture.h"

namespace plyx_test {
namespace {

using PLYXRT::PlyxCell;
using TRAPI::PLYX::PLYX_AccountRow;
using TRAPI::PLYX::PLYX_MessageRow;
using TRAPI::PLYX::PLYX_OfferRow;
using TRAPI::PLYX::PLYX_SummaryRow;

// Builds the cells of one offer row keyed by column name. Only bid, ask and digits vary, so each
// case changes just the inputs of the spread.
std::map<std::string, PlyxCell> OfferCells(double bid, double ask, std::int32_t digits) {
    return {{"OfferID", std::string("7")},
            {"Instrument", std::string("EUR/USD")},
            {"Bid", bid},
            {"Ask", ask},
            {"Hi", 1.25},
            {"Low", 1.22},
            {"IntrB", 0.1},
            {"IntrS", -0.2},
            {"ContractCurrency", std::string("EUR")},
            {"ContractSize", std::int32_t{10000}},
            {"Digits", digits},
            {"DefaultSortOrder", std::int32_t{3}},
            {"PipCost", 1.0},
            {"MMR", 50.0},
            {"Time", plat::OleDate(2026, 12, 14, 11, 59, 0)},
            {"BidChangeDirection", std::int32_t{1}},
            {"AskChangeDirection", std::int32_t{-1}},
            {"HiChangeDirection", std::int32_t{0}},
            {"LowChangeDirection", std::int32_t{0}},
            {"QuoteID", std::string("Q1")},
            {"BidID", std::int32_t{11}},
            {"AskID", std::int32_t{12}}};
}

// The buy amount fills both BuyAmountK and AmountK, so the test can show that the two truncate
// alike.
std::map<std::string, PlyxCell> SummaryCells(double buyAmountK, double sellAmountK) {
    return {{"OfferID", std::string("7")}, {"DefaultSortOrder", std::int32_t{3}},
            {"Instrument", std::string("EUR/USD")}, {"SellNetPL", 1.5},
            {"SellAmountK", sellAmountK},         {"SellAvgOpen", 1.2},
            {"BuyClose", 1.3},                    {"SellClose", 1.31},
            {"BuyAvgOpen", 1.21},                 {"BuyAmountK", buyAmountK},
            {"BuyNetPL", 2.5},                    {"AmountK", buyAmountK},
            {"GrossPL", 4.0},                     {"NetPL", 3.5}};
}

// Builds a message row in which MailType is the only cell that varies.
std::map<std::string, PlyxCell> MessageCells(std::int32_t mailType) {
    return {{"ContentType", std::int32_t{1}},
            {"MsgID", std::string("M1")},
            {"Time", plat::OleDate(2026, 12, 14, 9, 0, 0)},
            {"From", std::string("Dealing desk")},
            {"Type", std::string("Text")},
            {"Feature", std::string()},
            {"Text", std::string("Markets close early")},
            {"MailType", mailType}};
}

// Builds an account row with the given Kind and MarginCall texts; every other cell is fixed.
std::map<std::string, PlyxCell> AccountCells(const std::string& kind, const std::string& marginCall) {
    return {{"AccountID", std::string("5521001")},
            {"AccountName", std::string("demo account")},
            {"Balance", 50000.0},
            {"Equity", 50100.0},
            {"DayPL", 100.0},
            {"NontrdEqty", 0.0},
            {"M2MEquity", 50100.0},
            {"UsedMargin", 500.0},
            {"UsableMargin", 49600.0},
            {"GrossPL", 100.0},
            {"Kind", kind},
            {"MarginCall", marginCall},
            {"IsUnderMarginCall", false},
            {"Hedging", std::string("Y")}};
}

// SpreadPips is the size of the gap between bid and ask in units of 10^(1 − digits). A gap of
// 0.0002 with 5 digits is 2 pips, and 0.03 with 3 digits is 3. A bid above the ask still gives a
// positive spread: 1.5 over 1.2 with 1 digit is 0.3. With 0 digits a gap of 1.0 is 0.1 pip.
TEST(PlyxTableRowsTest, AnOfferRowReadsEveryColumnAndItsSpreadInPips) {
    const PLYX_OfferRow offer(Row(OfferCells(1.2345, 1.2347, 5)));
    EXPECT_EQ(offer.OfferID, "7");
    EXPECT_EQ(offer.Instrument, "EUR/USD");
    EXPECT_DOUBLE_EQ(offer.Bid, 1.2345);
    EXPECT_DOUBLE_EQ(offer.Ask, 1.2347);
    EXPECT_EQ(offer.ContractCurrency, "EUR");
    EXPECT_EQ(offer.ContractSize, 10000);
    EXPECT_DOUBLE_EQ(offer.MMR, 50.0);
    EXPECT_EQ(offer.Time, plat::OleDate(2026, 12, 14, 11, 59, 0));
    EXPECT_TRUE(offer.Time.IsValid());
    EXPECT_EQ(offer.AskChangeDirection, -1);
    EXPECT_EQ(offer.QuoteID, "Q1");
    EXPECT_EQ(offer.AskID, 12);
    EXPECT_NEAR(offer.SpreadPips, 2.0, 1e-9);

    struct Case {
        double bid;
        double ask;
        std::int32_t digits;
        double pips;
    };
    for (const Case& c : {Case{101.10, 101.13, 3, 3.0}, Case{1.5, 1.2, 1, 0.3}, Case{2.0, 1.0, 0, 0.1}}) {
        EXPECT_NEAR(PLYX_OfferRow(Row(OfferCells(c.bid, c.ask, c.digits))).SpreadPips, c.pips, 1e-9)
            << c.bid << " " << c.ask << " with " << c.digits << " digits";
    }
}

// BuyAmountK and AmountK drop the fraction toward zero (2.9 to 2, −2.9 to −2), while SellAmountK
// keeps 2.9 and −1.5. A second ReadRow on the same object overwrites the fields the first one set.
TEST(PlyxTableRowsTest, SummaryAmountsTruncateTowardZeroButTheSellAmountKeepsItsFraction) {
    PLYX_SummaryRow summary;
    summary.ReadRow(Row(SummaryCells(2.9, 2.9)));
    EXPECT_EQ(summary.BuyAmountK, 2);
    EXPECT_EQ(summary.AmountK, 2);
    EXPECT_DOUBLE_EQ(summary.SellAmountK, 2.9);
    summary.ReadRow(Row(SummaryCells(-2.9, -1.5)));
    EXPECT_EQ(summary.BuyAmountK, -2);
    EXPECT_DOUBLE_EQ(summary.SellAmountK, -1.5);
    EXPECT_EQ(summary.Instrument, "EUR/USD");
    EXPECT_DOUBLE_EQ(summary.NetPL, 3.5);
}

// MailType values 1 to 8 are kept as they are, and any other value, including 0 and negatives,
// becomes 0.
TEST(PlyxTableRowsTest, AMessageKeepsMailTypesOneToEightAndZeroesTheRest) {
    for (const auto& [cell, kept] :
         std::map<std::int32_t, std::int32_t>{{1, 1}, {8, 8}, {9, 0}, {0, 0}, {-3, 0}}) {
        EXPECT_EQ(PLYX_MessageRow(Row(MessageCells(cell))).MailType, kept) << cell;
    }
    const PLYX_MessageRow message(Row(MessageCells(2)));
    EXPECT_EQ(message.MsgID, "M1");
    EXPECT_EQ(message.Text, "Markets close early");
    EXPECT_EQ(message.Feature, "");
}

// Kind maps the texts "32", "36" and "40" to 0, 1 and 2. MarginCall maps "Y", "W", "Q" and "A" to
// 1, 2, 3 and 4, and any other text, whether empty, "N" or lower case, to 0.
TEST(PlyxTableRowsTest, AccountKindAndMarginCallAreMappedFromTheirTexts) {
    PLYX_AccountRow account;
    account.ReadRow(Row(AccountCells("36", "Q")));
    EXPECT_EQ(account.Kind, 1);
    EXPECT_EQ(account.MarginCall, 3);
    EXPECT_EQ(account.AccountID, "5521001");
    EXPECT_DOUBLE_EQ(account.UsableMargin, 49600.0);
    EXPECT_EQ(account.Hedging, "Y");

    // An unknown kind keeps the earlier one; unknown margin calls are 0.
    account.ReadRow(Row(AccountCells("99", "q")));
    EXPECT_EQ(account.Kind, 1);
    EXPECT_EQ(account.MarginCall, 0);

    struct Case {
        const char* kind;
        std::int32_t expectedKind;
        const char* marginCall;
        std::int32_t expectedMarginCall;
    };
    for (const Case& c : {Case{"32", 0, "Y", 1}, Case{"40", 2, "W", 2}, Case{"36", 1, "A", 4},
                          Case{"36", 1, "", 0}, Case{"36", 1, "N", 0}}) {
        // Each case reads into a fresh row, so no Kind left by an earlier read can be kept.
        PLYX_AccountRow row;
        row.ReadRow(Row(AccountCells(c.kind, c.marginCall)));
        EXPECT_EQ(row.Kind, c.expectedKind) << c.kind;
        EXPECT_EQ(row.MarginCall, c.expectedMarginCall) << c.marginCall;
    }
}

// ReadRow with a null row returns without changing any field, and a text cell with no value reads
// as empty text.
TEST(PlyxTableRowsTest, ANullRowChangesNothingAndAnEmptyTextCellReadsEmpty) {
    PLYX_AccountRow account;
    account.ReadRow(Row(AccountCells("40", "Y")));
    const PLYX_AccountRow before = account;
    account.ReadRow(nullptr);
    EXPECT_EQ(account.AccountID, before.AccountID);
    EXPECT_EQ(account.Kind, 2);

    std::map<std::string, PlyxCell> cells = MessageCells(1);
    cells["Text"] = PlyxCell{};
    EXPECT_EQ(PLYX_MessageRow(Row(cells)).Text, "");
}

// Cells are read in order, and a missing cell makes ReadRow throw ComError. Fields read before
// UsedMargin, such as AccountID and M2MEquity, hold the new values. UsableMargin and Kind, read
// after it, keep their earlier 0 and 2.
TEST(PlyxTableRowsTest, ACellTheRuntimeRefusesKeepsTheFieldsReadBeforeIt) {
    std::map<std::string, PlyxCell> cells = AccountCells("32", "Y");
    cells.erase("UsedMargin");
    PLYX_AccountRow account;
    // Kind is preset to 2 because the row's "32" would map to 0, so the final check shows whether
    // the read ever reached that cell.
    account.Kind = 2;
    EXPECT_THROW(account.ReadRow(Row(cells)), plat::ComError);
    EXPECT_EQ(account.AccountID, "5521001");
    EXPECT_DOUBLE_EQ(account.M2MEquity, 50100.0);
    EXPECT_DOUBLE_EQ(account.UsableMargin, 0.0);
    EXPECT_EQ(account.Kind, 2) << "read after the refused cell";
}

}  // namespace
}  // namespace plyx_test
