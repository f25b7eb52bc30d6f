#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace plyx {

// The updater's checksum: the reflected CRC-32 table (polynomial 0xEDB88320),
// but started at 0 and never inverted, as the update servers compute it.
class CRC32 {
public:
    static constexpr std::size_t kBlockSize = 131072;

    // False when the file cannot be opened or read; crc is then 0.
    static bool getFromFile(const std::filesystem::path& file, std::uint32_t& crc);
    static std::uint32_t update(const void* buffer, std::size_t length, std::uint32_t crc);
};

}  // namespace plyx
