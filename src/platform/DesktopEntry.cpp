/*
 * Writes autostart desktop entries. Each argument of the command is first quoted for the Exec key,
 * and then the whole line is escaped as a string value. The two layers stack: the argument a$b
 * becomes "a\$b", and then "a\\$b" in the file. RunOnceAtNextLogin wraps the program's arguments
 * in a shell command that deletes the entry first.
 */
#include "platform/DesktopEntry.h"

#include "platform/AtomicFile.h"
#include "platform/SpecialFolders.h"

namespace plat {
namespace {

// The entry removes itself ("$0") before it becomes the program ("$@"): the
// shell takes both as arguments, never as text of its command.
constexpr const char* kRemoveThenRun = "rm -f -- \"$0\" && exec \"$@\"";

// A text as the value of a string key.
std::string StringValue(const std::string& text) {
    // Escapes only backslash, newline, tab and return; every other byte, non-ASCII included, is
    // copied as it is.
    std::string value;
    for (const char c : text) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\t':
                value += "\\t";
                break;
            case '\r':
                value += "\\r";
                break;
            default:
                value += c;
        }
    }
    return value;
}

}  // namespace

std::string DesktopExecLine(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& argument : argv) {
        if (!line.empty()) {
            line += ' ';
        }
        line += '"';
        for (const char c : argument) {
            // This escaping is for the quoted argument; the backslashes it adds are doubled again
            // by StringValue below.
            if (c == '"' || c == '`' || c == '$' || c == '\\') {
                line += '\\';
            }
            line += c == '%' ? std::string("%%") : std::string(1, c);
        }
        line += '"';
    }
    return StringValue(line);
}

std::filesystem::path RunOnceAtNextLogin(const std::string& id, const std::string& name,
                                         const std::vector<std::string>& argv) {
    const std::filesystem::path folder = GetSpecialFolder(SpecialFolder::Config) / "autostart";
    const std::filesystem::path entry = folder / (id + ".desktop");
    // After "-c script", the shell takes the entry path as $0 and the program's argv as "$@". That
    // is how the script can delete the entry and then exec the program.
    std::vector<std::string> command{"/bin/sh", "-c", kRemoveThenRun, entry.string()};
    command.insert(command.end(), argv.begin(), argv.end());
    // The folder is made before the write, since WriteFileAtomically puts its temporary file
    // beside the entry.
    EnsureFolder(folder, 0700);
    WriteFileAtomically(entry,
                        "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=" +
                            StringValue(name) +
                            "\n"
                            "Exec=" +
                            DesktopExecLine(command) +
                            "\n"
                            "Terminal=false\n",
                        0644);
    return entry;
}

}  // namespace plat
