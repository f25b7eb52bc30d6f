#pragma once

#include <sys/types.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/LargeMemory.h"

namespace plat {

// Binary archives in the class library's encodings: little-endian integers
// and IEEE floats, BOOL as 4 bytes, strings and object counts with their
// escaped length prefixes, and raw structs as their bytes.
//
// String: the text is stored in Windows-1252 (converted from and to UTF-8).
// Its byte length L is written as one byte when L < 0xFF; else 0xFF and a
// 16-bit L when L < 0xFFFE; else 0xFF, 0xFFFF and a 32-bit L when
// L < 0xFFFFFFFF; else 0xFF, 0xFFFF, 0xFFFFFFFF and a 64-bit L. The 16-bit
// value 0xFFFE marks a UTF-16 string written by a Unicode build; no program
// of the system writes one, so reading one fails with ArchiveError.
//
// Object count (collections): a 16-bit count when below 0xFFFF, else 0xFFFF
// and a 32-bit count.

// A read past the end or a malformed field.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raw structs are stored as their bytes in the machine's order, which the
// files' little-endian order matches only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "archives assume a little-endian machine");

template <typename T>
concept ArchivePod = std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>;

class ArchiveWriter {
public:
    void WriteUInt8(std::uint8_t value) { WriteRaw(&value, sizeof value); }
    void WriteUInt16(std::uint16_t value) { WriteRaw(&value, sizeof value); }
    void WriteUInt32(std::uint32_t value) { WriteRaw(&value, sizeof value); }
    void WriteUInt64(std::uint64_t value) { WriteRaw(&value, sizeof value); }
    void WriteInt8(std::int8_t value) { WriteRaw(&value, sizeof value); }
    void WriteInt16(std::int16_t value) { WriteRaw(&value, sizeof value); }
    void WriteInt32(std::int32_t value) { WriteRaw(&value, sizeof value); }
    void WriteInt64(std::int64_t value) { WriteRaw(&value, sizeof value); }
    void WriteFloat(float value) { WriteRaw(&value, sizeof value); }
    void WriteDouble(double value) { WriteRaw(&value, sizeof value); }
    // BOOL: 1 or 0 as a 32-bit integer.
    void WriteBool(bool value) { WriteInt32(value ? 1 : 0); }
    void WriteBytes(std::string_view bytes) { m_bytes.append(bytes); }
    // UTF-8 text, stored in Windows-1252 ("?" for what 1252 cannot hold).
    void WriteString(std::string_view text);
    void WriteCount(std::uint64_t count);

    template <ArchivePod T>
    void WritePod(const T& value) {
        WriteRaw(&value, sizeof value);
    }

    // Room for what the caller knows it will write, to spare the regrowth.
    void Reserve(std::size_t bytes) { m_bytes.reserve(bytes); }

    const std::string& Bytes() const { return m_bytes; }
    std::string Take() { return std::move(m_bytes); }

    // Replaces the file with the bytes written so far, by temporary file and
    // rename; a new file gets the given mode. Throws std::system_error.
    void WriteToFile(const std::filesystem::path& path, mode_t newFileMode = 0600) const;

private:
    void WriteRaw(const void* data, std::size_t size) {
        m_bytes.append(static_cast<const char*>(data), size);
    }

    std::string m_bytes;
};

// Reads over bytes the caller keeps alive. Every read checks what is left and
// throws ArchiveError instead of reading past the end; no read allocates more
// than what is left.
class ArchiveReader {
public:
    explicit ArchiveReader(std::string_view bytes) : m_bytes(bytes) {}
    // The reader would outlive a temporary string.
    template <typename String>
    requires std::is_same_v<String, std::string>
    explicit ArchiveReader(String&& bytes) = delete;

    std::uint8_t ReadUInt8() { return ReadRaw<std::uint8_t>("an 8-bit integer"); }
    std::uint16_t ReadUInt16() { return ReadRaw<std::uint16_t>("a 16-bit integer"); }
    std::uint32_t ReadUInt32() { return ReadRaw<std::uint32_t>("a 32-bit integer"); }
    std::uint64_t ReadUInt64() { return ReadRaw<std::uint64_t>("a 64-bit integer"); }
    std::int8_t ReadInt8() { return ReadRaw<std::int8_t>("an 8-bit integer"); }
    std::int16_t ReadInt16() { return ReadRaw<std::int16_t>("a 16-bit integer"); }
    std::int32_t ReadInt32() { return ReadRaw<std::int32_t>("a 32-bit integer"); }
    std::int64_t ReadInt64() { return ReadRaw<std::int64_t>("a 64-bit integer"); }
    float ReadFloat() { return ReadRaw<float>("a float"); }
    double ReadDouble() { return ReadRaw<double>("a double"); }
    // BOOL: any non-zero 32-bit value is true.
    bool ReadBool() { return ReadRaw<std::int32_t>("a BOOL") != 0; }
    // A view into the archive's bytes.
    std::string_view ReadBytes(std::size_t size) { return Take(size, "raw bytes"); }
    void Skip(std::size_t size) { Take(size, "skipped bytes"); }
    // The UTF-8 text of a 1252 string.
    std::string ReadString();
    // An object count, checked against what is left: count items of at least
    // minItemBytes each must fit (0 checks nothing), so a caller may reserve
    // room for them.
    std::uint64_t ReadCount(std::size_t minItemBytes);

    template <ArchivePod T>
    T ReadPod() {
        return ReadRaw<T>("a record");
    }

    std::size_t Position() const { return m_position; }
    std::size_t Remaining() const { return m_bytes.size() - m_position; }
    bool AtEnd() const { return Remaining() == 0; }

private:
    std::string_view Take(std::uint64_t size, const char* what);

    template <typename T>
    T ReadRaw(const char* what) {
        T value;
        std::memcpy(&value, Take(sizeof value, what).data(), sizeof value);
        return value;
    }

    std::string_view m_bytes;
    std::size_t m_position = 0;
};

// The whole content of a file. Throws std::system_error when it cannot be
// opened or read.
std::string ReadFileBytes(const std::filesystem::path& path);

// The whole content of a large file read once into one block of its size,
// neither cleared first nor filled through a smaller one; the block's pages
// are mapped at once rather than faulted in as the read reaches them.
class FileBytes {
public:
    std::string_view View() const { return {reinterpret_cast<const char*>(m_block.Data()), m_size}; }

private:
    friend std::optional<FileBytes> ReadLargeFile(const std::filesystem::path& path, std::uintmax_t maxBytes);
    explicit FileBytes(std::size_t capacity) : m_block(capacity) {}

    LargeBlock m_block;
    std::size_t m_size = 0;
};

// Nothing when the file is missing. Throws std::length_error for a file
// larger than maxBytes (before reading it) and std::system_error when it is
// not a file or cannot be opened or read.
std::optional<FileBytes> ReadLargeFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

}  // namespace plat
