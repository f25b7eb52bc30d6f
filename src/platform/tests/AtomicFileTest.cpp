/*
 * Tests of atomic file replacement: AtomicFile writes into a temporary file named after its target
 * plus ".tmp-" and leaves the target untouched unless committed. WriteFileAtomically and
 * CopyFileAtomically do a whole replacement in one call, SetAsideDamagedFile renames a bad file
 * out of the way, and FileSnapshot reads a file's bytes and later tells whether the file on disk
 * is still that file. Crash cases run a writer in a child process that exits or is killed before
 * the rename. The tests then count leftover temporary files to check that a later write of the
 * same target removes a dead writer's leftover and nothing else.
 */
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <system_error>

#include "platform/Archive.h"
#include "platform/tests/ChildProcess.h"
#include "testing/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Keeps the setuid, setgid and sticky bits too, so any unexpected extra bit also fails the
// comparison.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Counts the entries directly in the folder, to spot temporary files left behind.
std::size_t FileCount(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFile, AnUnreadableFileIsSetAsideUnderAFreeName) {
    testing_support::TempDir dir;
    const fs::path path = dir / "ES_1.bin";
    // Each pass writes the target again and sets it aside; because the earlier names are taken,
    // the suffix counts up: .damaged, then .damaged.2, then .damaged.3.
    for (const char* expected : {"ES_1.bin.damaged", "ES_1.bin.damaged.2", "ES_1.bin.damaged.3"}) {
        plat::WriteFileAtomically(path, expected);
        EXPECT_EQ(plat::SetAsideDamagedFile(path).filename(), expected);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(plat::ReadFileBytes(dir / expected), expected) << "kept as it was";
    }
}

TEST(AtomicFile, NewFilesGetTheModeAndReplacedFilesKeepTheirs) {
    testing_support::TempDir dir;
    const fs::path file = dir / "settings.ini";
    plat::WriteFileAtomically(file, "first");
    EXPECT_EQ(plat::ReadFileBytes(file), "first");
    EXPECT_EQ(ModeOf(file), 0600u);

    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // The mode argument applies only to a new file; an existing file keeps its 0640.
    plat::WriteFileAtomically(file, "second, longer", 0600);
    EXPECT_EQ(plat::ReadFileBytes(file), "second, longer");
    EXPECT_EQ(ModeOf(file), 0640u);

    plat::WriteFileAtomically(dir / "shared.dat", "x", 0644);
    EXPECT_EQ(ModeOf(dir / "shared.dat"), 0644u);
    EXPECT_EQ(FileCount(dir.Path()), 2u) << "no temporary file is left behind";
}

TEST(AtomicFile, AnUncommittedOrFailedWriteLeavesTheOldFile) {
    testing_support::TempDir dir;
    const fs::path file = dir / "data.bin";
    plat::WriteFileAtomically(file, "old");
    {
        // Leaving scope without a commit discards the write: the old content stays and the
        // temporary file goes, leaving a single entry.
        plat::AtomicFile writer(file);
        writer.Write("new but never committed");
    }
    EXPECT_EQ(plat::ReadFileBytes(file), "old");
    EXPECT_EQ(FileCount(dir.Path()), 1u);

    try {
        plat::WriteFileAtomically(dir / "missing" / "data.bin", "x");
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what()).find("missing/data.bin"), std::string::npos) << error.what();
    }
}

TEST(AtomicFile, AWriterKilledBeforeTheRenameLeavesTheOldFile) {
    testing_support::TempDir dir;
    const fs::path file = dir / "data.bin";
    plat::WriteFileAtomically(file, "old content");

    // The child dies the way a crash would: no destructor, no commit.
    const pid_t child = platform_tests::StartChild([&]() -> bool {
        // _exit below ends the child without running this writer's destructor, so its temporary
        // file stays as after a crash.
        plat::AtomicFile writer(file);
        writer.Write("half of the new");
        ::_exit(0);  // before the destructor could clean up
    });
    ASSERT_EQ(platform_tests::WaitChild(child), 0);

    EXPECT_EQ(plat::ReadFileBytes(file), "old content");
    EXPECT_EQ(FileCount(dir.Path()), 2u) << "the dead writer's temporary file stays until the next write";
    plat::WriteFileAtomically(file, "next");
    EXPECT_EQ(plat::ReadFileBytes(file), "next");
    EXPECT_EQ(FileCount(dir.Path()), 1u) << "the next write removed the dead writer's temporary file";
}

// Counts entries whose name starts with of followed by ".tmp-", the form the writer's temporary
// files take.
std::size_t TemporariesOf(const fs::path& folder, const std::string& of) {
    std::size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // rfind starting at position 0 matches only at the start, so this is a prefix test.
        count += entry.path().filename().string().rfind(of + ".tmp-", 0) == 0 ? 1 : 0;
    }
    return count;
}

TEST(AtomicFile, TheNextWriteOfAFileRemovesItsKilledWritersLeftoverOnly) {
    testing_support::TempDir dir;
    plat::WriteFileAtomically(dir / "settings.ini", "old settings");

    // Two writers of the same file: one is still writing, one is killed in
    // the middle of its write; a writer of another file is killed too.
    const auto start = [&](const char* name) {
        // Static keeps the writer from being destroyed when the lambda returns, so its temporary
        // file stays while the child is stopped; closing release lets the child go on.
        return platform_tests::StartChildStoppingAfter([&dir, name] {
            static plat::AtomicFile writer(dir / name);
            writer.Write("half of the new content");
        });
    };
    const platform_tests::StoppedChild live = start("settings.ini");
    ASSERT_GT(live.release, 0);
    for (const char* name : {"settings.ini", "cache.bin"}) {
        const platform_tests::StoppedChild killed = start(name);
        ASSERT_GT(killed.release, 0);
        // SIGKILL ends the child with no cleanup, leaving its temporary file.
        ASSERT_EQ(::kill(killed.pid, SIGKILL), 0);
        EXPECT_EQ(platform_tests::WaitChildSignal(killed.pid), SIGKILL);
        ::close(killed.release);
    }
    // Two for settings.ini, the live writer's and the killed one's.
    ASSERT_EQ(TemporariesOf(dir.Path(), "settings.ini"), 2u);
    ASSERT_EQ(TemporariesOf(dir.Path(), "cache.bin"), 1u);

    // A write of a third file in the same folder.
    plat::WriteFileAtomically(dir / "workspace.kovlv", "another file of the folder");
    EXPECT_EQ(TemporariesOf(dir.Path(), "settings.ini"), 2u) << "a save touches only its own file's";
    EXPECT_EQ(TemporariesOf(dir.Path(), "cache.bin"), 1u);

    // This write tells the live writer's temporary file from the killed writer's and removes only
    // the latter.
    plat::WriteFileAtomically(dir / "settings.ini", "new settings");
    EXPECT_EQ(TemporariesOf(dir.Path(), "settings.ini"), 1u)
        << "the killed writer's went, the live one's stays";
    plat::WriteFileAtomically(dir / "cache.bin", "cache");
    EXPECT_EQ(TemporariesOf(dir.Path(), "cache.bin"), 0u);
    EXPECT_EQ(plat::ReadFileBytes(dir / "settings.ini"), "new settings");

    ::close(live.release);
    // Once released, the live child finishes normally.
    EXPECT_EQ(platform_tests::WaitChild(live.pid), 0);
}

// Saves go to folders the user chooses, among files named like our
// temporary ones: none of them is ours, so none of them goes.
TEST(AtomicFile, ASaveLeavesEveryFileItDidNotMake) {
    testing_support::TempDir dir;
    // Some of these user files carry the same ".tmp-" prefix the writer uses, so the name alone
    // cannot be what marks a file for removal.
    const char* const lookAlikes[] = {
        "photo.jpg.tmp-2024v2",  // a user's copy of photo.jpg, named as we name ours
        "thesis.tmp-backup",
        "notes.tmp",
        "notes.tmp-draft",
        // Exactly as we name ours, but made by someone else, or copied from ours.
        "notes.tmp-AbC123",
        "settings.ini.tmp-XyZ789",
    };
    for (const char* name : lookAlikes) {
        std::ofstream(dir / name) << "the user's " << name;
    }
    // A copy of a killed writer's leftover, made by the user, loses our mark.
    const platform_tests::StoppedChild killed = platform_tests::StartChildStoppingAfter([&dir] {
        static plat::AtomicFile writer(dir / "report.csv");
        writer.Write("half of the report");
    });
    ASSERT_GT(killed.release, 0);
    ASSERT_EQ(::kill(killed.pid, SIGKILL), 0);
    EXPECT_EQ(platform_tests::WaitChildSignal(killed.pid), SIGKILL);
    ::close(killed.release);
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path())) {
        // The copy is made from the killed writer's leftover while it still exists, under a new
        // name with the same prefix.
        if (entry.path().filename().string().rfind("report.csv.tmp-", 0) == 0) {
            fs::copy_file(entry.path(), dir / "report.csv.tmp-copy01");
        }
    }

    // Each save targets a name whose look-alike sits beside it.
    for (const char* name : {"photo.jpg", "thesis", "notes", "settings.ini", "report.csv"}) {
        plat::WriteFileAtomically(dir / name, "saved");
        EXPECT_EQ(plat::ReadFileBytes(dir / name), "saved");
    }
    for (const char* name : lookAlikes) {
        EXPECT_EQ(plat::ReadFileBytes(dir / name), std::string("the user's ") + name) << name;
    }
    EXPECT_TRUE(fs::exists(dir / "report.csv.tmp-copy01"));
    EXPECT_EQ(TemporariesOf(dir.Path(), "report.csv"), 1u) << "only the copy; the leftover itself went";
}

TEST(AtomicFile, CopiesReplaceTheTargetWhole) {
    testing_support::TempDir dir;
    // 200 KiB of 'p'.
    const std::string content(200 * 1024, 'p');
    std::ofstream(dir / "new-program", std::ios::binary) << content;
    // The given mode, 0755, is set on the copy.
    plat::CopyFileAtomically(dir / "new-program", dir / "program", 0755);
    EXPECT_EQ(plat::ReadFileBytes(dir / "program"), content);
    EXPECT_EQ(ModeOf(dir / "program"), 0755u);
    // A missing source throws, the earlier copy stays as it was, and no temporary file is left.
    EXPECT_THROW(plat::CopyFileAtomically(dir / "missing", dir / "program", 0755), std::system_error);
    EXPECT_EQ(plat::ReadFileBytes(dir / "program"), content);
    EXPECT_EQ(FileCount(dir.Path()), 2u);
}

TEST(AtomicFile, WritingThroughALinkReplacesTheTarget) {
    testing_support::TempDir dir;
    plat::WriteFileAtomically(dir / "real.ini", "a");
    fs::create_symlink("real.ini", dir / "link.ini");
    plat::WriteFileAtomically(dir / "link.ini", "b");
    // The link stays a link, and its target receives the new content.
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(plat::ReadFileBytes(dir / "real.ini"), "b");
}

TEST(FileSnapshot, ToldApartFromAnyReplacementOrEdit) {
    testing_support::TempDir dir;
    const fs::path file = dir / "store";

    // A snapshot of a missing file stays current only while the file is still absent.
    const plat::FileSnapshot missing = plat::FileSnapshot::Read(file);
    EXPECT_FALSE(missing.Exists());
    EXPECT_TRUE(missing.IsCurrent());
    plat::WriteFileAtomically(file, "1234");
    EXPECT_FALSE(missing.IsCurrent());

    const plat::FileSnapshot first = plat::FileSnapshot::Read(file);
    EXPECT_EQ(first.Bytes(), "1234");
    EXPECT_TRUE(first.IsCurrent());
    // Same size at once, most likely within the same clock tick.
    plat::WriteFileAtomically(file, "5678");
    // Replacing the file makes the snapshot stale even though the size is unchanged.
    EXPECT_FALSE(first.IsCurrent());

    const plat::FileSnapshot second = plat::FileSnapshot::Read(file);
    // Appending edits the same file in place rather than replacing it.
    std::ofstream(file, std::ios::app) << "9";
    EXPECT_FALSE(second.IsCurrent()) << "an edit in place changes the size";

    const plat::FileSnapshot third = plat::FileSnapshot::Read(file);
    fs::remove(file);
    // Removing the file also makes the snapshot stale.
    EXPECT_FALSE(third.IsCurrent());
}

}  // namespace
