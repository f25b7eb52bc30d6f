#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// A byte queue between the request thread that appends a reply as it arrives
// and the thread that reads it: circular storage that grows (never shrinks)
// when a write does not fit. Every operation holds the queue's lock; Count may
// be read without it.
class THTTPStream {
public:
    static constexpr std::size_t kInitialCapacity = 10000;
    static constexpr std::size_t kGrowStep = 100000;

    THTTPStream();
    THTTPStream(const THTTPStream&) = delete;
    THTTPStream& operator=(const THTTPStream&) = delete;

    void Clear();
    void Write(const void* bytes, std::size_t n);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // Copies the n oldest bytes; takes them out unless `peek`. Copies nothing
    // and returns false when fewer than n are held.
    bool Read(void* destination, std::size_t n, bool peek = false);
    // Up to n of the oldest bytes, left in place.
    std::string Peek(std::size_t n);
    // Takes everything out.
    std::string TakeAll();
    std::size_t Count() const { return m_count.load(std::memory_order_acquire); }
    std::size_t Capacity() const;

    // Big-endian typed reads; false (and the value left at 0) when too few bytes are held.
    bool ReadByte(std::uint8_t& value);
    bool ReadUInt16(std::uint16_t& value);
    bool ReadInt32(std::int32_t& value);
    bool ReadInt64(std::int64_t& value);
    bool ReadFloat(float& value);
    bool ReadDouble(double& value);

private:
    template <typename Unsigned>
    bool ReadBigEndian(Unsigned& value);
    void ReadUnlocked(void* destination, std::size_t n, bool peek);

    mutable std::mutex m_lock;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_readPosition = 0;  // oldest byte held
    std::atomic<std::size_t> m_count{0};
};

