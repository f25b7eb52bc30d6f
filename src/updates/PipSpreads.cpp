/*
 * Keeps a table of spreads by symbol and converts it to and from the text stored in the pip-spread
 * setting; Load and Save go through that setting.
 */
#include "updates/PipSpreads.h"

#include <charconv>

#include "updates/UpdateSettings.h"

namespace app {

std::int32_t PipSpreads::Get(std::string_view symbol) const {
    // The std::less<> comparator lets a string_view be looked up without building a string.
    const auto entry = m_entries.find(symbol);
    return entry == m_entries.end() ? 0 : entry->second;
}

void PipSpreads::Set(const std::string& symbol, std::int32_t spread) {
    m_entries[symbol] = spread;
}

std::string PipSpreads::ToText() const {
    std::string text;
    for (const auto& [symbol, spread] : m_entries) {
        if (!text.empty()) {
            text += ';';
        }
        text += symbol + ':' + std::to_string(spread);
    }
    return text;
}

PipSpreads PipSpreads::FromText(std::string_view text) {
    PipSpreads table;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::string_view entry = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The spread follows the last colon: a symbol may hold one.
        const std::size_t colon = entry.rfind(':');
        // A colon at 0 means an empty symbol and is skipped, as is an entry with no colon.
        if (colon == std::string_view::npos || colon == 0) {
            continue;
        }
        const std::string_view number = entry.substr(colon + 1);
        std::int32_t spread = 0;
        const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), spread);
        // The number must fill the rest of the entry, so "EUR/USD:2x", "EUR/USD:" and a value past
        // 32 bits are dropped. A repeated symbol keeps its last spread, because Set replaces it.
        if (number.empty() || error != std::errc() || stop != number.data() + number.size()) {
            continue;
        }
        table.Set(std::string(entry.substr(0, colon)), spread);
    }
    return table;
}

PipSpreads PipSpreads::Load() {
    return FromText(kPipSpreadsSetting.Read());
}

bool PipSpreads::Save() const {
    return kPipSpreadsSetting.Write(ToText());
}

}  // namespace app
