/*
 * Writes and reads a tool block's text as a 32-bit length and that many Windows-1252 bytes,
 * converting from and to UTF-8.
 */
#include "chart/tools/ToolBlockText.h"

#include <string>

#include "platform/Archive.h"
#include "platform/CodePage.h"

void WriteToolText(plat::ArchiveWriter& out, std::string_view text) {
    const std::string bytes = plat::Utf8ToCp1252(text);
    out.WriteUInt32(static_cast<std::uint32_t>(bytes.size()));
    out.WriteBytes(bytes);
}

std::string ReadToolText(plat::ArchiveReader& in, std::size_t maxBytes) {
    const std::uint32_t length = in.ReadUInt32();
    // Checked before any bytes are taken, so a bad length can neither exceed the caller's cap nor
    // read past the archive's end.
    if (length > maxBytes || length > in.Remaining()) {
        throw plat::ArchiveError("a drawing tool's text of " + std::to_string(length) +
                                 " bytes is longer than its block allows");
    }
    std::string_view bytes = in.ReadBytes(length);
    // A zero byte ends the text early; when there is none, npos keeps the whole.
    bytes = bytes.substr(0, bytes.find('\0'));
    return plat::Cp1252ToUtf8(bytes);
}
