/*
 * Fills a stocks account record. The constructor copies the log-in info and zeroes the balances.
 * SetPositions rebuilds the positions map each time, but keeps the first set it receives as
 * openingPositions.
 */
#include "trading/backends/drv/DRVAccount.h"

namespace TRAPI::DRV {

DRVAccount::DRVAccount(const AccountInfoRecord& record) : info(record) {
    AssignDefaultBalances();
}

void DRVAccount::SetPositions(int count, const PositionRecord* records) {
    positions.clear();
    for (int i = 0; i < count; ++i) {
        positions[FieldString(records[i].symbol)] = records[i];
    }
    if (awaitingFirstPositions) {
        openingPositions = positions;
        awaitingFirstPositions = false;
    }
}

void DRVAccount::AssignBalances(const BalancesRecord& record) {
    balances = record;
}

void DRVAccount::AssignDefaultBalances() {
    balances = BalancesRecord{};
}

}  // namespace TRAPI::DRV
