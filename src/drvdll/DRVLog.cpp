/*
 * Writes the library's log lines with secrets masked. A LogState built on first use holds the file
 * name and the registered secret texts under one recursive mutex. Each line goes through three
 * masks in order: registered secrets by exact text, then values after secret keys, then text
 * inside secret XML elements. WriteLogLine masks and appends while holding the lock, so neither
 * the secrets nor the file name can change partway through a line. RedactSecrets copies the
 * secrets and then masks without the lock.
 */
#include "DRVLog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <set>
#include <vector>

namespace drvlog {
namespace {

struct LogState {
    std::recursive_mutex lock;
    std::string fileName = kDefaultFileName;
    std::set<std::string, std::greater<>> secrets;  // longest first, so a secret inside another stays masked
};

// A function-local static is built on the first call, whatever the order of static initialization.
LogState& State() {
    static LogState state;
    return state;
}

constexpr std::string_view kMask = "***";

// Keys whose value is a secret wherever it appears as key=value (query texts, bodies, cookies).
constexpr std::array<std::string_view, 8> kSecretKeys = {"jsessionid", "password",    "token",  "w",
                                                         "acl",        "drvktrading", "cookie", "session-id"};
// Elements whose text is a secret in XML replies.
constexpr std::array<std::string_view, 4> kSecretElements = {"session-id", "token", "password", "cookie"};

bool IsKeyCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

bool IsValueEnd(char c) {
    return c == '&' || c == ';' || c == '?' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '|' ||
           c == ',' || c == '"' || c == '\'' || c == '<' || c == '~';
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) {
    for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
        if (EqualNoCase(text.substr(i, what.size()), what))
            return i;
    }
    return std::string_view::npos;
}

// key=value and key: value (header lines) with a secret key: the value becomes the mask.
std::string MaskKeyValues(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // The key is the run of letters, digits, '-' and '_' just before the separator. So
        // "mytoken=x" has the key "mytoken" and is left alone, while "a=1&token=abc&b=2" becomes
        // "a=1&token=***&b=2".
        if ((c == '=' || c == ':') && i > 0) {
            std::size_t keyStart = i;
            while (keyStart > 0 && IsKeyCharacter(text[keyStart - 1]))
                --keyStart;
            const std::string_view key = text.substr(keyStart, i - keyStart);
            const bool secret = std::any_of(kSecretKeys.begin(), kSecretKeys.end(),
                                            [&](std::string_view k) { return EqualNoCase(key, k); });
            // "W:" or "token:" inside a time or address is not a key; only '=' for the short key.
            if (secret && !(c == ':' && key.size() < 3)) {
                out += c;
                std::size_t j = i + 1;
                // In a header line the spaces after ':' are kept, so "Cookie: abc" becomes
                // "Cookie: ***".
                if (c == ':')
                    while (j < text.size() && text[j] == ' ')
                        out += text[j++];
                const std::size_t valueStart = j;
                while (j < text.size() && !IsValueEnd(text[j]))
                    ++j;
                // An empty value gets no mask, so "password=&x" is left unchanged.
                if (j > valueStart)
                    out += kMask;
                i = j;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// Matches only a bare opening tag, in any case. The text up to the next '<', or to the end,
// becomes the mask even when it is empty, so "<token></token>" becomes "<token>***</token>".
std::string MaskElements(std::string text) {
    for (std::string_view name : kSecretElements) {
        const std::string open = "<" + std::string(name) + ">";
        std::size_t at = 0;
        while ((at = FindNoCase(text, open, at)) != std::string::npos) {
            const std::size_t valueStart = at + open.size();
            std::size_t valueEnd = text.find('<', valueStart);
            if (valueEnd == std::string::npos)
                valueEnd = text.size();
            text.replace(valueStart, valueEnd - valueStart, kMask);
            // The search resumes after the mask so the inserted text is not matched again.
            at = valueStart + kMask.size();
        }
    }
    return text;
}

std::string MaskSecrets(std::string text, const std::set<std::string, std::greater<>>& secrets) {
    // Longer secrets first (the set is ordered by text; sort a copy by length).
    std::vector<const std::string*> ordered;
    for (const auto& s : secrets)
        ordered.push_back(&s);
    std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->size() > b->size(); });
    for (const std::string* secret : ordered) {
        std::size_t at = 0;
        // A plain case-sensitive search; every occurrence is replaced and the search continues
        // after the mask.
        while ((at = text.find(*secret, at)) != std::string::npos) {
            text.replace(at, secret->size(), kMask);
            at += kMask.size();
        }
    }
    return text;
}

}  // namespace

// Each part is cut to its field width, so 9, 5, 7, 42 and "x" give "09:05:07.042 x\r\n".
std::string FormatLogLine(int hours, int minutes, int seconds, int milliseconds, std::string_view text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d ", hours % 100, minutes % 100, seconds % 100,
                  milliseconds % 1000);
    std::string line = stamp;
    line += text;
    line += "\r\n";
    return line;
}

std::string RedactSecrets(std::string_view text) {
    // The secrets are copied under the lock so the masking can run without holding it.
    std::set<std::string, std::greater<>> secrets;
    {
        std::lock_guard guard(State().lock);
        secrets = State().secrets;
    }
    return MaskElements(MaskKeyValues(MaskSecrets(std::string(text), secrets)));
}

void RememberSecret(std::string_view secret) {
    // Shorter texts are ignored; a secret registered twice is kept only once by the set.
    if (secret.size() < kMinimumSecretLength)
        return;
    std::lock_guard guard(State().lock);
    State().secrets.emplace(secret);
}

void SetLogFileName(std::string name) {
    std::lock_guard guard(State().lock);
    State().fileName = std::move(name);
}

std::string LogFileName() {
    std::lock_guard guard(State().lock);
    return State().fileName.empty() ? std::string(kDefaultFileName) : State().fileName;
}

void WriteLogLine(std::string_view text) {
    try {
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        // The milliseconds within the current second, taken from the same instant as the seconds.
        const auto millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        std::tm local{};
        localtime_r(&seconds, &local);
        LogState& state = State();
        std::lock_guard guard(state.lock);
        const std::string line =
            FormatLogLine(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis),
                          MaskElements(MaskKeyValues(MaskSecrets(std::string(text), state.secrets))));
        const std::string name = state.fileName.empty() ? std::string(kDefaultFileName) : state.fileName;
        // The file is opened for appending and closed again for each line; if it cannot be opened,
        // the line is dropped.
        if (std::FILE* file = std::fopen(name.c_str(), "ab")) {
            std::fwrite(line.data(), 1, line.size(), file);
            std::fclose(file);
        }
    } catch (...) {
        // The line is lost; logging never fails its caller.
    }
}

}  // namespace drvlog
