#include "platform/Sha256.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/TempDir.h"

namespace {

TEST(Sha256, KnownDigestsAndTheFileDigestAgreesWithTheBytes) {
    EXPECT_EQ(plat::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(plat::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    testing_support::TempDir dir;
    const std::string content(200000, 'x');
    std::ofstream(dir / "big.bin", std::ios::binary) << content;
    EXPECT_EQ(plat::Sha256HexOfFile(dir / "big.bin"), plat::Sha256Hex(content));
    EXPECT_THROW(plat::Sha256HexOfFile(dir / "missing.bin"), std::runtime_error);
}

}  // namespace
