#pragma once

#include <mutex>
#include <string>
#include <string_view>

// The library's one log file. Every line is "hh:mm:ss.zzz text\r\n" in local time, appended by
// opening, writing and closing the file under the process-wide log lock. A line that cannot be
// written is dropped. Secrets never reach the file: registered secret texts and the values of
// known secret keys (session ids, tokens, cookies, passwords) are masked in every line.
namespace drvlog {

inline constexpr const char* kDefaultFileName = "DRVLOG.LOG";

// Appends one line whatever the sessions' log levels.
void WriteLogLine(std::string_view text);

// Changes the file name; an empty name selects the default at the next line.
void SetLogFileName(std::string name);
std::string LogFileName();

// A text that must never appear in the log (a password, a session id, a token, a cookie value).
// Secrets shorter than kMinimumSecretLength are masked only where a secret key names them.
inline constexpr std::size_t kMinimumSecretLength = 3;
void RememberSecret(std::string_view secret);

// What WriteLogLine writes for a text at the given local time; for tests.
std::string FormatLogLine(int hours, int minutes, int seconds, int milliseconds, std::string_view text);

// The text with every secret masked; for tests and for callers that show texts elsewhere.
std::string RedactSecrets(std::string_view text);

}  // namespace drvlog
