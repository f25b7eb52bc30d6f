#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/MarketTraits.h"

// What the symbol boxes and the chart-selection bar ask of the logged-in
// connection, its trading interface and the active document. The program
// implements it over those; without it a box behaves as for forex. Called on
// the GUI thread.
class SymbolSource {
public:
    virtual ~SymbolSource() = default;

    // What the connection's market and broker decide; a default record
    // without a connection.
    virtual foundation::MarketTraits Traits() const = 0;

    // The futures broker's groups (exchanges) one by one, then "".
    virtual std::string GetFirstSymbolGroup() = 0;
    virtual std::string GetNextSymbolGroup() = 0;
    // A group's sub-group codes one by one, then "", and a code's display text.
    virtual std::string GetFirstSubGroup(std::string_view group) = 0;
    virtual std::string GetNextSubGroup(std::string_view group) = 0;
    virtual std::string GetSubGroupText(std::string_view group, std::string_view subGroup) = 0;
    // A sub-group's symbols in order: the broker's symbol id (5 or above) and text.
    virtual std::vector<std::pair<int, std::string>> GetSymbolGroups(std::string_view group,
                                                                     std::string_view subGroup) = 0;
    // The symbol of a broker's symbol id; "" when unknown.
    virtual std::string GetSymbolById(int id) = 0;

    // Runs the keyword lookup dialog; the symbols chosen there, none when cancelled.
    virtual std::vector<std::string> LookupKeyword() = 0;
    // Opens a chart of the symbol in the active document, when there is one.
    virtual void OpenChart(std::string_view symbol) = 0;
};
