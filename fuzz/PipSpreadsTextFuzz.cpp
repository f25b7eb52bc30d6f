// Reads any text as the stored pip-spread table: whatever is kept of it is
// written back in a form that reads to the same table, so a save never loses
// what a load took.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "updates/PipSpreads.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const app::PipSpreads table =
        app::PipSpreads::FromText(std::string_view(reinterpret_cast<const char*>(data), size));
    const app::PipSpreads again = app::PipSpreads::FromText(table.ToText());
    if (again.Entries() != table.Entries()) {
        std::abort();
    }
    for (const auto& [symbol, spread] : table.Entries()) {
        if (symbol.empty() || symbol.find(';') != std::string::npos || table.Get(symbol) != spread) {
            std::abort();
        }
    }
    return 0;
}
