// Parses any bytes as a saved connection file: a run of profile records, each
// read within its bytes or refused, and every profile read is written back to
// a record that reads and writes again unchanged.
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
    return 0;
}
