#pragma once
// The stream decoders' reads answered by the session's stream reader: each read waits for its
// bytes within the chunk time-out and raises the read-failure flag when they do not come.

#include <functional>

#include "DRVFieldSource.h"
#include "DRVStreamReader.h"

namespace drv {

class DRVSessionFieldSource final : public DRVFieldSource {
public:
    // stopped: the session ends, or was stopped (chunk time-out 0).
    DRVSessionFieldSource(DRVStreamReader& reader, std::function<bool()> stopped)
        : m_reader(reader), m_stopped(std::move(stopped)) {}

    uint8_t ReadByte() override { return m_reader.ReadByte(); }
    uint16_t ReadShort() override { return m_reader.ReadShort(); }
    int32_t ReadInt() override { return m_reader.ReadInt(); }
    int64_t ReadInt64() override { return m_reader.ReadInt64(); }
    float ReadFloat() override { return m_reader.ReadFloat(); }
    double ReadDouble() override { return m_reader.ReadDouble(); }
    std::string ReadString() override { return m_reader.ReadString(); }
    std::string ReadBytes(std::size_t n) override { return m_reader.ReadBlock(n); }
    bool Failed() const override { return m_reader.Failed(); }
    bool Stopped() const override { return m_stopped(); }

private:
    DRVStreamReader& m_reader;
    std::function<bool()> m_stopped;
};

}  // namespace drv
