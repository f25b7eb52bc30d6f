#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// MD5 digests as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

// Digest of a whole file; throws std::runtime_error when it cannot be read.
std::string Md5HexOfFile(const std::filesystem::path& file);

}  // namespace plat
