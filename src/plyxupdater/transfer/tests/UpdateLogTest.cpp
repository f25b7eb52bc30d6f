/*
 * Tests the update log: line formatting, the dated log file path and its fallback when the log
 * folder is blocked, and WriteLog's filtering and whole-line appending from two threads to the
 * file set by SetLogFile.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "plyxupdater/transfer/UpdateLog.h"
#include "testing/FileContents.h"
#include "testing/TempDir.h"

namespace plyxupdater {
namespace {

using testing_support::ReadAll;

// Turns local calendar fields into a time_t; tm_isdst -1 lets mktime pick daylight saving, so the
// formatted time reads back as given.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

TEST(UpdateLogTest, LinesAndFileNames) {
    const std::time_t when = LocalTime(2008, 12, 31, 23, 59, 59);
    // A line is the level name padded to five characters, then the time as month/day/two-digit
    // year and 24-hour clock in parentheses, a dash and the text; level 45 has no name, so its
    // line starts with the space.
    EXPECT_EQ(FormatLogLine("Connecting to server...", kLogInfo, when),
              "INFO  (12/31/08 23:59:59) - Connecting to server...\n");
    EXPECT_EQ(FormatLogLine("x", 45, when), " (12/31/08 23:59:59) - x\n");
    EXPECT_EQ(LogLevelName(kLogWarn), "WARN ");

    testing_support::TempDir folder;
    // LogFilePath creates a folder named after the log plus .log and names the file with month,
    // day and four-digit year.
    EXPECT_EQ(LogFilePath(folder.Path(), "update", when), folder / "update.log" / "update_12312008.log");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "update.log"));

    // A file in the folder's way: the log goes into the program folder.
    testing_support::TempDir blocked;
    std::ofstream(blocked / "update.log") << "in the way";
    EXPECT_EQ(LogFilePath(blocked.Path(), "update", when), blocked / "update_12312008.log");
}

TEST(UpdateLogTest, WritesEveryLevelButNoEmptyText) {
    testing_support::TempDir folder;
    const std::filesystem::path file = folder / "update_01012026.log";
    SetLogFile(file);
    // The empty text and the level above kLogAll are dropped, and nothing is written once
    // SetLogFile gets an empty path; the count of 400 below proves none of them landed.
    WriteLog("all", kLogAll);
    WriteLog("", kLogError);
    WriteLog("beyond", kLogAll + 1);
    // Two threads' lines never mix, and a second run appends.
    std::thread other([] {
        for (int i = 0; i < 200; ++i) {
            WriteLog("from the dialog", kLogDebug);
        }
    });
    for (int i = 0; i < 200; ++i) {
        WriteLog("from the update", kLogTrace);
    }
    other.join();
    SetLogFile({});
    WriteLog("nowhere", kLogError);

    std::istringstream lines(ReadAll(file));
    std::string line;
    int count = 0;
    std::getline(lines, line);
    // kLogAll's name is ALL padded to five characters, followed by the separating space.
    EXPECT_EQ(line.substr(0, 6), "ALL   ");
    EXPECT_TRUE(line.ends_with(") - all")) << line;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_TRUE(line.ends_with(") - from the dialog") || line.ends_with(") - from the update")) << line;
    }
    EXPECT_EQ(count, 400);
}

}  // namespace
}  // namespace plyxupdater
