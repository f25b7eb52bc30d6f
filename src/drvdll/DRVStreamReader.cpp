/*
 * Reads the binary stream frames of a session from its THTTPStream buffer. DRVStreamReader turns
 * waiting and big-endian decoding into typed reads that share one read-failure flag with their
 * owner: the first read that cannot get its bytes raises it, and every later read then returns
 * zero or empty without touching the stream. ReadStreamFrame takes one frame per call. It reads
 * the header directly from the stream and hands the body to the hooks or reads it through the
 * reader. Its return value tells the worker whether to go on with the batch.
 */
#include "DRVStreamReader.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <thread>

#include "DRVTextHelpers.h"
#include "THTTPStream.h"

namespace {

using Clock = std::chrono::steady_clock;
// Waits poll the buffer every 10 ms rather than blocking, so a stop or a shortened time-out is
// noticed within one interval.
constexpr auto kPoll = std::chrono::milliseconds(10);

constexpr int kStatusChunkTimeout = 8;
constexpr int kStatusUnavailable = 9;
constexpr int kStatusRunning = 6;

std::chrono::duration<double> Seconds(double value) {
    return std::chrono::duration<double>(value);
}

}  // namespace

DRVStreamReader::DRVStreamReader(THTTPStream& stream, std::atomic<bool>& readFailure,
                                 std::function<double()> chunkTimeoutSeconds,
                                 std::function<bool()> terminated)
    : m_stream(stream),
      m_readFailure(readFailure),
      m_chunkTimeoutSeconds(std::move(chunkTimeoutSeconds)),
      m_terminated(std::move(terminated)) {}

bool DRVStreamReader::Usable() const {
    return !m_readFailure.load() && m_chunkTimeoutSeconds() > 0;
}

bool DRVStreamReader::WaitForStream(std::size_t n) {
    const double limit = m_chunkTimeoutSeconds();
    if (limit <= 0) {
        return false;
    }
    const auto start = Clock::now();
    // The time-out is read again on each turn, so one set to zero while waiting ends the wait
    // early; the limit itself is fixed at the start.
    while (m_stream.Count() < n && !m_terminated() && Clock::now() - start < Seconds(limit) &&
           m_chunkTimeoutSeconds() > 0) {
        std::this_thread::sleep_for(kPoll);
    }
    return !m_terminated() && m_stream.Count() >= n;
}

bool DRVStreamReader::Take(void* destination, std::size_t n) {
    if (!Usable()) {
        return false;
    }
    // A wait that runs out and a short read both raise the flag; callers see it through Failed().
    if (!WaitForStream(n) || !m_stream.Read(destination, n)) {
        Fail();
        return false;
    }
    return true;
}

std::uint8_t DRVStreamReader::ReadByte() {
    std::uint8_t byte = 0;
    return Take(&byte, 1) ? byte : 0;
}

std::uint16_t DRVStreamReader::ReadShort() {
    std::uint8_t raw[2];
    // The first byte is the high one: bytes 01 02 give 258.
    return Take(raw, 2) ? static_cast<std::uint16_t>(raw[0] << 8 | raw[1]) : 0;
}

std::int32_t DRVStreamReader::ReadInt() {
    std::uint8_t raw[4];
    if (!Take(raw, 4)) {
        return 0;
    }
    std::uint32_t value = 0;
    for (std::uint8_t byte : raw) {
        // Bytes FF FF FF FE give 0xFFFFFFFE, which the cast turns into -2.
        value = value << 8 | byte;
    }
    return static_cast<std::int32_t>(value);
}

std::int64_t DRVStreamReader::ReadInt64() {
    std::uint8_t raw[8];
    if (!Take(raw, 8)) {
        return 0;
    }
    std::uint64_t value = 0;
    for (std::uint8_t byte : raw) {
        value = value << 8 | byte;
    }
    return static_cast<std::int64_t>(value);
}

float DRVStreamReader::ReadFloat() {
    // The four bytes are the float's bit pattern, high byte first: 3F 80 00 00 gives 1.0f. A
    // failed read gives an all-zero pattern, that is 0.0.
    return std::bit_cast<float>(static_cast<std::uint32_t>(ReadInt()));
}

double DRVStreamReader::ReadDouble() {
    return std::bit_cast<double>(static_cast<std::uint64_t>(ReadInt64()));
}

std::string DRVStreamReader::ReadString() {
    if (!Usable()) {
        return {};
    }
    const std::uint16_t length = ReadShort();
    // A failed length read is told apart from a length of zero by the flag, not by the value.
    if (Failed()) {
        return {};
    }
    if (length > kMaxStringLength) {
        Fail();
        return {};
    }
    return ReadBlock(length);
}

std::string DRVStreamReader::ReadBlock(std::size_t n) {
    std::string bytes(n, '\0');
    // A zero length gives an empty string without touching the stream or the flag.
    if (n > 0 && !Take(bytes.data(), n)) {
        return {};
    }
    return bytes;
}

std::string DRVStreamReader::ReadUntil(const std::string& delimiter, std::size_t maximum) {
    if (!Usable() || delimiter.empty()) {
        return {};
    }
    const auto start = Clock::now();
    for (;;) {
        if (m_terminated()) {
            return {};
        }
        const double limit = m_chunkTimeoutSeconds();
        // The limit counts from the start of the call, not from the last byte that came.
        if (limit > 0 && Clock::now() - start >= Seconds(limit)) {
            Fail();
            return {};
        }
        // A stopping session gives an empty result without raising the flag.
        if (Failed() || limit <= 0) {
            return {};
        }
        if (m_stream.Count() > 0) {
            // Only the first `maximum` bytes are searched, so a delimiter further in is not found
            // and the call waits until the time-out fails it.
            const std::string held = m_stream.Peek(std::min(m_stream.Count(), maximum));
            const std::size_t found = held.find(delimiter);
            if (found != std::string::npos) {
                return ReadBlock(found + delimiter.size());
            }
        }
        std::this_thread::sleep_for(kPoll);
    }
}

bool IsFieldService(std::uint16_t serviceId) {
    switch (serviceId) {
        case 1:
        case 18:
        case 27:
        case 81:
        case 84:
        case 60:
        case 64:
        case 8:
        case 87:
            return true;
        default:
            return false;
    }
}

bool IsBlockService(std::uint16_t serviceId) {
    switch (serviceId) {
        case 14:
        case 23:
        case 24:
        case 25:
        case 26:
        case 35:
            return true;
        default:
            return false;
    }
}

// setStatus and ping are called without a check and must be set; the other hooks may be empty.
bool ReadStreamFrame(DRVStreamReader& reader, const DRVFrameHooks& hooks) {
    THTTPStream& stream = reader.Stream();
    if (hooks.touchDataTime) {
        hooks.touchDataTime();
    }
    std::uint8_t kind = 0;
    if (!stream.Read(&kind, 1, true)) {
        return true;
    }
    if (hooks.logLevel >= 10 && hooks.log) {
        hooks.log(10, std::string("Got Data: Header=") + static_cast<char>(kind));
    }
    // A heartbeat ('H' or 0xFF) is a single byte, taken with a plain one-byte read; it sets the
    // status to running, sends a 'G' ping and ends the batch.
    if (kind == 'H' || kind == 0xFF) {
        hooks.setStatus(kStatusRunning);
        stream.Read(&kind, 1);
        hooks.ping('G');
        return false;
    }
    if (stream.Count() < 5) {
        return true;  // the rest of the header has not come yet; the next turn looks again
    }
    std::uint8_t header[5];
    stream.Read(header, 5);
    // Header bytes 1 and 2 hold the body length and bytes 3 and 4 the service id, both big-endian;
    // byte 0 is not used.
    const std::uint16_t length = static_cast<std::uint16_t>(header[1] << 8 | header[2]);
    const std::uint16_t serviceId = static_cast<std::uint16_t>(header[3] << 8 | header[4]);
    hooks.setStatus(kStatusRunning);
    if (hooks.logLevel >= 10 && hooks.log) {
        hooks.log(10, std::string("Header ") + static_cast<char>(kind) + " SID=" + std::to_string(serviceId));
    }
    switch (kind) {
        case 'S':
            // Field services read their own body through the reader inside decodeFields, so the
            // header's length is not used for them.
            if (IsFieldService(serviceId)) {
                if (hooks.decodeFields) {
                    hooks.decodeFields(serviceId);
                }
            } else {
                // A block that cannot be waited for (also while the session stops) fails the batch.
                std::string block;
                if (reader.WaitForStream(length)) {
                    block = reader.ReadBlock(length);
                } else {
                    reader.Fail();
                }
                if (!reader.Failed()) {
                    if (IsBlockService(serviceId)) {
                        if (hooks.decodeBlock) {
                            hooks.decodeBlock(serviceId, block);
                        }
                    } else if (hooks.log) {
                        // An unknown service's block has still been consumed, so the next frame
                        // starts at the right byte.
                        hooks.log(1, "UNKNOWN SID=" + std::to_string(serviceId) + " " + PrintableText(block));
                    }
                }
            }
            break;
        case 'T':
            reader.ReadInt();
            break;
        case 'D':
            hooks.setStatus(kStatusUnavailable);
            return false;
        case 'M': {
            const std::string text = reader.ReadString();
            if (!reader.Failed() && hooks.message) {
                hooks.message(text);  // keeps the text; calls back only for a non-empty one
            }
            break;
        }
        case 'N':
            // The body runs through the two bytes FF 0A, looked for within 2000 bytes.
            reader.ReadUntil(std::string("\xFF\x0A", 2), 2000);
            break;
        default:
            break;
    }
    // A read failure in any branch sets status 8 and ends the batch.
    if (reader.Failed()) {
        hooks.setStatus(kStatusChunkTimeout);
        return false;
    }
    hooks.ping('G');
    return true;
}
