/*
 * Answers symbol, contract and account queries by combining the broker API objects from
 * EnsureComApi with the symbol table m_symbols. The contract tree m_contractTree maps exchanges to
 * base symbols to contract symbols. It is walked through the cursor pair m_treeExchangeIt and
 * m_treeBaseIt, which GetFirst* and FindTreeContracts set and GetNext* advance. A Next call
 * therefore only makes sense after a First call or FindTreeContracts. Loadable symbols are added
 * by base-contract index, and option expirations and strikes are turned into text.
 */
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "foundation/DebugTrace.h"
#include "foundation/Formatting.h"
#include "platform/StrFormat.h"
#include "trading/TradingSettings.h"
#include "trading/backends/gvx/GvxCellTexts.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {
namespace {

// Where a walk over the contract tree stands once it has passed the last
// key: above every exchange and base symbol in byte order.
const std::string kPastTheEnd("\xff\xff\xff\xff", 4);

// Bar subscriptions the broker serves at once; past this the adapter
// refuses a symbol whose stream it does not run already.
constexpr int kBarSubscriptionLimit = 19;

// The fixed day margins of a few contract ids, which replace half the
// broker's initial margin.
double FixedDayMargin(int contractId, double margin) {
    // The id comes from FindRoot. An id of -1 or any unlisted id keeps the half initial margin
    // passed in.
    switch (contractId) {
        case 141825:  // ES
            return 562.5;
        case 231625:  // NQ
            return 350.0;
        case 341225:  // YM
            return 650.0;
        case 500027:  // RLM-M
            return 400.0;
        case 600001:  // FDAX
            return 4882.5;
        default:
            return margin;
    }
}

// When the Sunday session opens against the weekday session's start.
enum class SundayRule { Unchanged, LaterBy90, LaterBy32, EarlierBy120, None };

// Contract ids whose Sunday session opens 90 minutes after the weekday
// session's start (ZDJ, ES, ZMD, ZND, NQ, ZRL, ZSP, YM), and those with no
// Sunday session at all (the pit contracts and a few others).
constexpr int kSundayLaterBy90[] = {130926, 141825, 220326, 230326, 231625, 271126, 281526, 341225};
constexpr int kNoSundaySession[] = {1123,   1124,   1129,   1130,   1131,   1140,   1169,   1195,   1196,
                                    100325, 111425, 111525, 113525, 120225, 120325, 121725, 130975, 140325,
                                    141225, 152125, 192425, 200225, 202225, 210125, 210226, 210726, 220325,
                                    221525, 233525, 250125, 271725, 273525, 280125, 280525, 281225, 281525,
                                    292025, 292425, 301825, 313525, 350385, 500011, 500012};

// Each list is searched linearly. Ids in neither list keep the weekday start.
SundayRule SundayRuleOf(int contractId) {
    if (std::ranges::find(kSundayLaterBy90, contractId) != std::end(kSundayLaterBy90)) {
        return SundayRule::LaterBy90;
    }
    if (contractId == 222225) {  // MWE
        return SundayRule::LaterBy32;
    }
    if (contractId == 132325) {  // DX-M
        return SundayRule::EarlierBy120;
    }
    if (std::ranges::find(kNoSundaySession, contractId) != std::end(kNoSundaySession)) {
        return SundayRule::None;
    }
    return SundayRule::Unchanged;
}

std::string NumberText(double value) {
    char buffer[32];
    // std::to_chars without a format gives the shortest text that reads back the same value: 3.0
    // becomes "3" and 1250.5 becomes "1250.5".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::shared_ptr<GVXAPICOM::GvxAccount> apiGVX::FindSelectedAccount() {
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    if (!api) {
        return nullptr;
    }
    const std::shared_ptr<GVXAPICOM::GvxAccounts> accounts = api->Accounts();
    if (!accounts) {
        return nullptr;
    }
    const std::string id = GetSelectedAccountId();
    for (int index = 0; index < accounts->Count(); ++index) {
        std::shared_ptr<GVXAPICOM::GvxAccount> account = accounts->Item(index);
        // With no selected id, the first non-null account is taken. Otherwise the name must match
        // exactly, and null is returned when none does.
        if (account && (id.empty() || account->Name() == id)) {
            return account;
        }
    }
    return nullptr;
}

// The score is 0 for an unknown root and 1 for a known one. One is added when a base contract
// exists for the symbol without its last two characters, and one more when the contract itself is
// found, so 3 at most. It becomes 300 when the bar subscription limit is reached without this
// symbol's own stream. With no API the score stops at 1.
int apiGVX::CheckSymbol(const std::string& symbol) {
    if (m_symbols.FindRoot(symbol, false) == -1) {
        return 0;
    }
    int result = 1;
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    if (!api) {
        return result;
    }
    if (symbol.size() >= 2) {
        const std::shared_ptr<GVXAPICOM::GvxBaseContracts> bases = api->BaseContracts();
        if (bases && bases->ItemBySymbol(symbol.substr(0, symbol.size() - 2))) {
            ++result;
        }
    }
    if (FindContract(symbol)) {
        ++result;
    }
    int barSubscriptions = 0;
    bool ownStream = false;
    if (const std::shared_ptr<GVXAPICOM::GvxSubscriptions> subscriptions = api->Subscriptions()) {
        for (int index = 0; index < subscriptions->Count(); ++index) {
            const std::shared_ptr<GVXAPICOM::GvxSubscription> subscription = subscriptions->Item(index);
            if (!subscription || subscription->Kind() != GVXAPICOM::kSubscriptionBars ||
                !subscription->Active()) {
                continue;
            }
            ++barSubscriptions;
            const std::shared_ptr<GVXAPICOM::GvxContract> contract = subscription->Contract();
            // The adapter's own stream is recognised as a 1-minute bar subscription for this
            // contract whose start second equals kStreamMarkSecond.
            if (contract && contract->Name() == symbol && subscription->BarMinutes() == 1 &&
                subscription->Start().GetSecond() == kStreamMarkSecond) {
                ownStream = true;
            }
        }
    }
    // With 19 active bar subscriptions and none of them this symbol's own, 300 is returned instead
    // of the score.
    if (!ownStream && barSubscriptions >= kBarSubscriptionLimit) {
        return 300;
    }
    return result;
}

int apiGVX::GetPriceDecimals(const std::string& symbol) {
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
    if (!contract) {
        return 2;
    }
    // An unknown contract or a negative decimal count gives 2.
    const int decimals = contract->Decimals();
    return decimals < 0 ? 2 : decimals;
}

std::string apiGVX::ToDataSymbol(const std::string& symbol) {
    return m_symbols.FromBrokerSymbol(symbol, false);
}

// For a tick of 0.25 and a contract size of 50, the text shows "1 / 4", a tick worth $12.50 and a
// point worth $50.00.
std::string apiGVX::GetContractInfoText(const std::string& symbol) {
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
    if (!contract) {
        return std::string();
    }
    const double move = contract->TickSize();
    const double size = contract->ContractSize();
    const std::string units = GetContractUnitsText(symbol);
    const std::string tickUnits = GetTickUnitsText(symbol);
    // A minimum move of 0 has no number of moves per point.
    const std::optional<int> movesPerPoint = move != 0.0 ? TruncatedInt(1.0 / move) : std::nullopt;
    const std::string fraction =
        movesPerPoint ? plat::StrFormat("1 / %d", *movesPerPoint) : std::string("n/a");
    const std::string pointValue =
        move != 0.0 ? plat::StrFormat("%.2f", (1.0 / move) * (move * size)) : std::string("n/a");
    return plat::StrFormat(
        "One contract represents %s %s.\n\nA tick, or minimum move is %s (%s) %s per %s and worth $%.2f per "
        "contract.\n\nA full point movement is 1 (1.00) %s per %s and worth $%s per contract.",
        FormatBrokerPrice(size, 2).c_str(), units.c_str(), fraction.c_str(),
        FormatBrokerPrice(move, 6).c_str(), tickUnits.c_str(), units.c_str(), move * size, tickUnits.c_str(),
        units.c_str(), pointValue.c_str());
}

// The units text is "contract units,tick units". "barrels,cents" gives "barrels" here and "cents"
// in GetTickUnitsText. A text without a comma gives the placeholder here.
std::string apiGVX::GetContractUnitsText(const std::string& symbol) {
    const std::string units = m_symbols.GetUnitsText(symbol);
    const std::size_t comma = units.find(',');
    const std::string part = comma == std::string::npos ? std::string() : units.substr(0, comma);
    return part.empty() ? std::string("<Units per con>") : part;
}

std::string apiGVX::GetTickUnitsText(const std::string& symbol) {
    const std::string units = m_symbols.GetUnitsText(symbol);
    const std::size_t comma = units.find(',');
    // Without a comma the whole units text counts as the tick units.
    const std::string part = comma == std::string::npos ? units : units.substr(comma + 1);
    return part.empty() ? std::string("<Units per tic>") : part;
}

// The margin is half the base contract's initial margin unless FixedDayMargin replaces it. It is 0
// for an unknown contract, and 0 for a missing base unless the id is fixed.
double apiGVX::GetDayMargin(const std::string& symbol) {
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
    if (!contract) {
        return 0.0;
    }
    const std::shared_ptr<GVXAPICOM::GvxBaseContract> base = contract->BaseContract();
    const double margin = base ? base->InitialMargin() / 2.0 : 0.0;
    return FixedDayMargin(m_symbols.FindRoot(symbol, false), margin);
}

// An unknown contract returns a default OleDate. Otherwise the session start from GetSessionTimes
// is shifted by the root's rule, and a contract without a Sunday session gets a Null status.
plat::OleDate apiGVX::GetSundayOpenTime(const std::string& symbol) {
    plat::OleDate open;
    if (!FindContract(symbol)) {
        return open;
    }
    plat::OleDate end;
    GetSessionTimes(open, end, symbol);
    switch (SundayRuleOf(m_symbols.FindRoot(symbol, false))) {
        case SundayRule::LaterBy90:
            open += plat::OleDateSpan(0, 1, 30, 0);
            break;
        case SundayRule::LaterBy32:
            open += plat::OleDateSpan(0, 0, 32, 0);
            break;
        case SundayRule::EarlierBy120:
            open -= plat::OleDateSpan(0, 2, 0, 0);
            break;
        case SundayRule::None:
            open.SetStatus(plat::OleStatus::Null);
            break;
        case SundayRule::Unchanged:
            break;
    }
    return open;
}

int apiGVX::IsKnownBaseSymbol(const std::string& baseSymbol) {
    // The base symbol is probed with "99" appended, so FindRoot sees a full contract symbol. The
    // answer is 0 or 2, never 1.
    return m_symbols.FindRoot(baseSymbol + "99", false) == -1 ? 0 : 2;
}

// --- The walk over the contract tree. Positions are kept as keys, so a
// tree emptied by a reload or a disconnection leaves no dangling position:
// a key no longer in the tree reads as the end.

std::string apiGVX::GetFirstExchange() {
    Guard guard(m_contractsLock);
    if (m_contractTree.empty()) {
        // A past-the-end position makes the following GetNextExchange answer empty.
        m_treeExchangeIt = kPastTheEnd;
        return std::string();
    }
    m_treeExchangeIt = m_contractTree.begin()->first;
    return m_treeExchangeIt;
}

std::string apiGVX::GetNextExchange() {
    Guard guard(m_contractsLock);
    // A position that is no longer a key, such as the past-the-end text or a key lost in a reload,
    // ends the walk.
    if (!m_contractTree.contains(m_treeExchangeIt)) {
        return std::string();
    }
    const auto next = m_contractTree.upper_bound(m_treeExchangeIt);
    if (next == m_contractTree.end()) {
        m_treeExchangeIt = kPastTheEnd;
        return std::string();
    }
    m_treeExchangeIt = next->first;
    return m_treeExchangeIt;
}

std::string apiGVX::GetFirstBaseSymbol(const std::string& exchange) {
    Guard guard(m_contractsLock);
    // "ALL" starts at the first exchange, and in an empty tree that is already end().
    const auto found = exchange == "ALL" ? m_contractTree.begin() : m_contractTree.find(exchange);
    if (found == m_contractTree.end()) {
        m_treeExchangeIt = kPastTheEnd;
        return std::string();
    }
    m_treeExchangeIt = found->first;
    if (found->second.empty()) {
        m_treeBaseIt = kPastTheEnd;
        return std::string();
    }
    m_treeBaseIt = found->second.begin()->first;
    return m_treeBaseIt;
}

std::string apiGVX::GetNextBaseSymbol(const std::string& exchange) {
    Guard guard(m_contractsLock);
    if (exchange != "ALL") {
        const auto found = m_contractTree.find(exchange);
        if (found == m_contractTree.end()) {
            m_treeExchangeIt = kPastTheEnd;
            return std::string();
        }
        m_treeExchangeIt = found->first;
        const auto& bases = found->second;
        // A base position this exchange does not hold answers empty and leaves the base position
        // unchanged.
        if (!bases.contains(m_treeBaseIt)) {
            return std::string();
        }
        const auto next = bases.upper_bound(m_treeBaseIt);
        m_treeBaseIt = next == bases.end() ? kPastTheEnd : next->first;
        return next == bases.end() ? std::string() : m_treeBaseIt;
    }
    // For "ALL" the walk continues across exchanges, starting from the exchange position itself.
    auto current = m_contractTree.find(m_treeExchangeIt);
    if (current == m_contractTree.end()) {
        return std::string();
    }
    // A base position this exchange does not hold counts as its end.
    const auto& bases = current->second;
    const auto next = bases.contains(m_treeBaseIt) ? bases.upper_bound(m_treeBaseIt) : bases.end();
    if (next != bases.end()) {
        m_treeBaseIt = next->first;
        return m_treeBaseIt;
    }
    ++current;
    if (current == m_contractTree.end()) {
        m_treeExchangeIt = kPastTheEnd;
        m_treeBaseIt = kPastTheEnd;
        return std::string();
    }
    m_treeExchangeIt = current->first;
    // An empty exchange answers empty even though later exchanges may follow. The next call skips
    // past it, because the past-the-end base is not one of its keys.
    if (current->second.empty()) {
        m_treeBaseIt = kPastTheEnd;
        return std::string();
    }
    m_treeBaseIt = current->second.begin()->first;
    return m_treeBaseIt;
}

// Positions the walk on the exchange (for "ALL" the first, in key order,
// that has the base symbol) and the base symbol, and answers a copy of its
// contract symbols; nothing when either is missing.
std::optional<std::vector<std::string>> apiGVX::FindTreeContracts(const std::string& exchange,
                                                                  const std::string& baseSymbol,
                                                                  bool pastExchange) {
    Guard guard(m_contractsLock);
    auto found = m_contractTree.end();
    if (exchange == "ALL") {
        for (auto it = m_contractTree.begin(); it != m_contractTree.end(); ++it) {
            if (it->second.contains(baseSymbol)) {
                found = it;
                break;
            }
        }
    } else {
        found = m_contractTree.find(exchange);
    }
    if (found == m_contractTree.end()) {
        m_treeExchangeIt = kPastTheEnd;
        return std::nullopt;
    }
    m_treeExchangeIt = found->first;
    // For "ALL" with pastExchange, the exchange position moves on to the exchange after the one
    // found. The base position still points into the exchange found.
    if (exchange == "ALL" && pastExchange) {
        const auto next = std::next(found);
        m_treeExchangeIt = next == m_contractTree.end() ? kPastTheEnd : next->first;
    }
    const auto base = found->second.find(baseSymbol);
    if (base == found->second.end()) {
        m_treeBaseIt = kPastTheEnd;
        return std::nullopt;
    }
    m_treeBaseIt = base->first;
    // A copy is returned, so the list stays usable once the lock is released.
    return base->second;
}

std::string apiGVX::GetFirstContractName(const std::string& exchange, const std::string& baseSymbol) {
    const std::optional<std::vector<std::string>> contracts = FindTreeContracts(exchange, baseSymbol, false);
    if (!contracts || contracts->empty()) {
        return std::string();
    }
    // A listed contract the broker no longer knows has no name to show.
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(contracts->front());
    return contract ? contract->Description() : std::string();
}

std::map<int, std::string> apiGVX::GetContractMonthTexts(const std::string& exchange,
                                                         const std::string& baseSymbol) {
    std::map<int, std::string> texts;
    const std::optional<std::vector<std::string>> contracts = FindTreeContracts(exchange, baseSymbol, true);
    if (!contracts) {
        return texts;
    }
    // The lock is taken again here, because FindTreeContracts released it on return.
    Guard guard(m_contractsLock);
    for (const std::string& contract : *contracts) {
        // The key of the first m_contractList entry naming the contract is used. A contract
        // missing from the list gets no text.
        for (const auto& [key, listed] : m_contractList) {
            if (listed == contract) {
                const char letter = contract.size() >= 2 ? contract[contract.size() - 2] : ' ';
                texts[key] =
                    m_symbols.ExpandContractYear(contract) + " - " + GvxSymbolTable::MonthName(letter);
                break;
            }
        }
    }
    return texts;
}

std::string apiGVX::GetContractSymbolByKey(int key) {
    Guard guard(m_contractsLock);
    const auto found = m_contractList.find(key);
    return found == m_contractList.end() ? std::string() : found->second;
}

std::string apiGVX::GetBaseContractName(const std::string& baseSymbol) {
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    const std::shared_ptr<GVXAPICOM::GvxBaseContracts> bases = api ? api->BaseContracts() : nullptr;
    if (!bases) {
        return std::string();
    }
    for (int index = 0; index < bases->Count(); ++index) {
        const std::shared_ptr<GVXAPICOM::GvxBaseContract> base = bases->Item(index);
        // The first base contract whose symbol matches gives the name; none gives an empty text.
        if (base && base->BaseSymbol() == baseSymbol) {
            return base->Name();
        }
    }
    return std::string();
}

std::map<int, std::string> apiGVX::GetAvailableBaseSymbols() {
    std::map<int, std::string> symbols;
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    const std::shared_ptr<GVXAPICOM::GvxBaseContracts> bases = api ? api->BaseContracts() : nullptr;
    if (!bases) {
        return symbols;
    }
    DebugTrace("List all GVX Symbols Available:\n----------------------------------\n");
    for (int index = 0; index < bases->Count(); ++index) {
        const std::shared_ptr<GVXAPICOM::GvxBaseContract> base = bases->Item(index);
        if (!base) {
            continue;
        }
        const std::string baseSymbol = base->BaseSymbol();
        DebugTrace("%d Symbol: %s\t\tName: %s\n", index, baseSymbol.c_str(), base->Name().c_str());
        if (IsKnownBaseSymbol(baseSymbol) != 0) {
            // Keys are the broker's indexes, so unknown base symbols leave gaps in them.
            symbols[index] = baseSymbol;
        }
    }
    return symbols;
}

std::map<std::string, std::string> apiGVX::GetAvailableSymbols() {
    std::map<std::string, std::string> symbols;
    for (const auto& [index, baseSymbol] : GetAvailableBaseSymbols()) {
        // Keys become decimal texts, so this map orders them as text: "10" comes before "2".
        symbols.emplace(std::to_string(index), baseSymbol);
    }
    return symbols;
}

void apiGVX::AddLoadableSymbolIndexes(const std::vector<int>& indexes) {
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    const std::shared_ptr<GVXAPICOM::GvxBaseContracts> bases = api ? api->BaseContracts() : nullptr;
    if (bases) {
        for (const int index : indexes) {
            const std::shared_ptr<GVXAPICOM::GvxBaseContract> base = bases->Item(index);
            if (!base) {
                continue;
            }
            // A root is appended only while m_symbolsLoaded is true, so a replay from
            // LoadSymbolList loads contracts without adding roots twice. Null items are skipped.
            if (m_symbolsLoaded) {
                m_loadableSymbols += base->BaseSymbol() + ",";
            }
            // The broker refuses while logged out: the list is then kept
            // but not stored, as for any other failing broker call.
            if (!api->LoadContracts(base)) {
                return;
            }
        }
    }
    // Reached after every index loaded, or when the broker has no base contracts, in which case
    // the unchanged list is written.
    kLoadableSymbolsSetting.Write(m_loadableSymbols);
}

void apiGVX::AddLoadableSymbol(const std::vector<std::string>& symbols) {
    // The entries are base-contract indexes as decimal texts (the keys of
    // GetAvailableSymbols); any other text names no base contract.
    std::vector<int> indexes;
    for (const std::string& text : symbols) {
        int index = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
        // The whole text must parse: "12" gives 12, while "12a", "+3" and "" are dropped.
        if (error == std::errc() && end == text.data() + text.size()) {
            indexes.push_back(index);
        }
    }
    AddLoadableSymbolIndexes(indexes);
}

std::vector<double> apiGVX::GetOptionValues(const std::string& symbol, bool strikes) {
    std::vector<double> values;
    for (const OptionEntry& entry : GetOptionEntries(symbol)) {
        // A true flag marks strikes and a false flag marks expirations.
        if (entry.flag == strikes) {
            values.push_back(entry.value);
        }
    }
    return values;
}

std::vector<std::string> apiGVX::GetExpirations(const std::string& root) {
    std::vector<std::string> texts;
    for (const double value : GetOptionValues(root, false)) {
        // Each value takes the shortest text of NumberText, so 3.0 shows as "3".
        texts.push_back(NumberText(value));
    }
    return texts;
}

std::vector<std::string> apiGVX::GetStrikes(const std::string& root) {
    std::vector<std::string> texts;
    for (const double value : GetOptionValues(root, true)) {
        texts.push_back(NumberText(value));
    }
    return texts;
}

// --- The symbol table's translations, for the futures history files.

int apiGVX::FindRoot(std::string_view symbol, bool keepWhole) const {
    // This group forwards to m_symbols unchanged.
    return m_symbols.FindRoot(symbol, keepWhole);
}

std::string apiGVX::ExpandContractYear(std::string_view brokerSymbol) const {
    return m_symbols.ExpandContractYear(brokerSymbol);
}

std::string apiGVX::ServiceToBroker(std::string_view symbol, bool rootOnly) const {
    return m_symbols.ToBrokerContract(symbol, rootOnly);
}

int apiGVX::RootCodeOf(std::string_view serviceSymbol) const {
    return m_symbols.GetRootId(serviceSymbol);
}

std::string apiGVX::BrokerToService(std::string_view brokerSymbol, bool rootOnly) const {
    return m_symbols.FromBrokerSymbol(brokerSymbol, rootOnly);
}

}  // namespace TRAPI::GVX
