/*
 * Computes the updater's CRC-32 with a 256-entry lookup table that is built on first use. Whole
 * files are handled by reading fixed-size blocks and passing each block's value into the next
 * update call.
 */
#include "plyxupdater/Crc32.h"

#include <array>
#include <fstream>
#include <vector>

namespace plyx {

namespace {

std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            // Each entry is the register after the index has been shifted through eight bits, with
            // the polynomial XORed in whenever a 1 bit drops out.
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

}  // namespace

std::uint32_t CRC32::update(const void* buffer, std::size_t length, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = MakeTable();
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    for (std::size_t i = 0; i < length; ++i) {
        crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF];
    }
    return crc;
}

bool CRC32::getFromFile(const std::filesystem::path& file, std::uint32_t& crc) {
    crc = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<char> block(kBlockSize);
    std::uint32_t value = 0;
    for (;;) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (in.bad()) {
            return false;
        }
        value = update(block.data(), got, value);
        // A short read marks the end of the file. A file of exactly two blocks takes a third read
        // of 0 bytes, and that read leaves the value unchanged.
        if (got < block.size()) {
            break;
        }
    }
    crc = value;
    return true;
}

}  // namespace plyx
