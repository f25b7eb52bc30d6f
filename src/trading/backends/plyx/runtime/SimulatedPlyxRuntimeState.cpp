/*
 * Defines SimState's lookups, its clock, and the scripted-failure check, which turns a configured
 * failure into the same ComError that every refusal throws. Each lookup is a linear search that
 * returns a pointer into its vector, or nullptr when nothing matches. Such a pointer stays valid
 * only until that vector next changes.
 */
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeState.h"

#include <algorithm>

namespace PLYXRT::sim {

void Refuse(const std::string& description) {
    throw plat::ComError(description, "IOrvantaDesk");
}

// Checks the names in order and throws on the first one with a live failure. A failure first lets
// its skip count of calls through, then fails remaining times, and is then removed. Example: skip
// 1 and remaining 2 pass one call and fail the next two.
void SimState::CheckScripted(std::initializer_list<std::string> calls) {
    for (const std::string& call : calls) {
        auto it = failures.find(call);
        if (it == failures.end()) {
            continue;
        }
        if (it->second.skip > 0) {
            --it->second.skip;
            continue;
        }
        // The description is copied before the entry may be erased, since the erase invalidates
        // the iterator.
        std::string description = it->second.description;
        if (--it->second.remaining <= 0) {
            failures.erase(it);
        }
        Refuse(description);
    }
}

plat::OleDate SimState::Now() const {
    // An invalid fixedNow, which is the default, means the real UTC clock.
    return fixedNow.IsValid() ? fixedNow : plat::OleDate::NowUtc();
}

OfferState* SimState::FindOffer(const std::string& instrument) {
    auto it = std::find_if(offers.begin(), offers.end(),
                           [&](const OfferState& offer) { return offer.setup.instrument == instrument; });
    return it == offers.end() ? nullptr : &*it;
}

const OfferState* SimState::FindOffer(const std::string& instrument) const {
    // The const overloads reuse the non-const search and return its pointer as const.
    return const_cast<SimState*>(this)->FindOffer(instrument);
}

AccountState* SimState::FindAccount(const std::string& accountId) {
    auto it = std::find_if(accounts.begin(), accounts.end(),
                           [&](const AccountState& account) { return account.setup.accountId == accountId; });
    return it == accounts.end() ? nullptr : &*it;
}

const AccountState* SimState::FindAccount(const std::string& accountId) const {
    return const_cast<SimState*>(this)->FindAccount(accountId);
}

OrderState* SimState::FindOrder(const std::string& orderId) {
    auto it = std::find_if(orders.begin(), orders.end(),
                           [&](const OrderState& order) { return order.orderId == orderId; });
    return it == orders.end() ? nullptr : &*it;
}

TradeState* SimState::FindTrade(const std::string& tradeId) {
    auto it = std::find_if(trades.begin(), trades.end(),
                           [&](const TradeState& trade) { return trade.tradeId == tradeId; });
    return it == trades.end() ? nullptr : &*it;
}

const PlyxUserSetup* SimState::FindUser(const std::string& user) const {
    auto it = std::find_if(config.users.begin(), config.users.end(),
                           [&](const PlyxUserSetup& setup) { return setup.user == user; });
    return it == config.users.end() ? nullptr : &*it;
}

bool SimState::OwnsAccount(const std::string& user, const std::string& accountId) const {
    const AccountState* account = FindAccount(accountId);
    // An unknown account is owned by no user.
    return account && account->user == user;
}

}  // namespace PLYXRT::sim
