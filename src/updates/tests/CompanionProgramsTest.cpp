/*
 * Tests the helpers that start companion updater programs from a given folder. Shell-script
 * recorders stand in for the updaters and write out the arguments they received. The tests check
 * the message given when an updater is missing or cannot be run, that arguments arrive whole, and
 * which exit statuses of the runtime updater are reported as failures.
 */
#include "updates/CompanionPrograms.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/FileContents.h"
#include "testing/Eventually.h"
#include "testing/TempDir.h"

namespace {

using testing_support::ReadAll;
// A stand-in of an updater: writes each argument it got on a line of its own.
void WriteRecorder(const std::filesystem::path& program, const std::filesystem::path& record) {
    // Each argument goes on its own line in a .part file, which is then renamed. The record thus
    // appears complete in one step, and a waiter never reads it half-written.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                           << record.string() << ".part'\nmv '" << record.string() << ".part' '"
                           << record.string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

// The cabinet updater's start result has no process to wait on, so the record file is polled for
// instead.
bool WaitForFile(const std::filesystem::path& file) {
    return testing_support::Eventually([&] { return std::filesystem::exists(file); });
}

TEST(CompanionPrograms, TheCabinetUpdaterGetsTheAddressAsOneArgumentOrIsSaidToBeMissing) {
    testing_support::TempDir folder;
    // The address holds a space, a semicolon and a $( ) substitution; the record must show it as
    // one unchanged argument.
    const std::string address = "https://download.example.test/updates/kov live;$(rm -rf ~).cab";
    app::CompanionStart start = app::StartCabinetUpdater(folder.Path(), address, "KOV_FUT.exe");
    EXPECT_FALSE(start.started);
    EXPECT_NE(start.message.find("Program updates are not available"), std::string::npos) << start.message;

    std::ofstream(folder / "Crateswap") << "not runnable";
    EXPECT_FALSE(app::StartCabinetUpdater(folder.Path(), address, "KOV_FUT.exe").started)
        << "a file that may not be run counts as missing";

    WriteRecorder(folder / "Crateswap", folder / "argv.txt");
    start = app::StartCabinetUpdater(folder.Path(), address, "KOV_FUT.exe");
    ASSERT_TRUE(start.started) << start.message;
    ASSERT_TRUE(WaitForFile(folder / "argv.txt"));
    // The expected arguments are the address, then /CALLER= followed by the caller's name joined
    // to the folder.
    EXPECT_EQ(ReadAll(folder / "argv.txt"),
              address + "\n/CALLER=" + (folder / "KOV_FUT.exe").string() + "\n");
}

TEST(CompanionPrograms, TheRuntimeUpdaterRunsOnTheVerifiedFileOrIsSaidToBeMissing) {
    testing_support::TempDir folder;
    std::string message;
    EXPECT_FALSE(app::StartRuntimeUpdater(folder.Path(), folder / "runtime.exe", message));
    EXPECT_NE(message.find("plyxupdater is not installed"), std::string::npos) << message;

    WriteRecorder(folder / "plyxupdater", folder / "argv.txt");
    std::optional<plat::Process> updater =
        app::StartRuntimeUpdater(folder.Path(), folder / "runtime.exe", message);
    ASSERT_TRUE(updater) << message;
    // The runtime updater comes back as a process, so its exit status is waited for directly.
    EXPECT_EQ(updater->Wait(testing_support::kEventBound), 0);
    EXPECT_EQ(ReadAll(folder / "argv.txt"), "/install\n" + (folder / "runtime.exe").string() + "\n");
}

TEST(CompanionPrograms, TheRuntimeUpdatersEndIsSaidOnlyWhenItFailed) {
    const std::filesystem::path folder = "/opt/kovalis";
    // Exit statuses 0, 1, 3, 4 and 5 give an empty text, meaning nothing to report. Status 2 is a
    // failure that names the folder's update.log, and a status above 128, such as 128 + 11, reads
    // as ended by signal 11.
    for (const int quiet : {0, 1, 3, 4, 5}) {
        EXPECT_EQ(app::RuntimeUpdaterFailure(folder, quiet), "") << quiet;
    }
    EXPECT_EQ(app::RuntimeUpdaterFailure(folder, 2),
              "The broker runtime was not installed: plyxupdater ended with exit code 2. Its update log in "
              "/opt/kovalis/update.log says why.");
    EXPECT_NE(app::RuntimeUpdaterFailure(folder, 128 + 11).find("was ended by signal 11"), std::string::npos);
}

}  // namespace
