/*
 * Reads fixed-size big-endian fields and length-prefixed strings from a byte span, advancing a
 * position. A short read or an over-long string length sets m_failed, and the flag sticks: every
 * later read returns zero or an empty string without moving the position.
 */
#include "DRVFieldSource.h"

#include <bit>

namespace drv {

bool DRVSpanFieldSource::Take(std::size_t n, uint64_t& value) {
    value = 0;
    if (m_failed || Remaining() < n) {
        m_failed = true;
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Bytes are combined most significant first: bytes 01 02 make 0x0102. The value was zeroed
        // before the check, so a failed read gives 0.
        value = (value << 8) | m_bytes[m_position + i];
    }
    m_position += n;
    return true;
}

uint8_t DRVSpanFieldSource::ReadByte() {
    uint64_t v;
    Take(1, v);
    return static_cast<uint8_t>(v);
}

uint16_t DRVSpanFieldSource::ReadShort() {
    uint64_t v;
    Take(2, v);
    return static_cast<uint16_t>(v);
}

int32_t DRVSpanFieldSource::ReadInt() {
    uint64_t v;
    Take(4, v);
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

int64_t DRVSpanFieldSource::ReadInt64() {
    uint64_t v;
    Take(8, v);
    return static_cast<int64_t>(v);
}

float DRVSpanFieldSource::ReadFloat() {
    uint64_t v;
    Take(4, v);
    // The 32 bits are reinterpreted as a float's bit pattern, not converted as a number.
    return std::bit_cast<float>(static_cast<uint32_t>(v));
}

double DRVSpanFieldSource::ReadDouble() {
    uint64_t v;
    Take(8, v);
    return std::bit_cast<double>(v);
}

std::string DRVSpanFieldSource::ReadString() {
    const uint16_t length = ReadShort();
    if (m_failed) {
        return {};
    }
    // A length above kMaxStringLength fails the source even when that many bytes remain.
    if (length > kMaxStringLength) {
        m_failed = true;
        return {};
    }
    return ReadBytes(length);
}

std::string DRVSpanFieldSource::ReadBytes(std::size_t n) {
    if (m_failed || Remaining() < n) {
        m_failed = true;
        return {};
    }
    std::string out(reinterpret_cast<const char*>(m_bytes.data() + m_position), n);
    m_position += n;
    return out;
}

}  // namespace drv
