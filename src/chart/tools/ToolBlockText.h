#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

// Texts of tool blocks: a 32-bit length and that many bytes of Windows-1252
// text, without a terminator.

// The longest tag a tool block carries ("<TOOL_FibTimeZone>" and its peers).
inline constexpr std::size_t kMaxToolTagBytes = 64;

void WriteToolText(plat::ArchiveWriter& out, std::string_view text);
// The UTF-8 text, ending at its first zero byte. Throws plat::ArchiveError
// when the length exceeds maxBytes or what is left.
std::string ReadToolText(plat::ArchiveReader& in, std::size_t maxBytes);
