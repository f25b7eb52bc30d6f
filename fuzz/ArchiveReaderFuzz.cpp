// Reads an archive whose own bytes choose what is read next, so every read
// meets cut-off input and hostile lengths and counts. A string must also
// survive being written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Archive.h"

namespace {

// The size of this struct is passed to ReadCount as the bytes each counted item takes.
struct Record {
    std::int32_t left;
    std::int32_t top;
    std::uint32_t colour;
};

// A string must write and read back to the same text and use up exactly the bytes written;
// std::abort is what the fuzzer reports as a crash.
void CheckStringRoundTrip(const std::string& text) {
    plat::ArchiveWriter out;
    out.WriteString(text);
    plat::ArchiveReader again(out.Bytes());
    if (again.ReadString() != text || !again.AtEnd()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::ArchiveReader in(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        while (!in.AtEnd()) {
            // The input's next byte modulo 10 picks the next read: for example, byte 19 gives 9,
            // which falls to the default case and skips.
            switch (in.ReadUInt8() % 10) {
                case 0:
                    in.ReadUInt16();
                    break;
                case 1:
                    in.ReadInt32();
                    break;
                case 2:
                    in.ReadUInt64();
                    break;
                case 3:
                    in.ReadDouble();
                    break;
                case 4:
                    in.ReadBool();
                    break;
                case 5:
                    CheckStringRoundTrip(in.ReadString());
                    break;
                case 6:
                    // Reads as many Record structs as the input's count gives, so a hostile count
                    // runs until the reader throws.
                    for (std::uint64_t count = in.ReadCount(sizeof(Record)); count > 0; --count) {
                        in.ReadPod<Record>();
                    }
                    break;
                case 7:
                    for (std::uint64_t count = in.ReadCount(1); count > 0; --count) {
                        in.ReadString();
                    }
                    break;
                case 8:
                    // The length comes from one input byte, so at most 255 bytes are read here.
                    in.ReadBytes(in.ReadUInt8());
                    break;
                default:
                    // The length comes from a 16-bit value, so at most 65,535 bytes are skipped.
                    in.Skip(in.ReadUInt16());
                    break;
            }
        }
    } catch (const plat::ArchiveError&) {
        // The expected end of hostile input.
    }
    // Returns 0 for every input, as libFuzzer expects from LLVMFuzzerTestOneInput.
    return 0;
}
