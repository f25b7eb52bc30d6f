#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace plyxupdater {

// Levels of a log line; a line is written when its level is at most the
// threshold, which is ALL and never changes.
inline constexpr int kLogOff = 0;
inline constexpr int kLogFatal = 10;
inline constexpr int kLogError = 20;
inline constexpr int kLogWarn = 30;
inline constexpr int kLogInfo = 40;
inline constexpr int kLogDebug = 50;
inline constexpr int kLogTrace = 60;
inline constexpr int kLogAll = 70;

// The five-character name of a level ("INFO " ...), empty for other values.
std::string_view LogLevelName(int level);

// "<program folder>/update.log": the folder of the logs, and the one the
// support bundle packs them from.
std::filesystem::path LogFolder(const std::filesystem::path& programFolder);

// "<LogFolder>/<name>_%m%d%Y.log" for the local date of `when`, making the
// folder; the program folder itself when a file is in the folder's way or it
// cannot be made.
std::filesystem::path LogFilePath(const std::filesystem::path& programFolder, const std::string& name,
                                  std::time_t when);

// The file WriteLog appends to; none (nothing is written) until it is set.
void SetLogFile(const std::filesystem::path& file);
std::filesystem::path LogFile();

// "LEVEL (local time) - text" on a line of its own. Each line is one append
// of the whole line, so lines of the dialog and the update thread never mix.
// A line that cannot be written is lost without a word.
void WriteLog(std::string_view text, int level);

// The line WriteLog writes, for a local time.
std::string FormatLogLine(std::string_view text, int level, std::time_t when);

}  // namespace plyxupdater
