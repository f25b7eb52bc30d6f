#pragma once
// The bytes of a list of plain records, as a synchronous result stores them.

#include <cstdint>
#include <cstring>
#include <vector>

namespace drv {

template <class Record>
std::vector<uint8_t> BytesOf(const std::vector<Record>& records) {
    std::vector<uint8_t> bytes(records.size() * sizeof(Record));
    if (!bytes.empty())
        std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

}  // namespace drv
