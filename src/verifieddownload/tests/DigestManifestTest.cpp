#include "verifieddownload/DigestManifest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::string kDigestA(64, 'a');
// Mixed case, to show that Find returns the digest lower-cased.
const std::string kDigestB = "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789ABCDEF";

TEST(DigestManifest, ListsEveryPathWithItsLowerCaseDigest) {
    const std::string text = "# published files\r\n" + kDigestA + "  /updates/kov-qx/flags.exe\r\n\n" +
                             kDigestB + " */PLYXOrvanta_081109.EXE\n" + kDigestA +
                             "  /updates/kov-qx/flags.exe\n";
    std::string error;
    const std::optional<app::DigestManifest> manifest = app::DigestManifest::Parse(text, &error);
    ASSERT_TRUE(manifest) << error;
    EXPECT_EQ(manifest->Size(), 2u) << "a path listed twice alike counts once";
    EXPECT_EQ(manifest->Find("/updates/kov-qx/flags.exe"), kDigestA);
    EXPECT_EQ(manifest->Find("/PLYXOrvanta_081109.EXE"),
              "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    EXPECT_EQ(manifest->Find("/plyxorvanta_081109.exe"), std::nullopt) << "paths are compared exactly";
    EXPECT_EQ(manifest->Find("/updates/kov-qx/other.exe"), std::nullopt);
}

TEST(DigestManifest, OneBadLineRefusesTheWholeList) {
    const std::string good = kDigestA + "  /updates/kov-qx/flags.exe\n";
    const struct {
        std::string line;
        const char* why;
    } cases[] = {
        {kDigestA.substr(1) + "  /short", "a digest of 63 digits"},
        {std::string(63, 'a') + "g  /x", "a digit that is not hexadecimal"},
        {kDigestA + "/no-blank", "no blank after the digest"},
        {kDigestA + "  relative/path", "a path without its leading slash"},
        {kDigestA + "  /tab\tin-path", "a control character in the path"},
        {kDigestA + "  ", "no path at all"},
        {kDigestB + "  /updates/kov-qx/flags.exe", "the same path with another digest"},
        {"flags.exe " + kDigestA, "the fields swapped"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(app::DigestManifest::Parse(good + c.line + "\n", &error)) << c.why;
        EXPECT_NE(error.find("line 2"), std::string::npos) << c.why << ": " << error;
    }
    // Empty text is a valid manifest with no entries.
    EXPECT_TRUE(app::DigestManifest::Parse(""));
}

}  // namespace
