// Reads any bytes as the satellite's hand-over block: a block it accepts
// holds terminated texts and paths within their bounds, and writes back to a
// block that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "plyxupdater/transfer/HandoverBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    plyxupdater::HandoverBlock block;
    try {
        block = plyxupdater::ReadHandoverBlock(bytes);
    } catch (const plyxupdater::HandoverError&) {
        return 0;
    }
    if (block.sources.empty() || block.sources.size() != block.targets.size() ||
        block.filesKey.size() >= plyxupdater::HandoverBlock::kFieldSize ||
        block.restartCommandLine.size() >= plyxupdater::HandoverBlock::kFieldSize) {
        std::abort();
    }
    const plyxupdater::HandoverBlock again = plyxupdater::ReadHandoverBlock(plyxupdater::WriteHandoverBlock(block));
    if (again.sources != block.sources || again.targets != block.targets || again.filesKey != block.filesKey ||
        again.restartCommandLine != block.restartCommandLine) {
        std::abort();
    }
    return 0;
}
