#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class THTTPStream;

// Typed big-endian reads from a session's stream buffer for the worker. Each
// read waits, within the chunk time-out, for the bytes it needs (network
// chunks do not respect frame boundaries). A read that times out raises the
// read-failure flag; while the flag is up, or while the chunk time-out is 0
// (the session is stopping), every read gives a zero value at once.
class DRVStreamReader {
public:
    static constexpr std::size_t kMaxStringLength = 3000;

    DRVStreamReader(THTTPStream& stream, std::atomic<bool>& readFailure, std::function<double()> chunkTimeoutSeconds,
                    std::function<bool()> terminated);

    // True when `n` bytes are held, waiting up to the chunk time-out; false at
    // once when the time-out is 0, and false when the session ends meanwhile.
    bool WaitForStream(std::size_t n);

    std::uint8_t ReadByte();
    std::uint16_t ReadShort();
    std::int32_t ReadInt();
    std::int64_t ReadInt64();
    float ReadFloat();
    double ReadDouble();
    // A 2-byte length and that many bytes; a length above kMaxStringLength fails the read.
    std::string ReadString();
    // Bytes through the first `delimiter`, looked for within `maximum` bytes.
    std::string ReadUntil(const std::string& delimiter, std::size_t maximum);
    // Exactly n bytes, or empty with the flag raised.
    std::string ReadBlock(std::size_t n);

    bool Failed() const { return m_readFailure.load(); }
    void Fail() { m_readFailure.store(true); }
    THTTPStream& Stream() { return m_stream; }

private:
    bool Usable() const;
    bool Take(void* destination, std::size_t n);

    THTTPStream& m_stream;
    std::atomic<bool>& m_readFailure;
    std::function<double()> m_chunkTimeoutSeconds;
    std::function<bool()> m_terminated;
};

// What reading a frame does besides reading: the session's status, callbacks,
// decoders and log.
struct DRVFrameHooks {
    std::function<void(int status)> setStatus;
    std::function<void(char ping)> ping;
    std::function<void(const std::string& text)> message;
    // Services read field by field: the decoder reads its fields from the reader.
    std::function<void(std::uint16_t serviceId)> decodeFields;
    // Services read as one block of L bytes (the most-active lists).
    std::function<void(std::uint16_t serviceId, const std::string& block)> decodeBlock;
    std::function<void(int level, const std::string& line)> log;
    std::function<void()> touchDataTime;
    int logLevel = 0;
};

// The services whose frames are decoded field by field, and those taken as a block.
bool IsFieldService(std::uint16_t serviceId);
bool IsBlockService(std::uint16_t serviceId);

// Reads one frame (the buffer holds at least one byte). False ends the
// worker's read batch: after a heartbeat, a "service unavailable" frame or a
// failed read (status 8 then).
bool ReadStreamFrame(DRVStreamReader& reader, const DRVFrameHooks& hooks);
