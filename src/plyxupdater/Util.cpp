#include "plyxupdater/Util.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/SpecialFolders.h"

namespace plyx {

namespace fs = std::filesystem;

SystemFolders SystemFolders::Defaults() {
    // Desktop and menu come from the platform's special folders; the other two are fixed paths.
    return {plat::GetSpecialFolder(plat::SpecialFolder::Desktop),
            plat::GetSpecialFolder(plat::SpecialFolder::Programs), "/usr/lib", "/opt"};
}

int CUtil::moveFileAfterReboot(PendingMoves& pending, const fs::path& existing, const fs::path& newFile,
                               const UpdateLogSink& log) {
    if (log) {
        // An empty new file means deletion, and the log line says which of the two cases it is.
        log(kLogInfo, newFile.empty() ? "File " + existing.string() + " will be deleted after reboot\n"
                                      : "File " + newFile.string() + " will be replaced after reboot\n");
    }
    return pending.Add(existing, newFile);
}

bool CUtil::readVersionRecord(const fs::path& file, VersionRecord& record) {
    // The record is reset first, so a missing file leaves every field at its default.
    record = {};
    std::ifstream in(fs::path(file.string() + ".version"));
    if (!in) {
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // A trailing carriage return is dropped so that lines ending in CRLF still match the
        // names.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Only the first '=' splits the line, so a value may itself contain '='. Lines without one
        // are skipped.
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (name == "FileVersion") {
            record.fileVersion = value;
        } else if (name == "PreRelease") {
            record.preRelease = value == "1";
        } else if (name == "Translation") {
            std::istringstream pairs(value);
            std::string pair;
            while (pairs >> pair) {
                // Each pair must be exactly eight hex digits, so "040904b0" gives 0x040904B0. A
                // shorter token or one with non-hex characters is skipped.
                if (pair.size() == 8 &&
                    pair.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
                    record.translations.push_back(static_cast<std::uint32_t>(std::stoul(pair, nullptr, 16)));
                }
            }
        }
    }
    return true;
}

std::string CUtil::getFileVersionText(const fs::path& file) {
    VersionRecord record;
    if (!readVersionRecord(file, record) || record.translations.empty() || record.fileVersion.empty()) {
        return "??????";
    }
    return record.fileVersion;
}

std::string CUtil::languageName(std::uint16_t language) {
    // Primary language identifiers (the low ten bits) of the translation tables.
    static constexpr std::pair<std::uint16_t, const char*> kNames[] = {
        {0x00, "Language Neutral"}, {0x01, "Arabic"},     {0x02, "Bulgarian"},
        {0x03, "Catalan"},          {0x04, "Chinese"},    {0x05, "Czech"},
        {0x06, "Danish"},           {0x07, "German"},     {0x08, "Greek"},
        {0x09, "English"},          {0x0A, "Spanish"},    {0x0B, "Finnish"},
        {0x0C, "French"},           {0x0D, "Hebrew"},     {0x0E, "Hungarian"},
        {0x0F, "Icelandic"},        {0x10, "Italian"},    {0x11, "Japanese"},
        {0x12, "Korean"},           {0x13, "Dutch"},      {0x14, "Norwegian"},
        {0x15, "Polish"},           {0x16, "Portuguese"}, {0x18, "Romanian"},
        {0x19, "Russian"},          {0x1A, "Croatian"},   {0x1B, "Slovak"},
        {0x1D, "Swedish"},          {0x1E, "Thai"},       {0x1F, "Turkish"},
        {0x21, "Indonesian"},       {0x22, "Ukrainian"},  {0x24, "Slovenian"},
        {0x25, "Estonian"},         {0x26, "Latvian"},    {0x27, "Lithuanian"},
        {0x2A, "Vietnamese"},
    };
    for (const auto& [primary, name] : kNames) {
        // 0x0409 & 0x3FF is 0x009, which gives English; 0x0407 gives German.
        if (primary == (language & 0x3FF)) {
            return name;
        }
    }
    char text[16];
    // An unlisted id is printed in its full 16 bits, not masked: 0x0417 masks to 0x17, which is
    // not in the table, and prints as "0x0417".
    std::snprintf(text, sizeof text, "0x%04X", language);
    return text;
}

bool CUtil::parseVersion(std::string_view text, int fields[5]) {
    for (int i = 0; i < 5; ++i) {
        fields[i] = 0;
    }
    const std::string copy(text);
    // %02d reads at most two digits, so "1.4.081109" gives 1, 4, 8, 11, 9 and a count of 5. "1.4"
    // alone gives a count of 2 and leaves the other three fields at 0.
    const int read = std::sscanf(copy.c_str(), "%d.%d.%02d%02d%02d", &fields[0], &fields[1], &fields[2],
                                 &fields[3], &fields[4]);
    // This applies even after a partial read, so callers see the adjusted field whatever the count
    // was.
    if (fields[2] == 13) {
        fields[2] = 1;
    }
    return read == 5;
}

int CUtil::compareVersions(std::string_view a, std::string_view b) {
    int va[5];
    int vb[5];
    if (!parseVersion(a, va)) {
        return -1;
    }
    if (!parseVersion(b, vb)) {
        return 1;
    }
    // Fields are compared in the order first, second, fifth, third, fourth. "1.4.081109" against
    // "1.4.091001" gives 1,4,8,11,9 and 1,4,9,10,1, and the fifth field, 9 against 1, makes a the
    // higher.
    for (const int field : {0, 1, 4, 2, 3}) {
        if (va[field] != vb[field]) {
            return va[field] < vb[field] ? -1 : 1;
        }
    }
    return 0;
}

bool CUtil::createTempFolder(const fs::path& parent, fs::path& folder) {
    std::string pattern = (parent / ".UpdateXXXXXX").string();
    // mkdtemp replaces the six X's in place and creates the folder with owner-only permissions. On
    // failure no folder is made.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    folder = pattern;
    return true;
}

void CUtil::deleteFolder(const fs::path& folder) {
    std::error_code error;
    // symlink_status looks at the entry itself, so a link to a folder is seen as a link, not as a
    // folder.
    const auto status = fs::symlink_status(folder, error);
    if (error || !fs::is_directory(status)) {
        if (fs::is_symlink(status)) {
            fs::remove(folder, error);  // the link goes, never what it points at
        }
        return;
    }
    // Errors on single entries are ignored and the walk goes on. An error while advancing the
    // iterator ends the walk and leaves the remaining entries in place.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        // A link to a folder reports as a link here, so fs::remove takes the link and the walk
        // never descends into it.
        if (fs::is_directory(it->symlink_status(entryError))) {
            deleteFolder(it->path());
        } else {
            fs::remove(it->path(), entryError);
        }
    }
    // This removal fails quietly when something inside could not be deleted, because the folder is
    // then not empty.
    fs::remove(folder, error);
}

bool CUtil::createDirectories(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    // create_directories gives false when the folder already exists, so success is judged by
    // whether a directory is there afterwards.
    return fs::is_directory(folder, error);
}

void CUtil::appendSlash(std::string& path, char separator) {
    if (!path.empty() && path.back() != separator) {
        path += separator;
    }
}

int CUtil::splitInstallPath(std::string_view path, std::string& name, std::string& rest) {
    name.clear();
    rest.clear();
    // Only a backslash ends the name: "$APP\bin\x.so" gives name "APP" and rest "\bin\x.so",
    // keeping the separator at the front of rest.
    if (!path.empty() && path[0] == '$') {
        const auto slash = path.find('\\');
        if (slash == std::string_view::npos) {
            name = std::string(path.substr(1));
        } else {
            name = std::string(path.substr(1, slash - 1));
            rest = std::string(path.substr(slash));
        }
        return 1;
    }
    if (!path.empty() && path[0] == '%') {
        // A '%' path fills neither output.
        return 2;
    }
    rest = std::string(path);
    return 0;
}

int CUtil::isSamePath(const fs::path& a, const fs::path& b) {
    struct stat sa {};
    struct stat sb {};
    // stat follows links, so a link and its target count as the same file.
    const bool hasA = ::stat(a.c_str(), &sa) == 0;
    const bool hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA && hasB) {
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino ? 0 : 1;
    }
    if (hasA != hasB) {
        return 1;
    }
    // When neither path exists they are compared as absolute, lexically normalized text, so
    // "a/./b" and "a/b" match. Errors from absolute are ignored.
    std::error_code error;
    const fs::path absA = fs::absolute(a, error).lexically_normal();
    const fs::path absB = fs::absolute(b, error).lexically_normal();
    return absA == absB ? 0 : 1;
}

std::string CUtil::getModuleFolder() {
    std::error_code error;
    // The running executable is resolved through /proc; the result is empty when the link cannot
    // be read.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    std::string folder = self.parent_path().string();
    appendSlash(folder, '/');
    return folder;
}

std::string CUtil::getStationKind(std::string_view updateKeyPath) {
    // The match is exact, case included, and any other key path gives an empty text.
    if (updateKeyPath == "HKLM Software\\Stelmar\\ZNRD2\\Update") {
        return "NRD";
    }
    if (updateKeyPath == "HKLM Software\\Stelmar\\ZMRQ2\\Update") {
        return "MRQ";
    }
    return {};
}

fs::path CUtil::toNativePath(std::string_view text) {
    std::string native(text);
    for (char& c : native) {
        // Every backslash is taken as a separator.
        if (c == '\\') {
            c = '/';
        }
    }
    return fs::path(native);
}

bool CUtil::isInsideFolder(std::string_view path, std::string_view folder) {
    const fs::path p = toNativePath(path);
    const fs::path f = toNativePath(folder);
    if (!p.is_absolute() || !f.is_absolute()) {
        return false;
    }
    const auto hasDots = [](const fs::path& x) {
        for (const auto& part : x) {
            if (part == ".." || part == ".") {
                return true;
            }
        }
        return false;
    };
    // Dot components are rejected before normalizing, so normalizing can never move a path out of
    // the folder.
    if (hasDots(p) || hasDots(f)) {
        return false;
    }
    const fs::path np = p.lexically_normal();
    const fs::path nf = f.lexically_normal();
    auto ip = np.begin();
    for (auto it = nf.begin(); it != nf.end(); ++it) {
        if (it->empty()) {
            continue;  // the trailing separator of a folder
        }
        // Empty components that come from a trailing separator on the path are skipped in the same
        // way.
        while (ip != np.end() && ip->empty()) {
            ++ip;
        }
        // Whole components are compared exactly, so "/opt/application" is not inside "/opt/app".
        if (ip == np.end() || *ip != *it) {
            return false;
        }
        ++ip;
    }
    // At least one non-empty component must follow the folder: "/opt/app/" in "/opt/app" is false,
    // while "/opt/app/x" is true.
    for (; ip != np.end(); ++ip) {
        if (!ip->empty()) {
            return true;
        }
    }
    return false;
}

bool CUtil::isPlainName(std::string_view name) {
    // A name containing a NUL byte is refused as well, since it would be cut short at that byte
    // when handed to the system.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace plyx
