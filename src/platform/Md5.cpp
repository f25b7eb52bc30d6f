/*
 * Computes MD5 hex digests of bytes or of a whole file, each through a fresh EvpDigest that is fed
 * the data and then read with Hex.
 */
#include "platform/Md5.h"

#include "platform/EvpDigest.h"

namespace plat {

std::string Md5Hex(std::string_view bytes) {
    detail::EvpDigest digest(EVP_md5(), "MD5");
    digest.Add(bytes.data(), bytes.size());
    return digest.Hex();
}

std::string Md5HexOfFile(const std::filesystem::path& file) {
    detail::EvpDigest digest(EVP_md5(), "MD5");
    digest.AddFile(file);
    return digest.Hex();
}

}  // namespace plat
