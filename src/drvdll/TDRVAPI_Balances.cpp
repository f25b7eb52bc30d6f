/*
 * Stores the balances and positions of the session's accounts and hands them to hosts.
 * RequestBalancesAndPositions builds a GET request for one account. In asynchronous mode it queues
 * the request and returns. Otherwise it waits and passes the reply to ProcessPosBal. ProcessPosBal
 * parses the reply and writes it into the per-account tables under m_tradingLock. It then clears
 * the PANDL or LIQ markers, or hands a snapshot to the callbacks or to a stored sync result.
 * EnsureAccountTables must run before any table is indexed, so the tables have an entry for every
 * account index.
 */
#include <cstring>
#include <exception>
#include <mutex>

#include "DRVAccountParams.h"
#include "DRVBalancesReader.h"
#include "DRVTextHelpers.h"
#include "TDRVAPI.h"
#include "THTTPRequest.h"
#include "THTTPStream.h"

// Balances and positions of the session's accounts.

void TDRVAPI::EnsureAccountTables() {
    // Grows the account, P&L-state and liquidation-state tables to the account count, and never
    // shrinks them. Entries of accounts that later disappear therefore stay in place.
    std::lock_guard lock(m_tradingLock);
    // The floor of one keeps index 0 valid even when the session has no accounts, since
    // ProcessPosBal and CopyBalances index the tables directly.
    const size_t count = std::max<size_t>(1, Accounts().size());
    if (!m_accountParams)
        m_accountParams = std::make_shared<std::vector<TAccountParams>>();
    if (!m_orders)
        m_orders = std::make_shared<std::vector<OrderStatusRecord>>();
    if (!m_fills)
        m_fills = std::make_shared<std::vector<FillRecord>>();
    if (m_accountParams->size() < count)
        m_accountParams->resize(count);
    if (m_pandLStates.size() < count)
        m_pandLStates.resize(count);
    if (m_liquidationStates.size() < count)
        m_liquidationStates.resize(count);
}

// Case-sensitive exact match over a copy of the account list; returns the first matching position
// or -1.
int TDRVAPI::AccountIndexExact(const std::string& accountId) const {
    const std::vector<TAccountInfo> accounts = Accounts();
    for (size_t i = 0; i < accounts.size(); ++i) {
        if (accounts[i].accountId == accountId)
            return static_cast<int>(i);
    }
    return -1;
}

int32_t TDRVAPI::RequestBalancesAndPositions(const std::string& accountId, bool asynchronous,
                                             const std::string& tag, int32_t& positionsCount) {
    // Returns 0 when asynchronous, when not logged in, and on any failure. Only the synchronous
    // path returns the result id from ProcessPosBal and writes positionsCount.
    try {
        if (InsideCallback())
            Log(1, "WARNING: ReqPosBal is called from inside a callback!");
        EnsureInterfaceHost();
        // Returning here leaves positionsCount untouched.
        if (!LoggedIn())
            return 0;
        const std::string path =
            "/apps/" + Settings().interfaceVersion + "/BalancesAndPositions;jsessionid=" + SessionId() +
            "?source=" + ::URLEncode(Settings().sourceApp) + "&accountid=" + ::URLEncode(accountId);
        DRVPendingRequest pending;
        pending.buffer = std::make_shared<THTTPStream>();
        pending.tag = tag;
        // The request writes its reply into pending.buffer. The buffer is shared, so it stays
        // alive with the queued entry after this function returns.
        pending.request = NewTradingRequest(false, "GET", path, "", tag, pending.buffer.get());
        if (LogLevel() >= 2)
            Log(2, "ReqBalPos: " + pending.request->Describe());
        if (asynchronous) {
            // The entry is added to m_balanceRequests under the lock before Start, so the request
            // is already listed when it begins running.
            std::lock_guard lock(m_requestListLock);
            m_balanceRequests.push_back(pending);
            pending.request->Start();
            return 0;
        }
        pending.request->Start();
        pending.request->WaitFinished();
        // The reply is taken out of the buffer before the request is released.
        const std::string reply = pending.buffer->TakeAll();
        pending.request.reset();
        positionsCount = 0;
        // Passing false keeps the callbacks silent; the positions instead go into the sync result
        // whose id is returned.
        const int32_t resultId = ProcessPosBal(reply, tag, positionsCount, false);
        Log(5, "Sync Positions Len = " + std::to_string(positionsCount));
        return resultId;
    } catch (const std::exception& failure) {
        Log(1, std::string("EXCEPTION in TDRVAPI.RequestBalancesAndPositions ") + failure.what());
    } catch (...) {
        Log(1, "EXCEPTION in TDRVAPI.RequestBalancesAndPositions unknown failure");
    }
    return 0;
}

int32_t TDRVAPI::ProcessPosBal(const std::string& reply, const std::string& tag, int32_t& positionsCount,
                               bool asynchronous) {
    // -1 tells the caller that nothing was applied; it stays -1 on every early return and on an
    // exception.
    positionsCount = -1;
    try {
        drv::BalancesReply parsed = drv::ReadBalancesReply(reply);
        if (!parsed.hasResult)
            return 0;
        if (!parsed.error.empty()) {
            // A server error reaches the hosts' message callback only in asynchronous mode; a
            // synchronous caller just gets 0 and -1.
            if (asynchronous)
                CallMessageCallback(parsed.error);
            return 0;
        }
        // A reply without balances is applied to index 0, so positions alone always land on the
        // first account.
        int index = 0;
        if (parsed.hasBalance) {
            index = FindAccountNoCase(parsed.balanceAccount);
            if (index < 0) {
                // Another account's balances must not overwrite one of ours.
                Log(1, "POSBAL: balances of an unknown account dropped: " + parsed.balanceAccount);
                return 0;
            }
        }
        positionsCount = 0;
        const std::vector<TAccountInfo> accounts = Accounts();
        TAccountParams snapshot;
        {
            std::lock_guard lock(m_tradingLock);
            EnsureAccountTables();
            TAccountParams& account = (*m_accountParams)[index];
            if (parsed.hasBalance)
                account.balances = parsed.balance;
            if (parsed.hasPositions) {
                // The index can exceed the account list, because the tables keep at least one
                // entry. In that case the positions are stamped with an empty id.
                const std::string accountId =
                    index < static_cast<int>(accounts.size()) ? accounts[index].accountId : std::string();
                for (PositionRecord& position : parsed.positions)
                    ::TextToBuffer(accountId, position.accountId, sizeof position.accountId - 1);
                account.positions = std::move(parsed.positions);
            }
            m_currentAccountIndex = index;
            // PANDL and LIQ replies only clear their pending markers; LIQ waits for positions
            // only, so its balance marker is left alone.
            if (tag == "PANDL") {
                RemoveMarker(m_pandLStates[index], "-POS-");
                RemoveMarker(m_pandLStates[index], "-BAL-");
            } else if (tag == "LIQ") {
                RemoveMarker(m_liquidationStates[index], "-POS-");
            }
            // The copy is taken while still locked, so it matches the table at this moment.
            snapshot = account;
        }
        if (tag == "PANDL" || tag == "LIQ")
            return 0;
        if (asynchronous) {
            // The callbacks see a copy, so that a synchronous request on a host
            // thread cannot change the record while a procedure reads it.
            CallBalancesCallback(snapshot);
            CallPositionsCallback(static_cast<int32_t>(snapshot.positions.size()), snapshot.positions.data());
            return 0;
        }
        // Raw bytes of the positions, count × sizeof(PositionRecord). No positions gives an empty
        // buffer and a count of 0, and skips the memcpy.
        std::vector<uint8_t> bytes(snapshot.positions.size() * sizeof(PositionRecord));
        if (!bytes.empty())
            std::memcpy(bytes.data(), snapshot.positions.data(), bytes.size());
        positionsCount = static_cast<int32_t>(snapshot.positions.size());
        return StoreSyncResult(std::move(bytes));
    } catch (const std::exception& failure) {
        Log(1, std::string("EXCEPTION in TDRVAPI.ProcessPosBal ") + failure.what());
    } catch (...) {
        Log(1, "EXCEPTION in TDRVAPI.ProcessPosBal unknown failure");
    }
    return 0;
}

// Case-insensitive lookup. Returns false for an unknown account or a null buffer; otherwise it
// copies sizeof(BalancesRecord) bytes, which the buffer must hold.
bool TDRVAPI::CopyBalances(const std::string& accountId, void* buffer772) {
    const int index = FindAccountNoCase(accountId);
    if (index < 0 || buffer772 == nullptr)
        return false;
    std::lock_guard lock(m_tradingLock);
    EnsureAccountTables();
    std::memcpy(buffer772, &(*m_accountParams)[index].balances, sizeof(BalancesRecord));
    return true;
}

// Each search restarts at the front, so markers formed by joining after an erase are removed too.
// For example, "-PO-POS-S-" becomes "-POS-" and then "".
void TDRVAPI::RemoveMarker(std::string& state, const std::string& marker) {
    for (auto at = state.find(marker); at != std::string::npos; at = state.find(marker))
        state.erase(at, marker.size());
}
