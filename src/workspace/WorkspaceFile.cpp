/*
 * Builds and reads the fixed framing pieces of the workspace file: the edition magic chosen by
 * connection type, NUL-filled tags, the header, and a chart count checked against the bytes left.
 * Readers skip each tag by its width alone.
 */
#include "workspace/WorkspaceFile.h"

#include <algorithm>

#include "platform/Archive.h"

namespace workspace_file {

std::string_view EditionSuffix(std::int32_t connectionType) {
    switch (connectionType) {
        case 0x10001:
        case 0x10002:
            return "_FX";
        case 0x20001:
        case 0x20003:
            return "_STOCKS";
        case 0x30001:
        case 0x30004:
            return "_FUTURES";
        default:
            return "";
    }
}

std::string MakeMagic(std::int32_t connectionType) {
    std::string magic(kMagicText);
    magic += EditionSuffix(connectionType);
    // Pads with NULs to 23 bytes; "KOV_LIVE_FILE_FUTURES" is 21 characters, so it gets two NULs.
    magic.resize(kMagicBytes, '\0');
    return magic;
}

void WriteTag(plat::ArchiveWriter& out, const Tag& tag) {
    std::string field(tag.text);
    field.resize(tag.width, '\0');
    out.WriteBytes(field);
}

void SkipTag(plat::ArchiveReader& in, const Tag& tag) {
    in.Skip(tag.width);
}

bool Header::IsValid() const {
    // Accepts any edition's magic and any version up to this program's own.
    return magic.starts_with(kMagicPrefix) && version <= kVersion;
}

bool Header::IsFutures() const {
    // This checks the magic text up to its first NUL.
    return magic.ends_with("FUTURES");
}

Header ReadHeader(plat::ArchiveReader& in) {
    const std::string_view field = in.ReadBytes(kMagicBytes);
    Header header;
    header.magic.assign(field.substr(0, field.find('\0')));
    header.version = in.ReadUInt8();
    return header;
}

int ReadChartCount(plat::ArchiveReader& in) {
    const std::int32_t count = in.ReadInt32();
    // Dividing the bytes left avoids overflow. For example, 300 bytes left and a 30-byte minimum
    // record allow at most 10 charts.
    if (count < 0 || static_cast<std::uint64_t>(count) > in.Remaining() / kMinChartRecordBytes) {
        throw plat::ArchiveError("chart count " + std::to_string(count) + " does not fit the file");
    }
    return count;
}

}  // namespace workspace_file
