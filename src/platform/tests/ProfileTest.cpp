/*
 * Checks plat::ProfileDocument, a parser and editor for INI-style text, and the file-level profile
 * functions that read and write such files by path. Parse takes the whole text; Find, GetString,
 * GetInt, SectionNames and KeyNames read it by Windows profile rules; Write changes one entry, key
 * or section, while Text returns every untouched line byte for byte. The file functions must
 * create missing folders and files on first write, see changes other programs make, ignore
 * leftover temporary files and keep every entry when threads and processes write one file at once.
 */
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/tests/ChildProcess.h"
#include "testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using plat::ProfileDocument;
using Strings = std::vector<std::string>;

// Each line exercises one rule: blanks around names and values, quotes, empty values, comment
// lines, lines without "=", duplicate keys and sections differing only in ASCII case, and an entry
// before any section.
const char* const kSample =
    "; settings of the program\n"
    "loose=before any section\n"
    "[Colors]\n"
    "  Back  =  00ff00  \n"
    "Quoted=\"  spaced  \"\n"
    "Single='x'\n"
    "Half=\"open\n"
    "Lone=\"\n"
    "Empty=\n"
    "; a comment=with an equals sign\n"
    "no equals sign here\n"
    "back=shadowed by Back above\n"
    "[ Fonts ]\n"
    "Face=Arial=Bold\n"
    "[colors]\n"
    "Back=shadowed by the first Colors\n"
    "Extra=only in the second Colors\n";

TEST(ProfileDocument, ReadsWithWindowsRules) {
    const ProfileDocument document = ProfileDocument::Parse(kSample);
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"Colors", "Back", "00ff00"},  // blanks around names and values do not count
        {"COLORS", "back", "00ff00"},  // nor does ASCII case
        {" colors ", " BACK ", "00ff00"},
        {"Colors", "Quoted", "  spaced  "},  // one pair of quotes goes, what is inside stays
        {"Colors", "Single", "x"},
        {"Colors", "Half", "\"open"},  // unmatched quotes stay
        {"Colors", "Lone", "\""},
        {"Colors", "Empty", ""},
        {"Colors", "; a comment", std::nullopt},  // comments are no entries
        {"Colors", "no equals sign here", std::nullopt},
        {"Colors", "Extra", std::nullopt},  // the first section of a name counts
        {"Fonts", "Face", "Arial=Bold"},    // the first "=" splits
        {"", "loose", std::nullopt},        // entries before any section count for none
        {"Missing", "Back", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(document.Find(c.section, c.key), c.value) << c.section << "/" << c.key;
    }
    EXPECT_EQ(document.GetString("Colors", "Nope", "default  "), "default")
        << "as Windows, trailing blanks go";
    EXPECT_EQ(document.GetString("Colors", "Empty", "default"), "");
    // Only the first of the case-equal sections is listed, and " Fonts " is reported without its
    // blanks; KeyNames likewise skips the shadowed "back" and the second section's "Extra".
    EXPECT_EQ(document.SectionNames(), (Strings{"Colors", "Fonts"}));
    EXPECT_EQ(document.KeyNames("COLORS"), (Strings{"Back", "Quoted", "Single", "Half", "Lone", "Empty"}));
    EXPECT_EQ(document.KeyNames("Missing"), Strings{});
    EXPECT_EQ(document.Text(), kSample) << "an unchanged document gives back its text";
}

TEST(ProfileDocument, IntegersAsGetPrivateProfileInt) {
    struct Case {
        const char* line;
        int expected;
    };
    // The expectations read a leading sign and digits after quotes and blanks are stripped, so
    // "12abc" gives 12; 4294967295 is 2^32 - 1 and wraps to -1, while 4294967297 is 2^32 + 1 and
    // wraps to 1.
    const Case cases[] = {
        {"k=12", 12},         {"k=  -7", -7},   {"k=+5", 5},
        {"k=12abc", 12},      {"k=abc", 0},                  // text without digits gives 0, not the default
        {"k=-", 0},           {"k=\"42\"", 42}, {"k=", 99},  // an empty value gives the default
        {"other=1", 99},                                     // so does a missing key
        {"k=4294967295", -1},                                // wraps modulo 2^32
        {"k=4294967297", 1},
    };
    for (const Case& c : cases) {
        // Each case is a one-line document in section s, with 99 as the default that only an empty
        // or missing value returns.
        const ProfileDocument document = ProfileDocument::Parse(std::string("[s]\n") + c.line + "\n");
        EXPECT_EQ(document.GetInt("s", "k", 99), c.expected) << c.line;
    }
}

TEST(ProfileDocument, EditsKeepEveryOtherLine) {
    ProfileDocument document = ProfileDocument::Parse(
        "; header\n"
        "[A]\n"
        "one=1\n"
        "; about two\n"
        "Two = 2\n"
        "\n"
        "[B]\n"
        "x=1\n");
    // Write returns true only when the text changes; the rewritten line becomes "Two=22", dropping
    // the blanks that stood around "=" in "Two = 2".
    EXPECT_TRUE(document.Write("a", "TWO", "22"));        // the existing spelling of the key stays
    EXPECT_TRUE(document.Write("A", "three", "3"));       // after the section's last entry
    EXPECT_FALSE(document.Write("A", "one", "1"));        // same text: no change
    EXPECT_TRUE(document.Write("C", "k", "v"));           // new section at the end
    EXPECT_TRUE(document.Write("B", "x", std::nullopt));  // null value deletes the key
    EXPECT_FALSE(document.Write("B", "x", std::nullopt));
    EXPECT_FALSE(document.Write("Missing", std::nullopt, std::nullopt));
    // The new key goes in before the blank line that ends section A, deleting x leaves [B] as an
    // empty header, and the new section C is appended after a blank line.
    EXPECT_EQ(document.Text(),
              "; header\n"
              "[A]\n"
              "one=1\n"
              "; about two\n"
              "Two=22\n"
              "three=3\n"
              "\n"
              "[B]\n"
              "\n"
              "[C]\n"
              "k=v\n");
    EXPECT_TRUE(document.Write("b", std::nullopt, std::nullopt));  // null key deletes the section
    EXPECT_EQ(document.SectionNames(), (Strings{"A", "C"}));
    // Find matches "two" against the stored "Two" because keys compare without ASCII case.
    EXPECT_EQ(document.Find("A", "two"), "22");
}

TEST(ProfileDocument, EditsFollowTheFilesLineEndsAndKeepItsByteOrderMark) {
    // The document's own line end, CRLF here, is used for each line Write adds, the unterminated
    // "k=1" gets one before "j=2" follows, and the UTF-8 byte order mark stays at the front even
    // after the section it preceded is deleted.
    ProfileDocument document = ProfileDocument::Parse("\xEF\xBB\xBF[A]\r\nk=1");
    EXPECT_EQ(document.Find("A", "k"), "1");
    document.Write("A", "j", "2");
    document.Write("B", "k", "3");
    EXPECT_EQ(document.Text(), "\xEF\xBB\xBF[A]\r\nk=1\r\nj=2\r\n\r\n[B]\r\nk=3\r\n");
    document.Write("A", std::nullopt, std::nullopt);
    EXPECT_EQ(document.Text(), "\xEF\xBB\xBF[B]\r\nk=3\r\n");

    // A file cut after the CR of its last line.
    ProfileDocument cut = ProfileDocument::Parse("[A]\r\nk=1\r");
    cut.Write("A", "j", "2");
    // The lone CR counts as the end of "k=1", so the value stays "1" and appending completes that
    // line end to CRLF.
    EXPECT_EQ(cut.Text(), "[A]\r\nk=1\r\nj=2\r\n");
    EXPECT_EQ(cut.Find("A", "k"), "1");
}

TEST(ProfileDocument, RefusesWhatWouldChangeOtherEntries) {
    struct Case {
        const char* section;
        std::optional<std::string_view> key;
        std::optional<std::string_view> value;
    };
    // Each case holds a line break, a NUL or a character that would turn the written line into a
    // section, a comment or a different key; Write must throw std::invalid_argument and leave the
    // text exactly as parsed.
    const Case cases[] = {
        {"A", "k", "one\n[B]"},  // a line break would add a section
        {"A", "k", "one\rtwo"}, {"A", "k", std::string_view("a\0b", 3)},
        {"A]", "k", "v"},       {"A", "k=j", "v"},
        {"A", ";k", "v"},       {"A", "[k", "v"},
    };
    for (const Case& c : cases) {
        ProfileDocument document = ProfileDocument::Parse("[A]\nk=1\n");
        EXPECT_THROW(document.Write(c.section, c.key, c.value), std::invalid_argument) << c.section;
        EXPECT_EQ(document.Text(), "[A]\nk=1\n");
    }
}

TEST(Profile, FilesAreCreatedOnFirstWriteAndReadBack) {
    testing_support::TempDir dir;
    const fs::path file = dir / "data" / "KOVQX.INI";
    // Reads of a file that does not exist yet return the defaults and an empty section list.
    EXPECT_EQ(plat::GetProfileString(file, "S", "k", "none"), "none");
    EXPECT_EQ(plat::GetProfileInt(file, "S", "k", 5), 5);
    EXPECT_EQ(plat::GetProfileSectionNames(file), Strings{});
    // Deleting a key from a missing file reports success without creating the file.
    EXPECT_TRUE(plat::WriteProfileString(file, "S", "k", std::nullopt));
    EXPECT_FALSE(fs::exists(file)) << "deleting from a missing file creates nothing";

    EXPECT_TRUE(plat::WriteProfileString(file, "S", "k", "12"));
    EXPECT_EQ(plat::GetProfileString(file, "s", "K", "none"), "12");
    EXPECT_EQ(plat::GetProfileInt(file, "S", "k", 5), 12);
    // The file gets mode 0600 and its created data folder 0700, so only the owner has access to
    // either.
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_TRUE(plat::WriteProfileString(file, "S", "j", "\u00E9t\u00E9"));
    EXPECT_EQ(plat::GetProfileKeyNames(file, "S"), (Strings{"k", "j"}));
    EXPECT_EQ(plat::GetProfileString(file, "S", "j", ""), "\u00E9t\u00E9") << "values are the caller's bytes";
    EXPECT_TRUE(plat::WriteProfileString(file, "S", std::nullopt, std::nullopt));
    EXPECT_EQ(plat::GetProfileString(file, "S", "k", "gone"), "gone");

    // Where ProfileDocument::Write throws on a line break, the file function reports the refusal
    // as false; it also gives false when a path component is a plain file.
    EXPECT_FALSE(plat::WriteProfileString(file, "S", "k", "two\nlines"));
    std::ofstream(dir / "plain-file") << "not a folder";
    EXPECT_FALSE(plat::WriteProfileString(dir / "plain-file" / "x.ini", "S", "k", "v"));
}

TEST(Profile, ReadsSeeChangesMadeBehindTheCache) {
    testing_support::TempDir dir;
    const fs::path file = dir / "p.ini";
    ASSERT_TRUE(plat::WriteProfileString(file, "S", "k", "1"));
    EXPECT_EQ(plat::GetProfileString(file, "S", "k", ""), "1");

    // The texts with k=1 and k=2 have equal length, so the new value must be seen although the
    // file size is unchanged.
    plat::WriteFileAtomically(file, "[S]\nk=2\n");  // another program, same size
    EXPECT_EQ(plat::GetProfileString(file, "S", "k", ""), "2");
    std::ofstream(file, std::ios::app) << "j=3\n";  // an editor writing in place
    EXPECT_EQ(plat::GetProfileString(file, "S", "j", ""), "3");
    fs::remove(file);
    // Once the file is gone, reads fall back to the default instead of returning the last value
    // seen.
    EXPECT_EQ(plat::GetProfileString(file, "S", "k", "gone"), "gone");
}

TEST(Profile, AStaleTemporaryFileDoesNotDisturbReadsOrWrites) {
    testing_support::TempDir dir;
    const fs::path file = dir / "p.ini";
    ASSERT_TRUE(plat::WriteProfileString(file, "S", "k", "old"));
    // What a writer killed between writing and renaming leaves behind.
    std::ofstream(dir / "p.ini.tmp-AbC123") << "[S]\nk=torn";
    EXPECT_EQ(plat::GetProfileString(file, "S", "k", ""), "old");
    ASSERT_TRUE(plat::WriteProfileString(file, "S", "j", "new"));
    // The write built its text from p.ini alone: the torn value in the leftover temporary file
    // never reaches the result.
    EXPECT_EQ(plat::ReadFileBytes(file), "[S]\nk=old\nj=new\n");
}

TEST(Profile, ConcurrentWritersInThreadsAndProcessesLoseNothing) {
    testing_support::TempDir dir;
    const fs::path file = dir / "shared.ini";
    // Two child processes and three threads each write 20 keys named after themselves, alternating
    // between the Even and Odd sections, so each write rewrites a file the others are changing; a
    // lost update would drop some of the 100 keys.
    constexpr int kWrites = 20;
    const auto writeKeys = [&](const std::string& who) {
        bool ok = true;
        for (int i = 0; i < kWrites; ++i) {
            // The write stands before && ok so that one failure does not short-circuit the
            // remaining writes.
            ok = plat::WriteProfileString(file, i % 2 ? "Odd" : "Even", who + "_" + std::to_string(i),
                                          std::to_string(i)) &&
                 ok;
        }
        return ok;
    };

    std::vector<pid_t> children;
    for (const char* who : {"processA", "processB"}) {
        children.push_back(platform_tests::StartChild([&, who] { return writeKeys(who); }));
    }
    std::vector<std::thread> threads;
    // vector<char> rather than vector<bool>, whose packed bits would make the threads' writes to
    // neighbouring elements race.
    std::vector<char> threadOk(3, 0);
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] { threadOk[t] = writeKeys("thread" + std::to_string(t)); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (pid_t child : children) {
        EXPECT_EQ(platform_tests::WaitChild(child), 0);
    }
    EXPECT_EQ(threadOk, std::vector<char>(3, 1));

    for (const std::string who : {"processA", "processB", "thread0", "thread1", "thread2"}) {
        for (int i = 0; i < kWrites; ++i) {
            // The default -1 never equals an index, so any key lost to a concurrent rewrite fails
            // here.
            EXPECT_EQ(plat::GetProfileInt(file, i % 2 ? "Odd" : "Even", who + "_" + std::to_string(i), -1), i)
                << who << " " << i;
        }
    }
}

}  // namespace
