/*
 * Typed cell readers, plus the row readers of the offer, summary, message and account records.
 * Each ReadCell overload looks the column up by name and converts it with the runtime function for
 * the field's type, so a field's declared type decides how its cell is read. The row readers call
 * them column by column and then derive or normalise a few values: the spread, the mail type, the
 * account kind and the margin-call code.
 */
#include "trading/backends/plyx/PlyxTableRows.h"

#include <cmath>
#include <string>

#include "trading/backends/plyx/runtime/PlyxRuntime.h"

namespace TRAPI::PLYX {

namespace {

// The column name is passed as a std::string built from the view on each lookup.
PLYXRT::PlyxCell CellOf(const PLYXRT::PlyxRow& row, std::string_view column) {
    return row.GetCell(std::string(column));
}

}  // namespace

void ReadCell(const PLYXRT::PlyxRow& row, std::string_view column, std::string& field) {
    field = PLYXRT::CellText(CellOf(row, column));
}

// This overload is chosen for std::int32_t fields, so PLYX_SummaryRow's BuyAmountK and AmountK are
// read through CellInt.
void ReadCell(const PLYXRT::PlyxRow& row, std::string_view column, std::int32_t& field) {
    field = PLYXRT::CellInt(CellOf(row, column));
}

void ReadCell(const PLYXRT::PlyxRow& row, std::string_view column, double& field) {
    field = PLYXRT::CellDouble(CellOf(row, column));
}

void ReadCell(const PLYXRT::PlyxRow& row, std::string_view column, bool& field) {
    field = PLYXRT::CellBool(CellOf(row, column));
}

void ReadCell(const PLYXRT::PlyxRow& row, std::string_view column, plat::OleDate& field) {
    // Marked valid: the runtime's dates always are, and the zero date of an
    // empty cell is a date too.
    field = plat::OleDate(PLYXRT::CellDate(CellOf(row, column)).Raw(), plat::OleStatus::Valid);
}

void PLYX_OfferRow::ReadRow(const std::shared_ptr<PLYXRT::PlyxRow>& row) {
    if (!row) {
        return;
    }
    const PLYXRT::PlyxRow& r = *row;
    ReadCell(r, "Instrument", Instrument);
    ReadCell(r, "OfferID", OfferID);
    ReadCell(r, "Bid", Bid);
    ReadCell(r, "Ask", Ask);
    ReadCell(r, "Hi", Hi);
    ReadCell(r, "Low", Low);
    ReadCell(r, "IntrB", IntrB);
    ReadCell(r, "IntrS", IntrS);
    ReadCell(r, "ContractCurrency", ContractCurrency);
    ReadCell(r, "ContractSize", ContractSize);
    ReadCell(r, "Digits", Digits);
    ReadCell(r, "DefaultSortOrder", DefaultSortOrder);
    ReadCell(r, "PipCost", PipCost);
    ReadCell(r, "MMR", MMR);
    ReadCell(r, "Time", Time);
    ReadCell(r, "BidChangeDirection", BidChangeDirection);
    ReadCell(r, "AskChangeDirection", AskChangeDirection);
    ReadCell(r, "HiChangeDirection", HiChangeDirection);
    ReadCell(r, "LowChangeDirection", LowChangeDirection);
    ReadCell(r, "QuoteID", QuoteID);
    ReadCell(r, "BidID", BidID);
    ReadCell(r, "AskID", AskID);
    // This needs Bid, Ask and Digits read first. Example: Bid 1.10000, Ask 1.10015 and Digits 5
    // give 0.00015 × 10^4 = 1.5 pips, and fabs makes the order of the two prices irrelevant. If a
    // read above throws, SpreadPips keeps its old value.
    SpreadPips = std::fabs(Bid - Ask) * std::pow(10.0, Digits - 1);
}

void PLYX_SummaryRow::ReadRow(const std::shared_ptr<PLYXRT::PlyxRow>& row) {
    if (!row) {
        return;
    }
    const PLYXRT::PlyxRow& r = *row;
    ReadCell(r, "OfferID", OfferID);
    ReadCell(r, "DefaultSortOrder", DefaultSortOrder);
    ReadCell(r, "Instrument", Instrument);
    ReadCell(r, "SellNetPL", SellNetPL);
    ReadCell(r, "SellAmountK", SellAmountK);
    ReadCell(r, "SellAvgOpen", SellAvgOpen);
    ReadCell(r, "BuyClose", BuyClose);
    ReadCell(r, "SellClose", SellClose);
    ReadCell(r, "BuyAvgOpen", BuyAvgOpen);
    ReadCell(r, "BuyAmountK", BuyAmountK);
    ReadCell(r, "BuyNetPL", BuyNetPL);
    ReadCell(r, "AmountK", AmountK);
    ReadCell(r, "GrossPL", GrossPL);
    ReadCell(r, "NetPL", NetPL);
}

void PLYX_MessageRow::ReadRow(const std::shared_ptr<PLYXRT::PlyxRow>& row) {
    if (!row) {
        return;
    }
    const PLYXRT::PlyxRow& r = *row;
    ReadCell(r, "ContentType", ContentType);
    ReadCell(r, "MsgID", MsgID);
    ReadCell(r, "Time", Time);
    ReadCell(r, "From", From);
    ReadCell(r, "Type", Type);
    ReadCell(r, "Feature", Feature);
    ReadCell(r, "Text", Text);
    // The value is read into a local so that MailType is assigned only after the range check: 5 is
    // kept, while 9 or -1 store 0.
    std::int32_t mailType = 0;
    ReadCell(r, "MailType", mailType);
    MailType = mailType >= 1 && mailType <= 8 ? mailType : 0;
}

void PLYX_AccountRow::ReadRow(const std::shared_ptr<PLYXRT::PlyxRow>& row) {
    if (!row) {
        return;
    }
    const PLYXRT::PlyxRow& r = *row;
    ReadCell(r, "AccountID", AccountID);
    ReadCell(r, "AccountName", AccountName);
    ReadCell(r, "Balance", Balance);
    ReadCell(r, "Equity", Equity);
    ReadCell(r, "DayPL", DayPL);
    ReadCell(r, "NontrdEqty", NontrdEqty);
    ReadCell(r, "M2MEquity", M2MEquity);
    ReadCell(r, "UsedMargin", UsedMargin);
    ReadCell(r, "UsableMargin", UsableMargin);
    ReadCell(r, "GrossPL", GrossPL);

    std::string kind;
    ReadCell(r, "Kind", kind);
    // The comparisons are exact: "032" or " 32" match none and leave Kind as it was.
    if (kind == "32") {
        Kind = 0;
    } else if (kind == "36") {
        Kind = 1;
    } else if (kind == "40") {
        Kind = 2;
    }

    std::string marginCall;
    ReadCell(r, "MarginCall", marginCall);
    // These are case-sensitive single letters: "y" or the empty text store 0.
    if (marginCall == "Y") {
        MarginCall = 1;
    } else if (marginCall == "W") {
        MarginCall = 2;
    } else if (marginCall == "Q") {
        MarginCall = 3;
    } else if (marginCall == "A") {
        MarginCall = 4;
    } else {
        MarginCall = 0;
    }

    // These two are read after the coded columns, so a throw in the Kind or MarginCall reads
    // leaves them as they were.
    ReadCell(r, "IsUnderMarginCall", IsUnderMarginCall);
    ReadCell(r, "Hedging", Hedging);
}

}  // namespace TRAPI::PLYX
