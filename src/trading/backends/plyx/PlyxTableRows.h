#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/OleDate.h"

namespace PLYXRT {
class PlyxRow;
}

namespace TRAPI::PLYX {

// Reading one cell of a runtime row into a field of the field's own type.
// The runtime delivers every column in one type; a cell of another type, or
// an empty one, gives the empty text, 0, false or the zero date. Texts come
// as the runtime's wide texts and are kept as UTF-8; dates are marked valid.
// A cell the runtime refuses throws its plat::ComError.
void ReadCell(const PLYXRT::PlyxRow& row, std::string_view column, std::string& field);
void ReadCell(const PLYXRT::PlyxRow& row, std::string_view column, std::int32_t& field);
void ReadCell(const PLYXRT::PlyxRow& row, std::string_view column, double& field);
void ReadCell(const PLYXRT::PlyxRow& row, std::string_view column, bool& field);
void ReadCell(const PLYXRT::PlyxRow& row, std::string_view column, plat::OleDate& field);

// The forex back-end's mirrors of one row of the runtime's "Offers",
// "Summary", "Messages" and "Accounts" tables. Plain values, kept by value in
// the back-end's caches under the cache's lock. ReadRow fills the record cell
// by cell by column name; with a null row it does nothing. A cell the runtime
// refuses throws its plat::ComError: the fields read before it keep their new
// values, the others what they had. Numbers of a default record are 0.

// One tradable symbol with its live prices.
struct PLYX_OfferRow {
    PLYX_OfferRow() = default;
    explicit PLYX_OfferRow(const std::shared_ptr<PLYXRT::PlyxRow>& row) { ReadRow(row); }

    // Reads "Instrument" first, then "OfferID", then the rest in field
    // order, and computes SpreadPips.
    void ReadRow(const std::shared_ptr<PLYXRT::PlyxRow>& row);

    std::string OfferID;
    std::string Instrument;  // the symbol, "EUR/USD"
    double Bid = 0.0;
    double Ask = 0.0;
    double Hi = 0.0;
    double Low = 0.0;
    double IntrB = 0.0;
    double IntrS = 0.0;
    std::string ContractCurrency;
    std::int32_t ContractSize = 0;
    std::int32_t Digits = 0;  // decimals of the price
    std::int32_t DefaultSortOrder = 0;
    double PipCost = 0.0;
    double MMR = 0.0;
    plat::OleDate Time;  // of the last quote
    std::int32_t BidChangeDirection = 0;
    std::int32_t AskChangeDirection = 0;
    std::int32_t HiChangeDirection = 0;
    std::int32_t LowChangeDirection = 0;
    std::string QuoteID;
    std::int32_t BidID = 0;
    std::int32_t AskID = 0;
    // |Bid - Ask| in pips: the difference times 10 to the power Digits - 1.
    double SpreadPips = 0.0;
};

// The net position of one offer.
struct PLYX_SummaryRow {
    void ReadRow(const std::shared_ptr<PLYXRT::PlyxRow>& row);

    std::string OfferID;
    std::int32_t DefaultSortOrder = 0;
    std::string Instrument;
    double SellNetPL = 0.0;
    double SellAmountK = 0.0;
    double SellAvgOpen = 0.0;
    double BuyClose = 0.0;
    double SellClose = 0.0;
    double BuyAvgOpen = 0.0;
    std::int32_t BuyAmountK = 0;  // the cell's double, truncated toward zero
    double BuyNetPL = 0.0;
    std::int32_t AmountK = 0;  // the cell's double, truncated toward zero
    double GrossPL = 0.0;
    double NetPL = 0.0;
};

// A message from the broker.
struct PLYX_MessageRow {
    PLYX_MessageRow() = default;
    explicit PLYX_MessageRow(const std::shared_ptr<PLYXRT::PlyxRow>& row) { ReadRow(row); }

    void ReadRow(const std::shared_ptr<PLYXRT::PlyxRow>& row);

    std::int32_t ContentType = 0;
    std::string MsgID;
    plat::OleDate Time;
    std::string From;
    std::string Type;
    std::string Feature;
    std::string Text;
    std::int32_t MailType = 0;  // 1 to 8; any other value of the cell is 0
};

// One trading account.
struct PLYX_AccountRow {
    void ReadRow(const std::shared_ptr<PLYXRT::PlyxRow>& row);

    std::string AccountID;
    std::string AccountName;
    double Balance = 0.0;
    double Equity = 0.0;
    double DayPL = 0.0;
    double NontrdEqty = 0.0;
    double M2MEquity = 0.0;
    double UsedMargin = 0.0;
    double UsableMargin = 0.0;
    double GrossPL = 0.0;
    // "32" 0, "36" 1, "40" 2; another text leaves the value as it was.
    std::int32_t Kind = 0;
    // "Y" 1, "W" 2, "Q" 3, "A" 4, any other text 0.
    std::int32_t MarginCall = 0;
    bool IsUnderMarginCall = false;
    std::string Hedging;
};

}  // namespace TRAPI::PLYX
