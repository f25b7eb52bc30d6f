/*
 * Tests RecoverInterruptedReplacement against records written by ReplacementRecord. A record still
 * held by a live object is left alone; an orphaned record is undone by moving each backup back
 * over its target. The fixture writes a program file and its backup with different texts, so the
 * file's content shows which one ended up in place.
 */
#include "plyxupdater/transfer/ReplacementRecord.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <system_error>

#include "testing/FileContents.h"
#include "testing/TempDir.h"

namespace plyxupdater {
namespace {

namespace fs = std::filesystem;

using testing_support::ReadAll;

class ReplacementRecordTest : public ::testing::Test {
protected:
    ReplacementRecordTest() {
        std::ofstream(m_program) << "new build";
        std::ofstream(BackupOf(m_program)) << "old build";
    }

    testing_support::TempDir m_folder;
    fs::path m_program = m_folder / "plyxupdater";
    std::string m_detail;
};

TEST_F(ReplacementRecordTest, ALiveSatellitesRecordIsLeftAloneAndADeadOnesIsUndone) {
    {
        // While this object exists, the record counts as live: recovery does nothing, and a second
        // record in the same folder throws.
        ReplacementRecord record(m_folder.Path(), {m_program.string()});
        EXPECT_EQ(RecoverInterruptedReplacement(m_folder.Path(), m_detail), Recovery::Nothing);
        EXPECT_EQ(ReadAll(m_program), "new build");
        EXPECT_THROW(ReplacementRecord(m_folder.Path(), {m_program.string()}), std::system_error)
            << "one replacement at a time";
    }
    // Its writer has gone without removing it.
    EXPECT_EQ(RecoverInterruptedReplacement(m_folder.Path(), m_detail), Recovery::Undone);
    // Undoing moved the backup over the program and removed both the backup and the record, so the
    // next run finds Nothing to do.
    EXPECT_EQ(ReadAll(m_program), "old build");
    EXPECT_FALSE(fs::exists(BackupOf(m_program)));
    EXPECT_FALSE(fs::exists(m_folder / ReplacementRecord::kFileName));
    EXPECT_EQ(RecoverInterruptedReplacement(m_folder.Path(), m_detail), Recovery::Nothing);
}

TEST_F(ReplacementRecordTest, ABackupStillLinkedToItsTargetGoesAndTheTargetStays) {
    fs::remove(BackupOf(m_program));
    // The backup is a hard link to the program, so both names point to one file. Recovery drops
    // the backup name and keeps the program. The second path has no backup and is skipped.
    ASSERT_EQ(::link(m_program.c_str(), BackupOf(m_program).c_str()), 0);
    ReplacementRecord(m_folder.Path(), {m_program.string(), (m_folder / "never-backed-up").string()});
    EXPECT_EQ(RecoverInterruptedReplacement(m_folder.Path(), m_detail), Recovery::Undone);
    EXPECT_EQ(ReadAll(m_program), "new build");
    EXPECT_FALSE(fs::exists(BackupOf(m_program)));
}

TEST_F(ReplacementRecordTest, ARecordNamingAFileElsewhereIsNotFollowed) {
    testing_support::TempDir elsewhere;
    std::ofstream(elsewhere / "victim") << "kept";
    std::ofstream(BackupOf(elsewhere / "victim")) << "planted";
    // The named file lies outside the record's folder, so it is not restored and its backup is
    // left in place; the record still counts as undone.
    ReplacementRecord(m_folder.Path(), {(elsewhere / "victim").string()});
    EXPECT_EQ(RecoverInterruptedReplacement(m_folder.Path(), m_detail), Recovery::Undone);
    EXPECT_EQ(ReadAll(elsewhere / "victim"), "kept");
    EXPECT_TRUE(fs::exists(BackupOf(elsewhere / "victim")));
}

TEST_F(ReplacementRecordTest, ABackupThatCannotGoBackKeepsTheRecordForTheNextStart) {
    fs::remove(m_program);
    fs::create_directories(m_program / "in the way");  // a folder cannot be replaced by a file
    ReplacementRecord(m_folder.Path(), {m_program.string()});
    // The directory blocks the restore. The result is Failed, with the file's name in m_detail,
    // and the record is kept so that clearing the obstacle lets the next run finish.
    EXPECT_EQ(RecoverInterruptedReplacement(m_folder.Path(), m_detail), Recovery::Failed);
    EXPECT_NE(m_detail.find("plyxupdater"), std::string::npos) << m_detail;
    EXPECT_TRUE(fs::exists(m_folder / ReplacementRecord::kFileName));
    fs::remove_all(m_program);
    EXPECT_EQ(RecoverInterruptedReplacement(m_folder.Path(), m_detail), Recovery::Undone);
    EXPECT_EQ(ReadAll(m_program), "old build");
}

}  // namespace
}  // namespace plyxupdater
