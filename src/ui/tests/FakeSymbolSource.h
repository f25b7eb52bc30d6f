/*
 * Provides a scripted SymbolSource for UI tests: public fields set by the test decide what each
 * override returns, and other public fields record the calls made to it. Groups and sub-groups are
 * walked with First/Next pairs, each pair sharing one private cursor. A First call resets its
 * cursor and hands over to Next, which returns an empty string once the list runs out. The same
 * symbols come back for any group and sub-group, and each request is logged in asked as
 * "group/subGroup". Chart openings, keyword lookups and the lookup count are recorded the same
 * way.
 */
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/SymbolSource.h"

namespace ui_testing {

// A connection with groups, sub-groups and symbols as the test sets them; it
// records what the boxes ask and which charts they open.
class FakeSymbols : public SymbolSource {
public:
    foundation::MarketTraits Traits() const override { return foundation::MarketTraitsOf(market, broker); }
    std::string GetFirstSymbolGroup() override {
        m_nextGroup = 0;
        return GetNextSymbolGroup();
    }
    std::string GetNextSymbolGroup() override {
        // This returns an empty string once every group has been handed out, and again on each
        // later call until GetFirstSymbolGroup resets the cursor.
        return m_nextGroup < groups.size() ? groups[m_nextGroup++] : std::string();
    }
    std::string GetFirstSubGroup(std::string_view group) override {
        m_nextSubGroup = 0;
        return GetNextSubGroup(group);
    }
    std::string GetNextSubGroup(std::string_view group) override {
        // operator[] inserts an empty list for an unknown group, so such a group simply yields "".
        // The one sub-group cursor serves every group, so each walk has to begin with
        // GetFirstSubGroup.
        const auto& list = subGroups[std::string(group)];
        return m_nextSubGroup < list.size() ? list[m_nextSubGroup++].first : std::string();
    }
    std::string GetSubGroupText(std::string_view group, std::string_view subGroup) override {
        // This is a linear search by sub-group code; when no code matches, the result is an empty
        // string.
        for (const auto& [code, text] : subGroups[std::string(group)]) {
            if (code == subGroup) {
                return text;
            }
        }
        return "";
    }
    std::vector<std::pair<int, std::string>> GetSymbolGroups(std::string_view group,
                                                             std::string_view subGroup) override {
        asked.emplace_back(std::string(group) + "/" + std::string(subGroup));
        return symbols;
    }
    std::string GetSymbolById(int id) override {
        const auto found = byId.find(id);
        return found == byId.end() ? "" : found->second;
    }
    std::vector<std::string> LookupKeyword() override {
        // Every call is counted, and each call returns the same lookedUp list.
        ++lookups;
        return lookedUp;
    }
    void OpenChart(std::string_view symbol) override { charts.emplace_back(symbol); }

    // market and broker are the only inputs that Traits uses.
    int market = 1;
    int broker = 1;
    std::vector<std::string> groups;
    // By group: each sub-group's code and display text.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> subGroups;
    std::vector<std::pair<int, std::string>> symbols;
    std::map<int, std::string> byId;
    std::vector<std::string> lookedUp;
    std::vector<std::string> asked;
    std::vector<std::string> charts;
    int lookups = 0;

private:
    std::size_t m_nextGroup = 0;
    std::size_t m_nextSubGroup = 0;
};

}  // namespace ui_testing
