/*
 * Tests CFileList, an ordered list of name, MD5 hex digest and size entries that writes and reads
 * one name|digest|size line per entry, and BuildFolderListing, which fills such a list from a
 * folder. Set replaces an entry of the same name in its place or appends a new one, Remove and Get
 * look entries up by name, and TotalSize sums the sizes. Read refuses the whole listing when any
 * line is malformed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "companions/crateswap/FileList.h"
#include "companions/crateswap/FolderListing.h"
#include "testing/FileContents.h"
#include "platform/Md5.h"
#include "testing/TempDir.h"

namespace {

using crateswap::CFileList;
using crateswap::FileListEntry;
using testing_support::Put;

const std::string kDigestA = plat::Md5Hex("a");
const std::string kDigestEmpty = plat::Md5Hex("");

TEST(FileListTest, WritesOneCrLfLinePerEntryInListOrder) {
    CFileList list;
    list.Set({"a.exe", kDigestA, 1});
    list.Set({"s/f.exe", kDigestEmpty, 0});
    // A size above 32 bits, so TotalSize is 1 + 0 + 4294967296 = 4294967297.
    list.Set({"b.dll", kDigestA, 4294967296});
    std::ostringstream out;
    list.Write(out);
    EXPECT_EQ(out.str(), "a.exe|0cc175b9c0f1b6a831c399e269772661|1\r\n"
                         "s/f.exe|d41d8cd98f00b204e9800998ecf8427e|0\r\n"
                         "b.dll|0cc175b9c0f1b6a831c399e269772661|4294967296\r\n");
    EXPECT_EQ(list.TotalSize(), 4294967297);
}

TEST(FileListTest, SetKeepsAPlaceAndRemoveGivesItUp) {
    CFileList list;
    list.Set({"a", kDigestA, 10});
    list.Set({"b", kDigestA, 20});
    list.Set({"c", kDigestA, 30});
    list.Set({"a", kDigestEmpty, 5});
    EXPECT_EQ(list.Entries().front(), (FileListEntry{"a", kDigestEmpty, 5}));
    // After the replace the sizes are 5 + 20 + 30 = 55; after removing b they are 5 + 30 = 35.
    EXPECT_EQ(list.TotalSize(), 55);
    EXPECT_TRUE(list.Remove("b"));
    EXPECT_FALSE(list.Remove("b"));
    EXPECT_EQ(list.TotalSize(), 35);
    EXPECT_EQ(list.Get("c").size, 30);
    list.Set({"b", kDigestA, 1});
    EXPECT_EQ(list.Entries().back().name, "b");
    try {
        list.Get("nope");
        FAIL() << "an unlisted name was found";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "nope: not in CFileList");
    }
}

TEST(FileListTest, ReadsWhatItWritesAndALastLineWithoutItsEnd) {
    // Mixes CRLF and bare LF line ends and leaves the last line without an end.
    std::istringstream in("a.exe|" + kDigestA + "|1\r\ns/f.exe|" + kDigestEmpty + "|0\nlast.txt|" + kDigestA +
                          "|7");
    CFileList list;
    list.Read(in);
    ASSERT_EQ(list.Entries().size(), 3u);
    EXPECT_EQ(list.Entries()[1], (FileListEntry{"s/f.exe", kDigestEmpty, 0}));
    EXPECT_EQ(list.Entries()[2], (FileListEntry{"last.txt", kDigestA, 7}));
}

TEST(FileListTest, ADamagedLineRefusesTheListing) {
    const std::string lines[] = {
        "a.exe",
        "a.exe|" + kDigestA,
        "a.exe|" + kDigestA + "|",
        "a.exe|" + kDigestA + "|-1",
        "a.exe|" + kDigestA + "|12x",
        "a.exe|" + kDigestA + "|99999999999999999999",
        "a.exe|" + kDigestA.substr(1) + "|1",
        "a.exe|0CC175B9C0F1B6A831C399E269772661|1",
        "|" + kDigestA + "|1",
        "",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // Each damaged line follows a good one, so the throw comes from that line and not from the
        // start of the input.
        std::istringstream in("good|" + kDigestA + "|1\r\n" + line + "\r\n");
        CFileList list;
        EXPECT_THROW(list.Read(in), std::runtime_error);
    }
}

TEST(FileListTest, SizesBeyondSixtyFourBitsRefuseTheListing) {
    // Each size fits on its own, but their sum is one past the largest signed 64-bit value.
    std::istringstream in("a|" + kDigestA + "|9223372036854775807\nb|" + kDigestA + "|1\n");
    CFileList list;
    EXPECT_THROW(list.Read(in), std::runtime_error);
}

TEST(FileListTest, AFolderIsListedExeDllThenOthersAndOneSubfolderDeep) {
    const testing_support::TempDir dir;
    // Expected listing: a.exe, then b.dll, then c.txt and X.EXE (the extension match is
    // case-sensitive), then s/f.exe; d.cab, e.old, the dot folder, the symbolic link and the file
    // two folders deep are left out.
    for (const char* name : {"c.txt", "d.cab", "e.old", "X.EXE", "a.exe", "b.dll", "s/f.exe", "s/t/deep.txt",
                             ".crateswap-left/over.exe"}) {
        Put(dir / name, name);
    }
    std::filesystem::create_symlink(dir / "c.txt", dir / "link.exe");
    CFileList list;
    crateswap::BuildFolderListing(dir.Path(), list);
    std::vector<std::string> names;
    for (const FileListEntry& entry : list.Entries()) {
        names.push_back(entry.name);
    }
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "a.exe");
    EXPECT_EQ(names[1], "b.dll");
    // The others come in the folder's own order.
    EXPECT_TRUE(std::is_permutation(names.begin() + 2, names.begin() + 4,
                                    std::vector<std::string>{"c.txt", "X.EXE"}.begin()));
    EXPECT_EQ(names[4], "s/f.exe");
    // Put writes each name as the file's contents, so s/f.exe has size 7 and the digest of its own
    // name.
    EXPECT_EQ(list.Get("s/f.exe"), (FileListEntry{"s/f.exe", plat::Md5Hex("s/f.exe"), 7}));
}

}  // namespace
