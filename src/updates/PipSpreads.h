#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace app {

// The forex pip-spread table: for each symbol the pips the charts add as
// spread, ordered by plain character comparison. Kept in the setting
// "FX_PIP_SPREADS" as "SYMBOL:spread" entries joined by ";", and read back
// from it at start-up. Used on the GUI thread only.
class PipSpreads {
public:
    const std::map<std::string, std::int32_t, std::less<>>& Entries() const { return m_entries; }

    // The stored spread; 0 for a symbol never entered.
    std::int32_t Get(std::string_view symbol) const;
    // Inserts the symbol or replaces its spread.
    void Set(const std::string& symbol, std::int32_t spread);

    // The stored form: "EUR/USD:2;GBP/USD:3", "" for an empty table.
    std::string ToText() const;
    // The table of a stored text. Entries that are not "symbol:whole number"
    // (within 32 bits) are skipped, so a damaged value loses only themselves.
    static PipSpreads FromText(std::string_view text);

    // Reads and writes the setting; Save answers whether the file took it.
    static PipSpreads Load();
    bool Save() const;

private:
    std::map<std::string, std::int32_t, std::less<>> m_entries;
};

}  // namespace app
