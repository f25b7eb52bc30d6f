/*
 * Tests the updater's message lookup and formatting: built-in texts by id, filling placeholders
 * from named arguments, and a provider that reads a binary language file. Tests that install a
 * provider through SetUpdaterLocalization rely on the fixture's TearDown to restore the built-in
 * texts, so the tests do not depend on the order they run in. LanguageFileBuilder lays out the
 * file bytes by hand, so the damaged-file test can cut or shorten them byte by byte.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "plyxupdater/UpdaterMessages.h"
#include "testing/TempDir.h"

namespace plyx {
namespace {

class MessagesTest : public ::testing::Test {
protected:
    void TearDown() override { SetUpdaterLocalization(nullptr); }
};

// A language file in the layout the provider reads.
class LanguageFileBuilder {
public:
    // Lays out a table as an entry count, then for each entry its id, its length in UTF-16 units
    // counting a terminating zero, the units and that zero, all as 16-bit little-endian numbers.
    // One entry "ab" gives 2 bytes of count plus 2+2+4+2, so 12 bytes.
    LanguageFileBuilder& MessageTable(const std::vector<std::pair<std::uint16_t, std::u16string>>& entries) {
        std::string table;
        U16(table, static_cast<std::uint16_t>(entries.size()));
        for (const auto& [id, text] : entries) {
            U16(table, id);
            U16(table, static_cast<std::uint16_t>(text.size() + 1));
            for (const char16_t unit : text) {
                U16(table, static_cast<std::uint16_t>(unit));
            }
            U16(table, 0);
        }
        return Resource("MSGTBL", 1, table);
    }
    // A resource is the type name's length, the name, a 16-bit id, a 32-bit little-endian data
    // size and the data, appended after earlier resources in call order.
    LanguageFileBuilder& Resource(const std::string& type, std::uint16_t id, const std::string& data) {
        U16(m_bytes, static_cast<std::uint16_t>(type.size()));
        m_bytes += type;
        U16(m_bytes, id);
        const auto size = static_cast<std::uint32_t>(data.size());
        for (int i = 0; i < 4; ++i) {
            m_bytes += static_cast<char>((size >> (8 * i)) & 0xFF);
        }
        m_bytes += data;
        return *this;
    }
    std::filesystem::path Write(const std::filesystem::path& path) const {
        // Write puts the header line before all resources and never stores it in m_bytes, so
        // changes made through Bytes() touch only the resources.
        std::ofstream(path, std::ios::binary) << "KOVLNG1\n" << m_bytes;
        return path;
    }
    // Gives mutable access so a test can damage the resource bytes before Write.
    std::string& Bytes() { return m_bytes; }

private:
    static void U16(std::string& out, std::uint16_t value) {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>(value >> 8);
    }
    std::string m_bytes;
};

TEST_F(MessagesTest, BuiltInTemplatesAreFilledWithTheirArguments) {
    std::string text;
    ASSERT_TRUE(FormatUpdaterMessage(57379, text, "a.dll"));
    EXPECT_EQ(text, "Copying file a.dll...");
    ASSERT_TRUE(FormatUpdaterMessage(57363, text, "2", "4"));
    EXPECT_EQ(text, " - Step 2 of 4");
    ASSERT_TRUE(LoadUpdaterMessage(57344, text));
    EXPECT_EQ(text, "FX Relaypatcher");
    // UpdaterMessage takes the arguments as a list and returns the filled text instead of a
    // success flag.
    EXPECT_EQ(UpdaterMessage(57395, {"/x/a.so", "2"}), "Failed to load library \"/x/a.so\".\nError code: 2");
}

TEST_F(MessagesTest, UnknownIdsAndEmptyArgumentListsLeaveTheStringAlone) {
    std::string text = "before";
    // An unknown id fails, and so does an empty argument list for a known template; in both cases
    // text keeps its old value.
    EXPECT_FALSE(LoadUpdaterMessage(57345, text));
    EXPECT_FALSE(FormatUpdaterMessage(57379, text, std::vector<std::string>{}));
    EXPECT_EQ(text, "before");
}

TEST_F(MessagesTest, TemplateSubstitutionRules) {
    // Arguments are name and value pairs, and positional placeholders such as {0} find the
    // argument named "0".
    const MessageArgumentList two{{"0", "a"}, {"1", "b"}};
    struct Case {
        const char* templ;
        const char* expected;
    } cases[] = {
        {"{0} and {1}", "a and b"},
        {"{0} {2}", "a {2}"},             // no argument of that name: kept, braces included
        {"text {0", "text "},             // ends inside a placeholder
        {"a\\nb\\tc\\rd", "a\nb\tc\rd"},  // backslash escapes
        {"\\{0\\}", "{0}"},               // a backslash takes the next byte literally
        {"end\\", "end"},                 // a backslash at the end ends the result
        {"", ""},
        {"caf\xC3\xA9 {1}", "caf\xC3\xA9 b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatMessageTemplate(c.templ, two), c.expected) << c.templ;
    }
    // Placeholder names match regardless of case: {Name} finds the argument named name.
    EXPECT_EQ(FormatMessageTemplate("{Name}", {{"name", "x"}}), "x");
}

TEST_F(MessagesTest, LanguageFileWithATableAnswersAloneAndIsReadAsData) {
    testing_support::TempDir dir;
    const auto file =
        LanguageFileBuilder()
            .MessageTable({{57379, u"Kopiere {0}..."}, {57379, u"later entry"}, {57350, u"Verbinde \u00fc"}})
            .Write(dir / "de.lng");
    auto provider = std::make_shared<CDefaultUpdaterLocalization>(file);
    ASSERT_TRUE(provider->HasLanguageFile());
    SetUpdaterLocalization(provider);
    std::string text;
    ASSERT_TRUE(FormatUpdaterMessage(57379, text, "a.dll"));
    EXPECT_EQ(text, "Kopiere a.dll...");  // the first entry of an id wins
    EXPECT_EQ(UpdaterMessage(57350), "Verbinde \xC3\xBC");
    text.clear();
    EXPECT_FALSE(LoadUpdaterMessage(57344, text));  // no fall back to the built-in texts
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "de.tmp"));  // nothing copied beside it
}

TEST_F(MessagesTest, LanguageFileWithoutATableFallsBackIdById) {
    testing_support::TempDir dir;
    // This file has only a STRING resource and no message table, so ids it holds are answered from
    // it and all other ids from the built-in texts.
    const auto file = LanguageFileBuilder().Resource("STRING", 57350, "Verbinden...").Write(dir / "x.lng");
    SetUpdaterLocalization(std::make_shared<CDefaultUpdaterLocalization>(file));
    EXPECT_EQ(UpdaterMessage(57350), "Verbinden...");
    EXPECT_EQ(UpdaterMessage(57344), "FX Relaypatcher");
}

TEST_F(MessagesTest, MissingOrDamagedLanguageFilesLeaveTheBuiltInTexts) {
    testing_support::TempDir dir;
    LanguageFileBuilder truncated;
    truncated.MessageTable({{57350, u"Verbinde"}});
    // Dropping the last three bytes removes the only entry's terminating zero and the high byte of
    // its last unit.
    truncated.Bytes().resize(truncated.Bytes().size() - 3);
    const std::filesystem::path files[] = {
        dir / "missing.lng",
        truncated.Write(dir / "truncated.lng"),
        LanguageFileBuilder().Resource("MSGTBL", 1, std::string("\x05\x00", 2)).Write(dir / "short.lng"),
    };
    // A binary file that does not begin with the language header line.
    std::ofstream(dir / "code.lng", std::ios::binary) << "\x7f"
                                                         "ELF\x02\x01\x01";
    for (const auto& file : {files[0], files[1], files[2], dir / "code.lng"}) {
        CDefaultUpdaterLocalization provider(file);
        EXPECT_FALSE(provider.HasLanguageFile()) << file;
        std::string text;
        // Each rejected file still answers from the built-in texts, and HasLanguageFile reports
        // that it was rejected.
        EXPECT_TRUE(provider.LoadString(57350, text)) << file;
        EXPECT_EQ(text, "Connecting to server...");
    }
}

}  // namespace
}  // namespace plyx
