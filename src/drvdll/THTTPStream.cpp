/*
 * Implements the growable circular byte queue. Write appends just after the newest byte and wraps
 * to the start of storage. Reads take bytes from m_readPosition onward. Each operation runs under
 * the queue lock. m_count is stored with release ordering only after the bytes are in place, so a
 * reader that sees the count through Count also sees those bytes. When a write does not fit, the
 * storage is replaced by a larger vector with the held bytes moved to its front. The typed reads
 * build big-endian values on top of Read.
 */
#include "THTTPStream.h"

#include <algorithm>
#include <bit>

// Storage starts at kInitialCapacity bytes with a count of 0.
THTTPStream::THTTPStream() : m_bytes(kInitialCapacity) {}

// Only the position and count are reset; the storage keeps its size and its old bytes.
void THTTPStream::Clear() {
    std::lock_guard lock(m_lock);
    m_readPosition = 0;
    m_count.store(0, std::memory_order_release);
}

std::size_t THTTPStream::Capacity() const {
    std::lock_guard lock(m_lock);
    return m_bytes.size();
}

void THTTPStream::Write(const void* bytes, std::size_t n) {
    if (n == 0 || bytes == nullptr) {
        return;
    }
    std::lock_guard lock(m_lock);
    const std::size_t count = m_count.load(std::memory_order_relaxed);
    if (count + n > m_bytes.size()) {
        // Grow by whole steps, as many as this write needs, keeping the held bytes in order at the start.
        std::size_t capacity = m_bytes.size();
        // Example: capacity 10000 with 9000 bytes held and a 5000-byte write needs 14000, so one
        // step raises the capacity to 110000.
        while (count + n > capacity) {
            capacity += kGrowStep;
        }
        std::vector<std::uint8_t> grown(capacity);
        // A peek from the old read position copies wrapped bytes unwrapped to index 0, which is
        // why the read position becomes 0 afterwards.
        ReadUnlocked(grown.data(), count, true);
        m_bytes = std::move(grown);
        m_readPosition = 0;
    }
    const std::size_t capacity = m_bytes.size();
    // Example: capacity 10000, read position 9000 and 1500 bytes held means writing starts at
    // index 500.
    const std::size_t writeAt = (m_readPosition + count) % capacity;
    const std::size_t room = capacity - writeAt;
    const auto* source = static_cast<const std::uint8_t*>(bytes);
    // The write runs past the end of storage, so it is split and the rest continues at index 0.
    if (room < n) {
        std::memcpy(m_bytes.data() + writeAt, source, room);
        std::memcpy(m_bytes.data(), source + room, n - room);
    } else {
        std::memcpy(m_bytes.data() + writeAt, source, n);
    }
    m_count.store(count + n, std::memory_order_release);
}

// The caller must hold the lock and have checked that at least n bytes are held; nothing here
// checks the count.
void THTTPStream::ReadUnlocked(void* destination, std::size_t n, bool peek) {
    const std::size_t capacity = m_bytes.size();
    const std::size_t toEnd = capacity - m_readPosition;
    auto* target = static_cast<std::uint8_t*>(destination);
    if (toEnd < n) {
        std::memcpy(target, m_bytes.data() + m_readPosition, toEnd);
        std::memcpy(target + toEnd, m_bytes.data(), n - toEnd);
    } else if (n > 0) {
        std::memcpy(target, m_bytes.data() + m_readPosition, n);
    }
    if (!peek) {
        m_readPosition = (m_readPosition + n) % capacity;
        // The release store matches the acquire load in Count.
        m_count.store(m_count.load(std::memory_order_relaxed) - n, std::memory_order_release);
    }
}

bool THTTPStream::Read(void* destination, std::size_t n, bool peek) {
    std::lock_guard lock(m_lock);
    if (m_count.load(std::memory_order_relaxed) < n) {
        return false;
    }
    ReadUnlocked(destination, n, peek);
    return true;
}

std::string THTTPStream::Peek(std::size_t n) {
    std::lock_guard lock(m_lock);
    std::string bytes(std::min(n, m_count.load(std::memory_order_relaxed)), '\0');
    ReadUnlocked(bytes.data(), bytes.size(), true);
    return bytes;
}

std::string THTTPStream::TakeAll() {
    std::lock_guard lock(m_lock);
    std::string bytes(m_count.load(std::memory_order_relaxed), '\0');
    ReadUnlocked(bytes.data(), bytes.size(), false);
    // Resetting the position to 0 once the queue is empty lets the next write start at the front.
    m_readPosition = 0;
    return bytes;
}

template <typename Unsigned>
bool THTTPStream::ReadBigEndian(Unsigned& value) {
    std::uint8_t raw[sizeof(Unsigned)];
    value = 0;
    // A failed Read consumes nothing, and the value stays 0.
    if (!Read(raw, sizeof(Unsigned))) {
        return false;
    }
    // Each byte shifts the earlier ones up, so the bytes 01 02 give 258.
    for (std::uint8_t byte : raw) {
        value = static_cast<Unsigned>((value << 8) | byte);
    }
    return true;
}

bool THTTPStream::ReadByte(std::uint8_t& value) {
    return ReadBigEndian(value);
}

bool THTTPStream::ReadUInt16(std::uint16_t& value) {
    return ReadBigEndian(value);
}

bool THTTPStream::ReadInt32(std::int32_t& value) {
    std::uint32_t raw = 0;
    const bool ok = ReadBigEndian(raw);
    // The unsigned bits are converted to the signed type, so 0xFFFFFFFF gives -1.
    value = static_cast<std::int32_t>(raw);
    return ok;
}

bool THTTPStream::ReadInt64(std::int64_t& value) {
    std::uint64_t raw = 0;
    const bool ok = ReadBigEndian(raw);
    value = static_cast<std::int64_t>(raw);
    return ok;
}

bool THTTPStream::ReadFloat(float& value) {
    std::uint32_t raw = 0;
    const bool ok = ReadBigEndian(raw);
    // The four bytes are taken as the bit pattern of the float.
    value = std::bit_cast<float>(raw);
    return ok;
}

bool THTTPStream::ReadDouble(double& value) {
    std::uint64_t raw = 0;
    const bool ok = ReadBigEndian(raw);
    value = std::bit_cast<double>(raw);
    return ok;
}

