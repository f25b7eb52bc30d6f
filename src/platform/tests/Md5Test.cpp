/*
 * Checks the MD5 helpers. The hex digests of in-memory strings are compared with fixed expected
 * values. A file's digest is compared with the digest of the same bytes held in memory. A path
 * that does not exist must throw.
 */
#include "platform/Md5.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/TempDir.h"

namespace {

TEST(Md5, KnownDigests) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string("\0\xff", 2), "d07d34efac6328007ad67c7e0a985e00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::Md5Hex(c.input), c.digest) << c.input;
    }
}

TEST(Md5, FileDigestMatchesBytesAndMissingFileThrows) {
    testing_support::TempDir dir;
    const std::string content(200000, 'x');
    // The temporary ofstream is flushed and closed at the end of this full expression, so all
    // 200000 bytes are on disk before the file is digested.
    std::ofstream(dir / "big.bin", std::ios::binary) << content;
    EXPECT_EQ(plat::Md5HexOfFile(dir / "big.bin"), plat::Md5Hex(content));
    EXPECT_THROW(plat::Md5HexOfFile(dir / "missing.bin"), std::runtime_error);
}

}  // namespace
