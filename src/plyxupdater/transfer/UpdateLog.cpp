/*
 * Writes update log lines to one shared log file and names the dated log files. The current file
 * path is the only shared state, guarded by a mutex so the dialog and the update thread can set
 * and read it. WriteLog formats a line with FormatLogLine, then opens, appends and closes the file
 * once for each line.
 */
#include "plyxupdater/transfer/UpdateLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <mutex>

namespace plyxupdater {
namespace {

std::mutex g_fileMutex;
std::filesystem::path g_file;

// Uses localtime_r so threads do not share the C library's static time buffer. If strftime's
// output does not fit in 128 chars, the result is empty.
std::string LocalTime(const char* format, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    std::array<char, 128> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), format, &local);
    return std::string(text.data(), length);
}

}  // namespace

std::string_view LogLevelName(int level) {
    switch (level) {
        case kLogOff:
            return "OFF  ";
        case kLogFatal:
            return "FATAL";
        case kLogError:
            return "ERROR";
        case kLogWarn:
            return "WARN ";
        case kLogInfo:
            return "INFO ";
        case kLogDebug:
            return "DEBUG";
        case kLogTrace:
            return "TRACE";
        case kLogAll:
            return "ALL  ";
        default:
            return "";
    }
}

std::filesystem::path LogFolder(const std::filesystem::path& programFolder) {
    return programFolder / "update.log";
}

std::filesystem::path LogFilePath(const std::filesystem::path& programFolder, const std::string& name,
                                  std::time_t when) {
    std::filesystem::path folder = LogFolder(programFolder);
    std::error_code error;
    // Errors are ignored here; the is_directory check below decides whether the log folder is
    // usable.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) {
        folder = programFolder;
    }
    // The file name is the name, an underscore, the two-digit month and day, then the four-digit
    // year: "update" gives "update_MMDDYYYY.log".
    return folder / (name + LocalTime("_%m%d%Y.log", when));
}

void SetLogFile(const std::filesystem::path& file) {
    const std::lock_guard lock(g_fileMutex);
    g_file = file;
}

std::filesystem::path LogFile() {
    const std::lock_guard lock(g_fileMutex);
    return g_file;
}

std::string FormatLogLine(std::string_view text, int level, std::time_t when) {
    std::string line(LogLevelName(level));
    // The C library's "%c" of the system the log format comes from.
    line += " (" + LocalTime("%m/%d/%y %H:%M:%S", when) + ") - ";
    line += text;
    line += '\n';
    return line;
}

void WriteLog(std::string_view text, int level) {
    // Levels above ALL and empty texts are dropped. A level with no name gives a line that starts
    // with an empty level field.
    if (level > kLogAll || text.empty()) {
        return;
    }
    const std::filesystem::path file = LogFile();
    if (file.empty()) {
        return;
    }
    const std::string line = FormatLogLine(text, level, std::time(nullptr));
    // The file is opened again for each line, so no descriptor is shared between threads.
    // O_NOFOLLOW refuses a symbolic link as the log file itself.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return;
    }
    // O_APPEND makes the one write land whole at the end, whoever else writes.
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

}  // namespace plyxupdater
