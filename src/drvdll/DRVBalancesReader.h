#pragma once

#include <string>
#include <vector>

#include "DRVAccountRecords.h"

// Reading of balances-and-positions replies into the records of an account.
namespace drv {

struct BalancesReply {
    bool hasResult = false;  // without a result element the reply is ignored
    std::string error;       // "ERROR: POSBAL ..." when the result is not OK
    bool hasBalance = false;
    std::string balanceAccount;  // the account the balance names
    BalancesRecord balance{};
    bool hasPositions = false;
    std::vector<PositionRecord> positions;  // account ids not yet filled in

    bool Usable() const { return hasResult && error.empty(); }
};

BalancesReply ReadBalancesReply(const std::string& reply);

}  // namespace drv
