#pragma once

#include "ui/SymbolSource.h"

struct Session;

// The symbol boxes' view of the program: the session's trading interface
// and active document. The futures back-end walks its exchanges, the
// base symbols of an exchange (the commodities) and their contracts by key;
// the other back-ends have none of them.
class PanelSymbolSource final : public SymbolSource {
public:
    explicit PanelSymbolSource(const Session& session) : m_session(session) {}

    foundation::MarketTraits Traits() const override;
    std::string GetFirstSymbolGroup() override;
    std::string GetNextSymbolGroup() override;
    std::string GetFirstSubGroup(std::string_view group) override;
    std::string GetNextSubGroup(std::string_view group) override;
    std::string GetSubGroupText(std::string_view group, std::string_view subGroup) override;
    // The contracts of a base symbol, by key, with their month texts.
    std::vector<std::pair<int, std::string>> GetSymbolGroups(std::string_view group,
                                                             std::string_view subGroup) override;
    std::string GetSymbolById(int id) override;
    std::vector<std::string> LookupKeyword() override;
    void OpenChart(std::string_view symbol) override;

private:
    const Session& m_session;
};
