/*
 * Keeps the loadable-symbol list, a comma-delimited string of base roots held in m_loadableSymbols
 * and in a setting, and rebuilds the contract tree from it. LoadSymbolList clears the tree and
 * list, reads the setting, repairs and splits the text, and replays the roots through
 * AddLoadableSymbolsByName. It then refreshes closed positions, positions and orders.
 * RemoveLoadableSymbol edits the string, writes it and reloads. Account selection and a contract's
 * venue text are answered here too.
 */
#include <string>
#include <vector>

#include "trading/TradingSettings.h"
#include "trading/backends/gvx/GvxSymbolTable.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {
namespace {

// Obsolete entries of older lists, and silver's old root.
void RepairLoadableSymbols(std::string& list) {
    // Only the first match is removed, and one at the very start of the text is kept. Erasing 4
    // characters also takes the comma after the root: ",ER2,ES," becomes ",ES,".
    if (const std::size_t at = list.find("ER2"); at != std::string::npos && at > 0) {
        list.erase(at, 4);
    }
    // Like the ER2 repair, but for a two-letter root: ",KW,ES," becomes ",KW"-free ",ES,".
    if (const std::size_t at = list.find("KW"); at != std::string::npos && at > 0) {
        list.erase(at, 3);
    }
    // Every ",SI," found is rewritten as ",ZI,", and the search resumes just past the rewritten
    // text.
    for (std::size_t at = list.find(",SI,"); at != std::string::npos; at = list.find(",SI,", at + 4)) {
        list.replace(at, 4, ",ZI,");
    }
}

// ",ES,,NQ," gives {"ES","NQ"}. "ES,NQ" gives nothing, because no root stands between two commas.
std::vector<std::string> SplitLoadableSymbols(const std::string& list) {
    // A root stands between two commas: text before the first comma or
    // after the last one is no root, and empty roots are skipped.
    std::vector<std::string> roots;
    std::size_t comma = list.find(',');
    while (comma != std::string::npos) {
        const std::size_t next = list.find(',', comma + 1);
        if (next == std::string::npos) {
            break;
        }
        if (next > comma + 1) {
            roots.push_back(list.substr(comma + 1, next - comma - 1));
        }
        comma = next;
    }
    return roots;
}

}  // namespace

void apiGVX::LoadSymbolList() {
    {
        Guard guard(m_contractsLock);
        // The tree and the key list are emptied under m_contractsLock before the list is replayed.
        m_contractTree.clear();
        m_contractList.clear();
    }
    kLoadableSymbolsSetting.ReadOver(m_loadableSymbols);
    // The repaired list is used but not written back.
    std::string list = m_loadableSymbols;
    RepairLoadableSymbols(list);
    // The member now holds the repaired form, so the next write by RemoveLoadableSymbol or
    // AddLoadableSymbolIndexes stores it.
    m_loadableSymbols = list;
    const std::vector<std::string> roots = SplitLoadableSymbols(list);
    if (!list.empty()) {
        // AddLoadableSymbolIndexes appends roots only while m_symbolsLoaded is true, so clearing
        // it here keeps the replay from growing the list.
        m_symbolsLoaded = false;
    }
    if (!roots.empty()) {
        // Replaying the list must not append its roots a second time.
        struct Restore {
            bool& flag;
            // The destructor resets the flag to true even if AddLoadableSymbolsByName throws.
            ~Restore() { flag = true; }
        } restore{m_symbolsLoaded};
        AddLoadableSymbolsByName(roots);
    }
    // This also covers an empty list or a list with no roots.
    m_symbolsLoaded = true;
    RefreshClosedPositions();
    RefreshPositions();
    RefreshOrders();
}

// Each root loses every ",root," match: removing ES from ",ES,NQ," leaves ",NQ,". The search
// restarts from the front after each erase. The list is then written and fully reloaded.
void apiGVX::RemoveLoadableSymbol(const std::vector<std::string>& symbols) {
    for (const std::string& root : symbols) {
        const std::string pattern = "," + root + ",";
        // The comma in front and the root go; the comma after stays.
        for (std::size_t at = m_loadableSymbols.find(pattern); at != std::string::npos;
             at = m_loadableSymbols.find(pattern)) {
            m_loadableSymbols.erase(at, root.size() + 1);
        }
    }
    kLoadableSymbolsSetting.Write(m_loadableSymbols);
    LoadSymbolList();
}

// The selection changes only if an account has exactly this name. An unknown id leaves everything
// as it was, with no refresh.
void apiGVX::SelectAccount(const std::string& accountId) {
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    const std::shared_ptr<GVXAPICOM::GvxAccounts> accounts = api ? api->Accounts() : nullptr;
    if (!accounts) {
        return;
    }
    for (int index = 0; index < accounts->Count(); ++index) {
        const std::shared_ptr<GVXAPICOM::GvxAccount> account = accounts->Item(index);
        if (account && account->Name() == accountId) {
            m_selectedAccount = accountId;
            RefreshClosedPositions();
            RefreshPositions();
            RefreshOrders();
            NotifyAccountWindow();
            return;
        }
    }
}

std::string apiGVX::GetVenueText(const std::string& symbol) {
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
    if (!contract) {
        return std::string();
    }
    // The character second from the end picks the month name. A symbol shorter than two characters
    // passes a space.
    const char letter = symbol.size() >= 2 ? symbol[symbol.size() - 2] : ' ';
    return contract->Description() + " " +
           (contract->Venue() == GVXAPICOM::kVenuePit ? "Pit " : "Electronic ") +
           m_symbols.ExpandContractYear(symbol) + " - " + GvxSymbolTable::MonthName(letter) + ".";
}

}  // namespace TRAPI::GVX
