/*
 * Checks how temporary entries are claimed and cleaned up. MakeClaimedFolder and MakeClaimedFile
 * fill the XXXXXX of a pattern in place, create the entry, and return a descriptor that claims it.
 * RemoveUnclaimed deletes entries in a folder whose names pass a filter, that the helpers made,
 * and that no live holder claims. IsTemporaryName matches a prefix, six letters or digits and a
 * suffix. The tests hold claims in this process, in a child that stays alive, and in children that
 * end, to show that a claim lasts only as long as its holder keeps it.
 */
#include "platform/TemporaryClaim.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "platform/tests/ChildProcess.h"
#include "testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

bool Ours(std::string_view name) {
    // Matches names made of "kov-download-" and six characters, with no suffix.
    return plat::IsTemporaryName(name, "kov-download-", "");
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    // Only the names of direct entries are collected; directory_iterator does not descend into
    // subfolders.
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(TemporaryClaim, WhatALiveProcessClaimsStaysAndWhatAKilledOneLeftGoes) {
    TempDir dir;
    // After fork the child fills in its own copy of pattern, so the parent never learns the name
    // and only counts entries.
    std::string pattern = (dir / "kov-download-XXXXXX").string();
    int ready[2];
    // The pipe makes the parent wait until the child has made its folder and file, so the first
    // sweep cannot run too early.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A download in another process: its folder, a file in it, then it waits to be killed.
        const int claim = plat::MakeClaimedFolder(pattern);
        std::ofstream(fs::path(pattern) / "Crateswap.cab") << "half a cabinet";
        const char made = claim >= 0 ? 'y' : 'n';
        static_cast<void>(::write(ready[1], &made, 1));
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char made = 0;
    ASSERT_EQ(::read(ready[0], &made, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(made, 'y');
    ASSERT_EQ(Names(dir.Path()).size(), 1u);

    // The child still holds its claim descriptor, so the folder and its file stay.
    plat::RemoveUnclaimed(dir.Path(), Ours);
    EXPECT_EQ(Names(dir.Path()).size(), 1u) << "a live download keeps its folder";

    // SIGKILL gives the child no chance to clean up, and waitpid reaps it, so its descriptors are
    // closed before the next sweep.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    plat::RemoveUnclaimed(dir.Path(), Ours);
    EXPECT_TRUE(Names(dir.Path()).empty()) << "what the killed download left goes at the next one";
}

TEST(TemporaryClaim, OnlyUnclaimedEntriesWeMadeGoAndLinksAreNeverFollowed) {
    TempDir dir;
    std::string claimedFolder = (dir / "kov-download-XXXXXX").string();
    const int folderClaim = plat::MakeClaimedFolder(claimedFolder);
    std::string claimedFile = (dir / "kov-download-XXXXXX").string();
    const int fileClaim = plat::MakeClaimedFile(claimedFile, 0);
    // Value-initialised, so every field starts at zero before stat fills it.
    struct stat folderStatus {};
    ASSERT_EQ(::stat(claimedFolder.c_str(), &folderStatus), 0);
    // The folder is made readable, writable and searchable by its owner only.
    EXPECT_EQ(folderStatus.st_mode & 0777, 0700u);

    // What a run that ended without cleaning up left: claimed by nobody any more.
    const pid_t ended = platform_tests::StartChild([&dir] {
        std::string folder = (dir / "kov-download-XXXXXX").string();
        plat::MakeClaimedFolder(folder);
        std::ofstream(fs::path(folder) / "part") << "left by a killed run";
        std::string file = (dir / "kov-download-XXXXXX").string();
        plat::MakeClaimedFile(file, 0);
        return true;
    });
    ASSERT_EQ(platform_tests::WaitChild(ended), 0);
    // Two entries claimed by this process and two left behind by the child.
    ASSERT_EQ(Names(dir.Path()).size(), 4u);
    // Entries of our names that we did not make: a user's, whoever claims them.
    fs::create_directory(dir / "kov-download-User01");
    std::ofstream(dir / "kov-download-User01" / "precious") << "not ours";
    std::ofstream(dir / "kov-download-User02") << "not ours either";
    fs::create_directory(dir / "kept");
    std::ofstream(dir / "kept" / "precious") << "not ours";
    // A link with one of our names points at a folder that holds a file: the sweep must remove
    // neither the link nor anything reached through it.
    fs::create_directory_symlink(dir / "kept", dir / "kov-download-Link01");
    // "toolong" is seven characters after the prefix, so Ours rejects the name.
    std::ofstream(dir / "kov-download-toolong") << "not our pattern";
    std::ofstream(dir / "other-Left03") << "not our prefix";

    // Only the two entries the ended child left are removed, and its folder goes together with the
    // file inside it.
    plat::RemoveUnclaimed(dir.Path(), Ours);
    const std::set<std::string> expected{fs::path(claimedFolder).filename().string(),
                                         fs::path(claimedFile).filename().string(),
                                         "kept",
                                         "kov-download-User01",
                                         "kov-download-User02",
                                         "kov-download-Link01",
                                         "kov-download-toolong",
                                         "other-Left03"};
    EXPECT_EQ(Names(dir.Path()), expected);
    EXPECT_TRUE(fs::exists(dir / "kept" / "precious"));

    ::close(folderClaim);
    ::close(fileClaim);
    // With both descriptors closed, the test's own entries are no longer claimed and go too, while
    // User01 stays even though its name matches.
    plat::RemoveUnclaimed(dir.Path(), Ours);
    EXPECT_EQ(Names(dir.Path()),
              (std::set<std::string>{"kept", "kov-download-User01", "kov-download-User02",
                                     "kov-download-Link01", "kov-download-toolong", "other-Left03"}));
    EXPECT_TRUE(fs::exists(dir / "kov-download-User01" / "precious"));
}

TEST(TemporaryClaim, TemporaryNames) {
    struct Case {
        const char* name;
        bool matches;
    };
    // Only "17.fut." plus exactly six letters or digits plus ".part" matches. Five or seven
    // characters, a '-', a longer suffix, another prefix, or nothing in the middle all fail.
    const Case cases[] = {
        {"17.fut.a1B2c3.part", true},  {"17.fut.a1B2c.part", false},   {"17.fut.a1B2c34.part", false},
        {"17.fut.a1-2c3.part", false}, {"17.fut.a1B2c3.parts", false}, {"18.fut.a1B2c3.part", false},
        {"17.fut.part", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::IsTemporaryName(c.name, "17.fut.", ".part"), c.matches) << c.name;
    }
}

}  // namespace
