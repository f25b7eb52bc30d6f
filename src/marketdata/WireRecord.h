#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/CodePage.h"

namespace marketdata {

// A fixed-size record as it travels on the wire: packed, little-endian, texts
// Windows-1252 and NUL-terminated inside their width. Every access names its
// absolute offset and is checked against the record's size, so a wrong
// offset is an error and never a read past the end.
template <std::size_t N>
class WireRecord {
public:
    static constexpr std::size_t kSize = N;

    std::span<const std::uint8_t, N> Bytes() const { return m_bytes; }
    std::string_view View() const { return {reinterpret_cast<const char*>(m_bytes.data()), N}; }

    std::uint8_t ByteAt(std::size_t offset) const { return m_bytes[Checked(offset, 1)]; }
    void SetByteAt(std::size_t offset, std::uint8_t value) { m_bytes[Checked(offset, 1)] = value; }

    std::int16_t Int16At(std::size_t offset) const { return static_cast<std::int16_t>(Unsigned(offset, 2)); }
    std::uint16_t UInt16At(std::size_t offset) const {
        return static_cast<std::uint16_t>(Unsigned(offset, 2));
    }
    std::int32_t Int32At(std::size_t offset) const { return static_cast<std::int32_t>(Unsigned(offset, 4)); }
    std::uint32_t UInt32At(std::size_t offset) const {
        return static_cast<std::uint32_t>(Unsigned(offset, 4));
    }
    double DoubleAt(std::size_t offset) const { return std::bit_cast<double>(Unsigned(offset, 8)); }

    void SetInt16At(std::size_t offset, std::int16_t value) {
        SetUnsigned(offset, 2, static_cast<std::uint16_t>(value));
    }
    void SetUInt16At(std::size_t offset, std::uint16_t value) { SetUnsigned(offset, 2, value); }
    void SetInt32At(std::size_t offset, std::int32_t value) {
        SetUnsigned(offset, 4, static_cast<std::uint32_t>(value));
    }
    void SetUInt32At(std::size_t offset, std::uint32_t value) { SetUnsigned(offset, 4, value); }
    void SetDoubleAt(std::size_t offset, double value) {
        SetUnsigned(offset, 8, std::bit_cast<std::uint64_t>(value));
    }

    template <std::size_t W>
    std::array<std::uint8_t, W> RawAt(std::size_t offset) const {
        std::array<std::uint8_t, W> raw{};
        std::memcpy(raw.data(), m_bytes.data() + Checked(offset, W), W);
        return raw;
    }
    void SetRawAt(std::size_t offset, std::span<const std::uint8_t> raw) {
        std::memcpy(m_bytes.data() + Checked(offset, raw.size()), raw.data(), raw.size());
    }

    // The UTF-8 text of a field of the given width: up to its first zero.
    std::string TextAt(std::size_t offset, std::size_t width) const {
        const char* field = reinterpret_cast<const char*>(m_bytes.data()) + Checked(offset, width);
        return plat::ReadCp1252Field(std::span<const char>(field, width));
    }
    // A bounded copy that does not accept longer text: false, leaving the field
    // as it was, when the text needs more than width - 1 single-byte characters.
    bool SetTextAt(std::size_t offset, std::size_t width, std::string_view text) {
        Checked(offset, width);
        const std::string single = plat::Utf8ToCp1252(text);
        if (width == 0 || single.size() > width - 1) {
            return false;
        }
        std::memset(m_bytes.data() + offset, 0, width);
        std::memcpy(m_bytes.data() + offset, single.data(), single.size());
        return true;
    }

protected:
    WireRecord() = default;
    explicit WireRecord(std::span<const std::uint8_t, N> bytes) {
        std::memcpy(m_bytes.data(), bytes.data(), N);
    }

private:
    static std::size_t Checked(std::size_t offset, std::size_t width) {
        if (offset > N || width > N - offset) {
            throw std::out_of_range("field at " + std::to_string(offset) + " (" + std::to_string(width) +
                                    " bytes) lies outside a record of " + std::to_string(N) + " bytes");
        }
        return offset;
    }
    std::uint64_t Unsigned(std::size_t offset, std::size_t width) const {
        Checked(offset, width);
        std::uint64_t value = 0;
        for (std::size_t i = width; i-- > 0;) {
            value = (value << 8) | m_bytes[offset + i];
        }
        return value;
    }
    void SetUnsigned(std::size_t offset, std::size_t width, std::uint64_t value) {
        Checked(offset, width);
        for (std::size_t i = 0; i < width; ++i) {
            m_bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }

    std::array<std::uint8_t, N> m_bytes{};
};

}  // namespace marketdata
