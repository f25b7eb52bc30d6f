/*
 * Runs the commands of the `.desktop` entries in the user's config `autostart` folder the way a
 * login would. `RunAutostart` lists the folder and takes each entry's Exec value through
 * `DesktopExecOf`. It splits that value into arguments with `ReadDesktopExec` and hands them to
 * `plat::RunAndWait` one entry after another, with a one-minute bound each.
 */
#include "testing/Autostart.h"

#include <chrono>
#include <fstream>

#include "platform/Process.h"
#include "platform/SpecialFolders.h"

namespace testing_support {

std::vector<std::string> ReadDesktopExec(const std::string& value) {
    std::string line;
    // The first pass turns the string escapes `\n`, `\t`, `\r` and `\s` into their characters and
    // drops the backslash before any other character; a lone backslash at the very end stays as it
    // is.
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            line += value[i];
            continue;
        }
        const char next = value[++i];
        line += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
    }
    std::vector<std::string> argv;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string argument;
        // A quoted argument runs to the next unescaped quote or to the end of the line. A
        // backslash inside keeps the character after it, so `\"` does not close it, and the `++i`
        // below steps past the closing quote.
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                }
                argument += line[i];
            }
            ++i;
        } else {
            for (; i < line.size() && line[i] != ' '; ++i) {
                argument += line[i];
            }
        }
        std::string unescaped;
        for (std::size_t c = 0; c < argument.size(); ++c) {
            unescaped += argument[c];
            // Only a doubled percent sign collapses: `"%%f"` becomes `"%f"`, while a lone `"%"` or
            // a field code such as `"%u"` is kept as written.
            if (argument[c] == '%' && c + 1 < argument.size() && argument[c + 1] == '%') {
                ++c;
            }
        }
        argv.push_back(std::move(unescaped));
    }
    return argv;
}

std::string DesktopExecOf(const std::filesystem::path& entry) {
    std::ifstream in(entry);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Exec=", 0) == 0) {
            return line.substr(5);
        }
    }
    // A file without an Exec line, or one that cannot be opened, gives an empty string.
    return {};
}

int RunAutostart() {
    const std::filesystem::path folder = plat::GetSpecialFolder(plat::SpecialFolder::Config) / "autostart";
    std::vector<std::filesystem::path> entries;
    std::error_code none;
    // With the `error_code` overload, a missing folder yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, none)) {
        if (entry.path().extension() == ".desktop") {
            entries.push_back(entry.path());
        }
    }
    for (const std::filesystem::path& entry : entries) {
        plat::RunAndWait(ReadDesktopExec(DesktopExecOf(entry)), std::chrono::minutes(1));
    }
    // Counts every `.desktop` file found, including those whose Exec value was empty.
    return static_cast<int>(entries.size());
}

}  // namespace testing_support
