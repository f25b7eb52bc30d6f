/*
 * Reads a balances-and-positions reply text into a BalancesReply. ReadBalancesReply parses the
 * text and looks up the result, error, balance and positions elements. ReadBalance sends each
 * child of the balance through a table of names to a value kind and a byte offset in
 * BalancesRecord. ReadPosition fills one PositionRecord per position from fixed child names.
 * Without a result element the reply comes back with hasResult false and nothing else set.
 */
#include "DRVBalancesReader.h"

#include <cstddef>
#include <cstring>
#include <map>

#include "DRVRecordFields.h"
#include "DRVTextHelpers.h"
#include "TXMLThing.h"

namespace drv {
namespace {

// Where each child of BALANCE goes in the record, by its upper-cased name.
struct BalanceField {
    // Text copies a string, YesNo stores -1 or 0, and Integer stores an int32. Pair stores two
    // doubles taken from the child's current and change elements, and Number stores one double.
    enum class Kind { Text, YesNo, Integer, Pair, Number };
    Kind kind;
    size_t offset;
};

const std::map<std::string, BalanceField>& BalanceFields() {
    using K = BalanceField::Kind;
#define KOV_BALANCE(name, kind, member)            \
    {                                              \
        name, {                                    \
            kind, offsetof(BalancesRecord, member) \
        }                                          \
    }
    // Built once on first use; keys must equal the upper-cased child names letter for letter,
    // because the lookup is exact.
    static const std::map<std::string, BalanceField> fields = {
        KOV_BALANCE("ACCOUNT-ID", K::Text, accountId),
        KOV_BALANCE("DAY-TRADER", K::YesNo, dayTrader),
        KOV_BALANCE("ROUND-TRIPS", K::Integer, roundTrips),
        KOV_BALANCE("RESTICTED-CLOSING-TRANSACTIONS-ONLY", K::YesNo, restrictedClosingTransactionsOnly),
        KOV_BALANCE("IN-CALL", K::YesNo, inCall),
        KOV_BALANCE("IN-POTENTIAL-CALL", K::YesNo, inPotentialCall),
        KOV_BALANCE("CASH-BALANCE", K::Pair, cashBalance),
        KOV_BALANCE("MONEY-MARKET-BALANCE", K::Pair, moneyMarketBalance),
        KOV_BALANCE("LONG-STOCK-VALUE", K::Pair, longStockValue),
        KOV_BALANCE("LONG-OPTION-VALUE", K::Pair, longOptionValue),
        KOV_BALANCE("SHORT-OPTION-VALUE", K::Pair, shortOptionValue),
        KOV_BALANCE("MUTUAL-FUND-VALUE", K::Pair, mutualFundValue),
        KOV_BALANCE("BOND-VALUE", K::Pair, bondValue),
        KOV_BALANCE("ACCOUNT-VALUE", K::Pair, accountValue),
        KOV_BALANCE("PENDING-DEPOSITS", K::Pair, pendingDeposits),
        KOV_BALANCE("SHORT-BALANCE", K::Pair, shortBalance),
        KOV_BALANCE("MARGIN-BALANCE", K::Pair, marginBalance),
        KOV_BALANCE("SHORT-STOCK-VALUE", K::Pair, shortStockValue),
        KOV_BALANCE("LONG-MARGINABLE-VALUE", K::Pair, longMarginableValue),
        KOV_BALANCE("SHORT-MARGINABLE-VALUE", K::Pair, shortMarginableValue),
        KOV_BALANCE("MARGIN-EQUITY", K::Pair, marginEquity),
        KOV_BALANCE("EQUITY-PERCENTAGE", K::Pair, equityPercentage),
        KOV_BALANCE("MAINTENANCE-REQUIREMENT", K::Pair, maintenanceRequirement),
        KOV_BALANCE("MAINTENANCE-CALL-VALUE", K::Pair, maintenanceCallValue),
        KOV_BALANCE("REGULATION-T-CALL-VALUE", K::Pair, regulationTCallValue),
        KOV_BALANCE("DAY-TRADING-CALL-VALUE", K::Pair, dayTradingCallValue),
        KOV_BALANCE("CASH-DEBIT-CALL-VALUE", K::Pair, cashDebitCallValue),
        KOV_BALANCE("CASH-FOR-WITHDRAWAL", K::Number, cashForWithdrawal),
        KOV_BALANCE("UNSETTLED-CASH", K::Number, unsettledCash),
        KOV_BALANCE("NON-MARGINABLE-FUNDS", K::Number, nonMarginableFunds),
        KOV_BALANCE("DAY-EQUITY-CALL-VALUE", K::Number, dayEquityCallValue),
        KOV_BALANCE("OPTION-BUYING-POWER", K::Number, optionBuyingPower),
        KOV_BALANCE("STOCK-BUYING-POWER", K::Number, stockBuyingPower),
        KOV_BALANCE("DAY-TRADING-BUYING-POWER", K::Number, dayTradingBuyingPower),
        KOV_BALANCE("AVAILABLE-FUNDS-FOR-TRADING", K::Number, availableFundsForTrading),
    };
#undef KOV_BALANCE
    return fields;
}

// Amounts are read as doubles: single precision would lose cents.
double Amount(const std::string& text) {
    return GetDoubleVal(text, 0.0);
}

// memcpy writes at any alignment, which matters in the packed record; the size passed must match
// the field that the offset names.
void Store(BalancesRecord& record, size_t offset, const void* value, size_t size) {
    memcpy(reinterpret_cast<char*>(&record) + offset, value, size);
}

void ReadBalance(TXMLThing& balance, BalancesRecord& record) {
    const auto& fields = BalanceFields();
    for (size_t i = 0; i < balance.ChildCount(); ++i) {
        TXMLThing& child = balance.Child(i);
        // UpperCase makes the lookup ignore case; unknown children are skipped, and a repeated
        // child overwrites the earlier value.
        const auto field = fields.find(UpperCase(child.Name()));
        if (field == fields.end())
            continue;
        const size_t offset = field->second.offset;
        switch (field->second.kind) {
            case BalanceField::Kind::Text:
                // Only ACCOUNT-ID has the Text kind, so this writes accountId directly rather than
                // through the offset.
                CopyField(record.accountId, child.Text());
                break;
            case BalanceField::Kind::YesNo: {
                // Only the exact text 'true' gives -1; 'TRUE', 'yes' or an empty text give 0.
                const int32_t yes = child.Text() == "true" ? -1 : 0;
                Store(record, offset, &yes, sizeof yes);
                break;
            }
            case BalanceField::Kind::Integer: {
                const int32_t value = GetIntVal(child.Text(), 0);
                Store(record, offset, &value, sizeof value);
                break;
            }
            case BalanceField::Kind::Pair: {
                // The braces read current before change, matching the field order of
                // DRVBalancePair.
                const DRVBalancePair pair{Amount(child.GetText("current", false)),
                                          Amount(child.GetText("change", false))};
                Store(record, offset, &pair, sizeof pair);
                break;
            }
            case BalanceField::Kind::Number: {
                const double value = Amount(child.Text());
                Store(record, offset, &value, sizeof value);
                break;
            }
        }
    }
}

PositionRecord ReadPosition(TXMLThing& position) {
    // Zero-filled, so accountId stays empty and any unset text or padding is zero bytes.
    PositionRecord record{};
    auto text = [&](const char* name) { return position.GetText(name, true); };
    CopyField(record.symbol, text("SYMBOL"));
    CopyField(record.symbolWithTypePrefix, text("SYMBOL-WITH-TYPE-PREFIX"));
    CopyField(record.description, text("DESCRIPTION"));
    const std::string assetType = text("ASSET-TYPE");
    // 'EQUITY' gives 69, the code of 'E', and an empty type gives 45, the code of '-'. The
    // unsigned char cast keeps codes above 127 from going negative.
    record.assetType = assetType.empty() ? '-' : static_cast<unsigned char>(assetType.front());
    CopyField(record.cusip, text("CUSIP"));
    record.accountType = GetIntVal(text("ACCOUNT-TYPE"), 0);
    record.closePrice = Amount(text("CLOSE-PRICE"));
    CopyField(record.positionType, text("POSITION-TYPE"));
    record.averagePrice = Amount(text("AVERAGE-PRICE"));
    record.quantity = Amount(text("QUANTITY"));
    return record;
}

}  // namespace

BalancesReply ReadBalancesReply(const std::string& text) {
    BalancesReply reply;
    TXMLThing root;
    root.ParseText(text);
    TXMLThing* result = root.Find("result");
    if (!result)
        return reply;
    reply.hasResult = true;
    // Any result other than OK yields only the error text; the balance and positions are not read.
    if (result->Text() != "OK") {
        TXMLThing* error = root.Find("error");
        reply.error = "ERROR: POSBAL " + (error ? error->Text() : std::string("undefined error"));
        return reply;
    }
    if (TXMLThing* balance = root.Find("balance")) {
        reply.hasBalance = true;
        // The balance's own account-id child is kept separately, in addition to the copy the table
        // writes into the record.
        reply.balanceAccount = balance->GetText("account-id", false);
        ReadBalance(*balance, reply.balance);
    }
    if (TXMLThing* positions = root.Find("positions")) {
        // Set even when the element holds no position.
        reply.hasPositions = true;
        // Asks for positions by index until none is returned.
        for (int i = 0; TXMLThing* position = positions->Find("position", i, true); ++i) {
            reply.positions.push_back(ReadPosition(*position));
        }
    }
    return reply;
}

}  // namespace drv
