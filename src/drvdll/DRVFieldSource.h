#pragma once
// The typed big-endian reads the field-by-field decoders make. The session answers them from its
// stream buffer (waiting for bytes that are still on their way); a byte span answers them in
// tests and in the fuzz targets. A read that cannot be completed raises the failure flag and
// gives a zero value; every later read then gives zero values at once.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace drv {

class DRVFieldSource {
public:
    virtual ~DRVFieldSource() = default;

    virtual uint8_t ReadByte() = 0;
    virtual uint16_t ReadShort() = 0;
    virtual int32_t ReadInt() = 0;
    virtual int64_t ReadInt64() = 0;
    virtual float ReadFloat() = 0;
    virtual double ReadDouble() = 0;
    // A 2-byte length and that many bytes; a length above kMaxStringLength fails the read.
    virtual std::string ReadString() = 0;
    // Exactly n bytes.
    virtual std::string ReadBytes(std::size_t n) = 0;

    // A read did not complete (or met bad data).
    virtual bool Failed() const = 0;
    // The session ends or was stopped: decoders give up without delivering.
    virtual bool Stopped() const = 0;

    static constexpr std::size_t kMaxStringLength = 3000;
};

// Reads from a byte span; running past its end is a failed read.
class DRVSpanFieldSource final : public DRVFieldSource {
public:
    explicit DRVSpanFieldSource(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    explicit DRVSpanFieldSource(std::string_view bytes)
        : m_bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}
    // The bytes must outlive the source.
    explicit DRVSpanFieldSource(std::string&&) = delete;

    uint8_t ReadByte() override;
    uint16_t ReadShort() override;
    int32_t ReadInt() override;
    int64_t ReadInt64() override;
    float ReadFloat() override;
    double ReadDouble() override;
    std::string ReadString() override;
    std::string ReadBytes(std::size_t n) override;

    bool Failed() const override { return m_failed; }
    bool Stopped() const override { return false; }

    std::size_t Remaining() const { return m_bytes.size() - m_position; }

private:
    // Takes n bytes as one big-endian number; false (and failed) when they are not there.
    bool Take(std::size_t n, uint64_t& value);

    std::span<const uint8_t> m_bytes;
    std::size_t m_position = 0;
    bool m_failed = false;
};

}  // namespace drv
