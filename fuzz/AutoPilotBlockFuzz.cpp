// Reads any bytes as the Auto Pilot block of a chart in a workspace file.
// The first byte picks the file version (16 or 17). A block that is accepted
// must write a block that reads back to the same strategy and writes again
// unchanged; a refused one must leave the strategy as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "autopilot/AutoPilotBlock.h"
#include "platform/Archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::uint8_t version = (data[0] & 1) ? 17 : 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    autopilot::Auto_Pilot_Strategy strategy;
    try {
        plat::ArchiveReader in(bytes);
        autopilot::ReadAutoPilotBlock(in, version, strategy);
    } catch (const plat::ArchiveError&) {
        if (!(strategy == autopilot::Auto_Pilot_Strategy{})) {
            std::abort();
        }
        return 0;
    }
    plat::ArchiveWriter out;
    autopilot::WriteAutoPilotBlock(out, strategy);
    const std::string written = out.Take();
    if (written.size() != autopilot::kBlockBytes) {
        std::abort();
    }
    autopilot::Auto_Pilot_Strategy again;
    plat::ArchiveReader in(written);
    autopilot::ReadAutoPilotBlock(in, 17, again);
    plat::ArchiveWriter rewritten;
    autopilot::WriteAutoPilotBlock(rewritten, again);
    if (!(again == strategy) || rewritten.Take() != written) {
        std::abort();
    }
    return 0;
}
