#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "DRVDLL.h"

namespace TRAPI::DRV {

class DRVTransaction;

// The text of a fixed-width, zero-filled text field of a library record:
// up to the first zero byte or the field's end.
template <std::size_t N>
std::string FieldString(const char (&field)[N]) {
    std::size_t length = 0;
    while (length < N && field[length] != '\0') {
        ++length;
    }
    return std::string(field, length);
}

// Copies text into a fixed-width field, cut to leave a terminating zero.
template <std::size_t N>
void SetFieldString(char (&field)[N], const std::string& text) {
    std::size_t length = text.size() < N ? text.size() : N - 1;
    text.copy(field, length);
    for (std::size_t i = length; i < N; ++i) {
        field[i] = '\0';
    }
}

// One broker account of the stocks back-end: what the library reported of
// it at log-in, its balances, positions and transactions. Plain record; the
// adapter's accounts lock guards it, infoLock is held while its positions
// are walked and dataLock while its transactions are.
struct DRVAccount {
    using Lock = std::recursive_mutex;

    explicit DRVAccount(const AccountInfoRecord& record);

    std::string AccountId() const { return FieldString(info.accountId); }
    bool IsAssociated() const { return info.associatedAccount != 0; }

    // Replaces the positions by the records, keyed by symbol (a later record
    // of the same symbol wins); the first call also keeps them as the
    // positions the session opened with.
    void SetPositions(int count, const PositionRecord* records);
    // Copies the balances record in.
    void AssignBalances(const BalancesRecord& record);
    // The all-zero balances record.
    void AssignDefaultBalances();

    // ---- dravik-trade (Dravik_TableText.cpp) ----
    // Field code of the balances record as the overview table writes it.
    std::string BalanceFieldText(int code) const;
    // Field code of the account-information record.
    std::string InfoFieldText(int code) const;
    // ---- end dravik-trade ----

    AccountInfoRecord info{};
    Lock infoLock;
    Lock dataLock;
    BalancesRecord balances{};
    std::map<std::string, PositionRecord> positions;
    std::map<std::string, PositionRecord> openingPositions;
    std::map<std::string, std::shared_ptr<DRVTransaction>> transactions;
    bool awaitingFirstPositions = true;
};

}  // namespace TRAPI::DRV
