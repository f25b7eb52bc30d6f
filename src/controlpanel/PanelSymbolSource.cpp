/*
 * Answers the symbol boxes by asking the session's trading interface, fetched anew for each call,
 * and opens charts in the active document. Without an interface, every text getter gives an empty
 * string and the contract list is empty, while Traits still comes from the session.
 */
#include "controlpanel/PanelSymbolSource.h"

#include "dialogs/LookupKeyword.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

foundation::MarketTraits PanelSymbolSource::Traits() const {
    return m_session.Traits();
}

// The interface's slots of the user and account texts are the futures
// back-end's walk over its exchanges.
std::string PanelSymbolSource::GetFirstSymbolGroup() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    return api ? api->GetUserInfoText() : std::string();
}

std::string PanelSymbolSource::GetNextSymbolGroup() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    return api ? api->GetAccountInfoText() : std::string();
}

std::string PanelSymbolSource::GetFirstSubGroup(std::string_view group) {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    // The interface takes std::string, so each view is copied into one.
    return api ? api->FirstGroupSymbol(std::string(group)) : std::string();
}

std::string PanelSymbolSource::GetNextSubGroup(std::string_view group) {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    return api ? api->NextGroupSymbol(std::string(group)) : std::string();
}

std::string PanelSymbolSource::GetSubGroupText(std::string_view group, std::string_view subGroup) {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    return api ? api->GetGroupSymbolValue(std::string(group), std::string(subGroup)) : std::string();
}

std::vector<std::pair<int, std::string>> PanelSymbolSource::GetSymbolGroups(std::string_view group,
                                                                            std::string_view subGroup) {
    // The interface's pairs are copied into a vector in the order it gives them.
    std::vector<std::pair<int, std::string>> contracts;
    if (const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface()) {
        for (const auto& [key, text] :
             api->GetContractMonthTexts(std::string(group), std::string(subGroup))) {
            contracts.emplace_back(key, text);
        }
    }
    return contracts;
}

std::string PanelSymbolSource::GetSymbolById(int id) {
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    return api ? api->GetContractSymbolByKey(id) : std::string();
}

std::vector<std::string> PanelSymbolSource::LookupKeyword() {
    // The lookup starts with an empty keyword.
    return RunSymbolLookup(m_session, std::string());
}

void PanelSymbolSource::OpenChart(std::string_view symbol) {
    // Without an active document, no chart opens.
    if (KOVDoc* document = m_session.ActiveDocument()) {
        document->AddChart(std::string(symbol), false, true, -1);
    }
}
