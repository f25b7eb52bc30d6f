// Streaming subscriptions, the streaming request and the stream's readers.
#include <algorithm>
#include <thread>

#include "DRVExportFrame.h"
#include "DRVStreamPath.h"
#include "DRVTextHelpers.h"
#include "TDRVAPI.h"

using drvexport::GuardOperation;

namespace {

// Number of subscription services, numbered 1 through 8; m_subscriptionLists is indexed by service
// - 1.
constexpr int kServiceCount = 8;

// Changed-flag group of a service: level 1, books, news, actives.
int ChangeGroup(int32_t service) {
    // Groups index m_subscriptionChanged: service 1 maps to 0, 5 to 2 and 6 to 3. Every other
    // number, including the book services 2, 3, 4, 7 and 8, maps to 1.
    switch (service) {
        case 1:
            return 0;
        case 5:
            return 2;
        case 6:
            return 3;
        default:
            return 1;
    }
}

std::vector<std::string> SplitSymbols(const std::string& symbols) {
    std::vector<std::string> list;
    // Symbols may be separated by tabs, line breaks, spaces or commas; quoted with " or ', a
    // symbol keeps its separators.
    SplitFields(symbols, list, "\t\n\r ,", "\"'");
    return list;
}

bool LessNoCase(const std::string& a, const std::string& b) {
    return UpperCase(a) < UpperCase(b);
}

}  // namespace

// ---- subscription lists ----

int32_t TDRVAPI::Subscribe(int subscriberId, const std::string& symbols, int32_t service) {
    // Service 2 is refused before the callback warning and the guard run, so it always returns 0.
    if (service == 2) {
        // The old book service is withdrawn; the host hears of it through the log, not a dialog.
        Log(1, "Error: the old L2 subscription has been removed. The new (LII) subscription should be used now.");
        return 0;
    }
    if (InsideCallback()) {
        Log(1, "WARNING: Subscribe is called from inside a callback!");
    }
    return GuardOperation(*this, "Subscribe", int32_t{0}, [&]() -> int32_t {
        // Symbols are uppercased before splitting, which is why dispatch can compare symbols
        // exactly.
        const std::vector<std::string> list = SplitSymbols(UpperCase(symbols));
        if (service < 1 || service > kServiceCount) {
            return 0;
        }
        std::lock_guard lock(m_subscriptionLock);
        auto& entries = m_subscriptionLists[service - 1];
        int32_t added = 0;
        for (const std::string& symbol : list) {
            // A symbol the subscriber already holds is skipped. For example, "ibm, msft ibm" adds
            // IBM and MSFT and returns 2.
            const bool held = std::any_of(entries.begin(), entries.end(), [&](const SubscriptionEntry& e) {
                return e.subscriberId == subscriberId && e.symbol == symbol;
            });
            if (!held) {
                entries.push_back({symbol, subscriberId});
                // Each added entry raises the change flag of its group, which is what RestartMain
                // waits on.
                m_subscriptionChanged[ChangeGroup(service)].store(true);
                ++added;
            }
        }
        // The stable sort keeps entries with equal symbols together in insertion order, and
        // FGetSubList relies on this to drop repeats.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const SubscriptionEntry& a, const SubscriptionEntry& b) { return LessNoCase(a.symbol, b.symbol); });
        return added;
    });
}

int32_t TDRVAPI::UnsubscribeSelected(int subscriberId, const std::string& symbols, int32_t service) {
    if (InsideCallback()) {
        Log(1, "WARNING: UnSub is called from inside a callback!");
    }
    return GuardOperation(*this, "UnsubscribeSelected", int32_t{0}, [&]() -> int32_t {
        // Symbols are matched exactly as passed, without upper-casing.
        const std::vector<std::string> list = SplitSymbols(symbols);
        if (service < 1 || service > kServiceCount) {
            return 0;
        }
        std::lock_guard lock(m_subscriptionLock);
        auto& entries = m_subscriptionLists[service - 1];
        int32_t removed = 0;
        for (const std::string& symbol : list) {
            const auto found = std::find_if(entries.begin(), entries.end(), [&](const SubscriptionEntry& e) {
                // Each listed symbol removes at most one entry of this subscriber. "*" matches any
                // symbol, so each "*" removes the subscriber's first remaining entry.
                return (symbol == "*" || e.symbol == symbol) && e.subscriberId == subscriberId;
            });
            if (found != entries.end()) {
                entries.erase(found);
                m_subscriptionChanged[ChangeGroup(service)].store(true);
                ++removed;
            }
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const SubscriptionEntry& a, const SubscriptionEntry& b) { return LessNoCase(a.symbol, b.symbol); });
        return removed;
    });
}

int32_t TDRVAPI::Unsubscribe(int subscriberId) {
    if (InsideCallback()) {
        Log(1, "WARNING: Unsubscribe is called from inside a callback!");
    }
    return GuardOperation(*this, "Unsubscribe", int32_t{0}, [&]() -> int32_t {
        int32_t removed = 0;
        for (int32_t service = 1; service <= kServiceCount; ++service) {
            // The lock is taken once per service rather than across the whole loop.
            std::lock_guard lock(m_subscriptionLock);
            auto& entries = m_subscriptionLists[service - 1];
            // Here every entry of the subscriber in the service goes, and the count returned is
            // the total over all services.
            const auto count = std::erase_if(entries, [&](const SubscriptionEntry& e) { return e.subscriberId == subscriberId; });
            if (count > 0) {
                m_subscriptionChanged[ChangeGroup(service)].store(true);
                removed += static_cast<int32_t>(count);
            }
        }
        return removed;
    });
}

std::string TDRVAPI::FGetSubList(int32_t service) {
    return GuardOperation(*this, "FGetSubList", std::string(), [&] {
        std::string list;
        if (service < 1 || service > kServiceCount) {
            return list;
        }
        std::lock_guard lock(m_subscriptionLock);
        const std::string* previous = nullptr;
        for (const SubscriptionEntry& entry : m_subscriptionLists[service - 1]) {
            // Repeats are dropped only when adjacent, which the sort in Subscribe and
            // UnsubscribeSelected ensures. For example, IBM(1), IBM(2), MSFT(1) give "IBM,MSFT".
            if (entry.symbol.empty() || (previous != nullptr && *previous == entry.symbol)) {
                continue;
            }
            if (!list.empty()) {
                list += ',';
            }
            list += entry.symbol;
            previous = &entry.symbol;
        }
        return list;
    });
}

// ---- the streaming request ----

std::string TDRVAPI::StreamingCredentials() const {
    // The account list is fetched before m_streamerLock is taken.
    const std::vector<TAccountInfo> accounts = Accounts();
    std::lock_guard lock(m_streamerLock);
    if (accounts.empty()) {
        // An empty result makes RestartMain log that there is no account and skip streaming.
        return {};
    }
    // An associated index left over from an earlier log-in may lie beyond this one's accounts.
    const std::size_t index =
        m_associatedAccountIndex >= 0 && static_cast<std::size_t>(m_associatedAccountIndex) < accounts.size()
            ? static_cast<std::size_t>(m_associatedAccountIndex)
            : 0;
    const TAccountInfo& account = accounts[index];
    return "!U=" + account.accountId + "&W=" + m_streamer.token + "&A=userid=" + account.accountId +
           "&token=" + m_streamer.token + "&company=" + account.company + "&segment=" + account.segment +
           "&cddomain=" + m_streamer.cdDomainId + "&usergroup=" + m_streamer.userGroup +
           "&accesslevel=" + m_streamer.accessLevel + "&authorized=Y" + "&acl=" + m_streamer.acl +
           "&timestamp=" + m_streamer.timestamp + "&appid=" + m_streamer.appId;
}

void TDRVAPI::RestartMain() {
    if (Terminated()) {
        Log(1, "Session Terminated");
        return;
    }
    GuardOperation(*this, "RestartMain", [&] {
        // A burst of changes is taken in one restart.
        const auto anyChanged = [&] {
            return std::any_of(std::begin(m_subscriptionChanged), std::end(m_subscriptionChanged),
                               [](const std::atomic<bool>& flag) { return flag.load(); });
        };
        while (anyChanged() && !Terminated()) {
            for (auto& flag : m_subscriptionChanged) {
                flag.store(false);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        {
            std::lock_guard guard(m_streamingLock);
            // Dropping the current request ends the old stream before the new path is built.
            m_streamingRequest.reset();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_streamingSiteChanged.store(false);

        DRVSessionSettings settings = Settings();
        if (settings.l1Fields.empty()) {
            // An empty field list is filled in both the stored settings and this local copy, so
            // the path below and later restarts use the same default.
            ChangeSettings([](DRVSessionSettings& s) { s.l1Fields = DRVSessionSettings::kDefaultL1Fields; });
            settings.l1Fields = DRVSessionSettings::kDefaultL1Fields;
        }
        const std::string credentials = StreamingCredentials();
        std::string path = "/" + URLEncode(credentials);
        std::string items;

        // Level 1: stocks and options, walked from the last symbol to the first.
        {
            std::vector<std::string> all;
            SplitFields(FGetSubList(1), all, ",", "");
            std::vector<std::string> stocks;
            std::vector<std::string> options;
            for (auto it = all.rbegin(); it != all.rend(); ++it) {
                // Symbols containing '&' or a space are left out, since either would break the
                // path.
                if (it->find('&') != std::string::npos || it->find(' ') != std::string::npos) {
                    continue;
                }
                (it->starts_with("O.") || it->starts_with("+") ? options : stocks).push_back(*it);
            }
            const std::string stockList = PathSymbols(NormalizeStreamSymbols(JoinSymbols(stocks), ""));
            const std::string optionList = PathSymbols(NormalizeStreamSymbols(JoinSymbols(options), ""));
            if (!stockList.empty()) {
                items += URLEncode("|S=QUOTE&C=SUBS&P=") + stockList + URLEncode("&T=" + settings.l1Fields);
            }
            if (!optionList.empty()) {
                items += URLEncode("|S=OPTION&C=SUBS&P=") + optionList +
                         URLEncode("&T=0+1+2+3+4+5+6+7+8+9+10+12+19+29+32+33+34+35+36");
            }
        }
        // Books: level II (service 7) split by market, TotalView (service 8).
        {
            FGetSubList(2);  // the withdrawn service: read and not used
            const DRVLevelTwoParts parts = SplitLevelTwo(UpperCase(FGetSubList(7)));
            const std::string optionPart = PathSymbols(NormalizeStreamSymbols(JoinSymbols(parts.options), ""));
            const std::string shortPart = PathSymbols(NormalizeStreamSymbols(JoinSymbols(parts.shortSymbols), ""));
            // Only the long-symbol part gets the ">L2" suffix, and the TotalView list gets ">TV".
            const std::string longPart = PathSymbols(NormalizeStreamSymbols(JoinSymbols(parts.longSymbols), ">L2"));
            const std::string totalView = PathSymbols(NormalizeStreamSymbols(FGetSubList(8), ">TV"));
            if (!longPart.empty() || !totalView.empty()) {
                items += URLEncode("|S=TOTAL_VIEW&C=SUBS&P=") + longPart +
                         (!longPart.empty() && !totalView.empty() ? "%2B" : "") + totalView +
                         URLEncode("&T=0+1+2+3+4");
            }
            if (!optionPart.empty()) {
                items += URLEncode("|S=OPRA&C=SUBS&P=") + optionPart + URLEncode("&T=0+1");
            }
            if (!shortPart.empty()) {
                items += URLEncode("|S=NYSE_BOOK&C=SUBS&P=") + shortPart + URLEncode("&T=0+1");
            }
        }
        // The island and arca books.
        for (const auto& [service, name] : {std::pair{3, "ADAP_ISLAND"}, std::pair{4, "ADAP_ARCA"}}) {
            const std::string list = PathSymbols(NormalizeStreamSymbols(FGetSubList(service), ""));
            if (!list.empty()) {
                items += URLEncode(std::string("|S=") + name + "&C=SUBS&P=") + list + URLEncode("&T=0+1");
            }
        }
        // News.
        {
            const std::string list = PathSymbols(NormalizeStreamSymbols(FGetSubList(5), ""));
            if (!list.empty()) {
                // This item is written already encoded, so it is not passed through URLEncode.
                items += "%7CS%3DNEWS%26C%3DSUBS%26P%3D" + list + "%26T%3D0%2B1%2B2%2B3";
            }
        }
        // Most-active lists: each entry goes to the group its name begins with.
        {
            static constexpr std::pair<const char*, const char*> kGroups[] = {
                {"ISLAND-", "ACTIVES_ISLAND"}, {"NASDAQ-", "ACTIVES_NASDAQ"}, {"NYSE-", "ACTIVES_NYSE"},
                {"OTCBB-", "ACTIVES_OTCBB"},   {"CALLS-", "ACTIVES_OPTIONS"}, {"PUTS-", "ACTIVES_OPTIONS"},
                {"OPTS-", "ACTIVES_OPTIONS"}};
            static constexpr const char* kOrder[] = {"ACTIVES_ISLAND", "ACTIVES_NASDAQ", "ACTIVES_NYSE",
                                                     "ACTIVES_OTCBB", "ACTIVES_OPTIONS"};
            std::vector<std::string> entries;
            SplitFields(FGetSubList(6), entries, ",", "");
            std::string actives;
            // Groups are emitted in kOrder, whatever order the entries came in. CALLS-, PUTS- and
            // OPTS- entries all join ACTIVES_OPTIONS, and an entry matching no prefix is left out.
            for (const char* group : kOrder) {
                std::string members;
                for (const std::string& entry : entries) {
                    for (const auto& [prefix, name] : kGroups) {
                        if (entry.starts_with(prefix) && std::string_view(name) == group) {
                            // For example, the entries NYSE-A and NYSE-B give
                            // "|S=ACTIVES_NYSE&C=SUBS&P=NYSE-A+NYSE-B&T=0+1".
                            members += (members.empty() ? "" : "+") + entry;
                        }
                    }
                }
                if (!members.empty()) {
                    actives += std::string("|S=") + group + "&C=SUBS&P=" + members + "&T=0+1";
                }
            }
            if (!actives.empty()) {
                // Unlike the other items, the actives text is built plain and encoded once as a
                // whole.
                items += URLEncode(actives);
            }
        }

        // The shared stream buffer is emptied before any new request writes into it.
        m_stream->Clear();
        const bool canStream = CanStream() && !credentials.empty();
        if (!CanStream()) {
            Log(1, "CANNOT STREAM - FCanStream=FALSE");
        } else if (credentials.empty()) {
            Log(1, "CANNOT STREAM - no account to stream for");
        }
        // A new request is made only when there is at least one item and streaming is possible.
        // Otherwise the status is set to 1 and the thread pauses 200 ms.
        if (!items.empty() && canStream) {
            SetStatus(5);  // before the streaming lock: no callback waits under it
            std::lock_guard guard(m_streamingLock);
            auto request = std::make_shared<THTTPRequest>();
            request->SetSecure(false);
            request->SetHost(settings.streamingSite);
            request->SetPath(path + items);
            request->SetProxy(settings.streamingProxyHost, settings.streamingProxyPort, settings.proxyUser,
                              settings.proxyPassword);
            request->SetUseSystemSettings(settings.useSystemSettings);
            request->SetCaFile(settings.caFile);
            request->SetResponseBuffer(m_stream.get());
            request->SetVerb("GET");
            request->SetTimeout(600);
            if (LogLevel() > 1) {
                Log(1, "MainRun: " + request->Describe());
            }
            request->Start();
            // The request is stored under m_streamingLock, the same lock the next restart takes
            // before resetting it.
            m_streamingRequest = std::move(request);
        } else {
            SetStatus(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
}

// ---- the stream's readers ----

bool TDRVAPI::WaitForStream(int byteCount) {
    try {
        // A negative count is treated as 0.
        return m_reader.WaitForStream(static_cast<std::size_t>(std::max(byteCount, 0)));
    } catch (const std::exception& failure) {
        Log(1, std::string("EXCEPTION in TDRVAPI.WaitForStream ") + failure.what());
        // An exception from the reader is logged and turned into a true result rather than being
        // passed up.
        return true;
    }
}

uint8_t TDRVAPI::ReadByte() {
    // These readers forward straight to m_reader, so byte order and any failure handling are
    // decided there.
    return m_reader.ReadByte();
}

uint16_t TDRVAPI::ReadShort() {
    return m_reader.ReadShort();
}

int32_t TDRVAPI::ReadInt() {
    return m_reader.ReadInt();
}

int64_t TDRVAPI::ReadInt64() {
    return m_reader.ReadInt64();
}

float TDRVAPI::ReadFloat() {
    return m_reader.ReadFloat();
}

double TDRVAPI::ReadDouble() {
    return m_reader.ReadDouble();
}

std::string TDRVAPI::ReadString() {
    return m_reader.ReadString();
}

std::string TDRVAPI::ReadUntil(const std::string& delimiter, int maximum) {
    // A negative maximum is treated as 0.
    return m_reader.ReadUntil(delimiter, static_cast<std::size_t>(std::max(maximum, 0)));
}
