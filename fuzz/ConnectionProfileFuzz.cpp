// Parses any bytes as a saved connection file: a run of profile records, each
// read within its bytes or refused, and every profile read is written back to
// a record that reads and writes again unchanged. Read as a whole file, no
// damage throws, and the file written back from what was read gives the same
// profiles again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Archive.h"
#include "trading/Conn.h"

namespace {

std::string Written(const TRAPI::Conn& conn) {
    plat::ArchiveWriter out;
    conn.Write(out);
    return out.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::ArchiveReader in(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        while (const std::shared_ptr<TRAPI::Conn> conn = TRAPI::ReadConn(in)) {
            const std::string record = Written(*conn);
            plat::ArchiveReader again(record);
            const std::shared_ptr<TRAPI::Conn> reread = TRAPI::ReadConn(again);
            if (!reread || !again.AtEnd() || Written(*reread) != record) {
                std::abort();
            }
        }
    } catch (const plat::ArchiveError&) {
        // A record cut short is refused.
    }

    const TRAPI::ConnRecords records =
        TRAPI::ReadConnRecords(std::string_view(reinterpret_cast<const char*>(data), size));
    plat::ArchiveWriter out;
    TRAPI::WriteConnRecords(out, records.profiles, records.damaged);
    const std::string file = out.Take();
    const TRAPI::ConnRecords again = TRAPI::ReadConnRecords(file);
    if (again.profiles.size() < records.profiles.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < records.profiles.size(); ++i) {
        if (Written(*again.profiles[i]) != Written(*records.profiles[i])) {
            std::abort();
        }
    }
    return 0;
}
