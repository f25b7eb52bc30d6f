// Feeds any bytes to the library's stream frame reader as the streaming
// connection would deliver them, in two chunks, with a short chunk time-out.
// Field services read their payload as length-prefixed texts; the reader must
// stay inside the buffer, end every batch, and never take more than it holds.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DRVStreamReader.h"
#include "THTTPStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    THTTPStream stream;
    std::atomic<bool> readFailure{false};
    DRVStreamReader reader(stream, readFailure, [] { return 0.002; }, [] { return false; });
    DRVFrameHooks hooks;
    hooks.setStatus = [](int status) {
        if (status != 6 && status != 8 && status != 9) {
            std::abort();
        }
    };
    hooks.ping = [](char) {};
    hooks.message = [](const std::string& text) {
        if (text.size() > DRVStreamReader::kMaxStringLength) {
            std::abort();
        }
    };
    hooks.decodeFields = [&reader](std::uint16_t) {
        for (int field = 0; field < 8 && !reader.Failed(); ++field) {
            if (reader.ReadByte() == 255) {
                reader.ReadByte();
                break;
            }
            reader.ReadString();
        }
    };
    hooks.decodeBlock = [](std::uint16_t, const std::string&) {};
    hooks.log = [](int, const std::string&) {};
    hooks.logLevel = 10;
    const std::size_t half = size / 2;
    stream.Write(data, half);
    for (int batch = 0; batch < 64 && stream.Count() > 0 && !readFailure.load(); ++batch) {
        if (batch == 1) {
            stream.Write(data + half, size - half);
        }
        const std::size_t before = stream.Count();
        bool goOn = true;
        for (int frame = 0; frame < 100 && goOn && stream.Count() > 0; ++frame) {
            goOn = ReadStreamFrame(reader, hooks);
        }
        if (stream.Count() > before + (batch == 1 ? size - half : 0)) {
            std::abort();
        }
    }
    return 0;
}
