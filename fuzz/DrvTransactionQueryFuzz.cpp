// Reads any bytes as the query of a transactions request, as a host passes it
// to the library: both rewritings of its time stay within the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DRVTransactionQuery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string query(reinterpret_cast<const char*>(data), size);
    drv::RewriteTransactionsTime(query);
    drv::ReformatTransactionsTime(query);
    return 0;
}
