/*
 * Extracts chosen members of a cabinet, read through plat::CabinetReader, into a folder and
 * reports each step to a callback. Extract filters each member through MemberChosen and the
 * callback. It refuses names that SafeMemberPath rejects, keeps existing files unless overwriting
 * is allowed, then writes the member and sets its times and mode. Failures are stored as an error
 * number, which ErrorText turns into text.
 */
#include "plyxupdater/transfer/CabDecompressor.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <optional>

#include "platform/cabinet/Cabinet.h"

namespace plyxupdater {
namespace {

namespace fs = std::filesystem;

// Attribute bits of a cabinet member; only these two are read below.
constexpr std::uint16_t kReadOnly = 0x01;
constexpr std::uint16_t kRunAfterExtraction = 0x100;

// Casts through unsigned char so a byte above 127 never reaches tolower as a negative value.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The member's stored date and time, taken as local time.
void SetTimes(const fs::path& file, const plat::CabinetMember& member) {
    if (member.month < 1 || member.day < 1) {
        return;  // no date stored
    }
    // The fields are local time, and tm_isdst of -1 lets mktime decide whether daylight saving
    // applies.
    std::tm local{};
    local.tm_year = member.year - 1900;
    local.tm_mon = member.month - 1;
    local.tm_mday = member.day;
    local.tm_hour = member.hour;
    local.tm_min = member.minute;
    local.tm_sec = member.second;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    if (when == static_cast<std::time_t>(-1)) {
        return;
    }
    // Access and modification time both get the stored time. AT_SYMLINK_NOFOLLOW sets a link's own
    // times rather than its target's.
    const timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace

std::string CCABDecompressor::ErrorText(int error) {
    // The numbers follow the Error enum where it has entries; any value outside 0 to 11 reads as
    // unknown.
    switch (error) {
    case 0: return "";
    case 1: return "Cabinet not found";
    case 2: return "Cabinet file does not have the correct format";
    case 3: return "Cabinet file has an unknown version number";
    case 4: return "Cabinet file is corrupt";
    case 5: return "Could not allocate enough memory";
    case 6: return "Unknown compression type in a cabinet folder";
    case 7: return "Failure decompressing data from a cabinet file";
    case 8: return "Failure writing to target file";
    case 9: return "Cabinets in a set do not have the same RESERVE sizes";
    case 10: return "Cabinet returned on fdintNEXT_CABINET is incorrect";
    case 11: return "FDI aborted";
    default: return "<unknown error>";
    }
}

// Matches greedily and backtracks to the last star, letting it take one more name character each
// time. For a*c against abcbc, the star first takes b, the match fails at the final b, and the
// star then grows until c meets the last c.
bool MatchWildcard(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        // A literal or ? is tried before *, so a * in the pattern matches a * in the name as a
        // plain character first.
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars may match nothing, so they are skipped once the name is used up.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool MemberChosen(const std::vector<std::string>& patterns, const std::string& member) {
    // pattern is a copy, so dropping its trailing dot leaves the caller's list unchanged.
    for (std::string pattern : patterns) {
        if (!pattern.empty() && pattern.back() == '.') {
            pattern.pop_back();
        }
        std::string_view name(member);
        const std::size_t backslash = member.rfind('\\');
        // For *.dll against member bin\a.dll only a.dll is compared, while a pattern containing a
        // backslash is compared with the whole name.
        if (pattern.find('\\') == std::string::npos && backslash != std::string::npos) {
            name.remove_prefix(backslash + 1);
        }
        if (MatchWildcard(pattern, name)) {
            return true;
        }
    }
    return false;
}

bool CCABDecompressor::Extract(const fs::path& cabinet, const std::vector<std::string>* patterns,
                               const fs::path& targetFolder, bool overwrite) {
    // The error is cleared first so that HasError reflects only this call.
    m_error = kNone;
    std::error_code missing;
    if (!fs::is_regular_file(cabinet, missing)) {
        return Fail(kCabinetNotFound);
    }
    std::optional<plat::CabinetReader> reader;
    try {
        reader.emplace(cabinet);
    } catch (const plat::CabinetError&) {
        return Fail(kNotACabinet);
    }
    // Without a set callback the defaults answer: every member is taken, existing files are kept,
    // and write errors abort.
    struct Defaults : CCABDecompressorCallback {} defaults;
    CCABDecompressorCallback& callback = m_callback ? *m_callback : defaults;
    const std::vector<plat::CabinetMember>& members = reader->Members();
    for (std::size_t index = 0; index < members.size(); ++index) {
        const plat::CabinetMember& member = members[index];
        if (patterns && !MemberChosen(*patterns, member.name)) {
            continue;
        }
        if (!callback.OnExtractFile(member.name, member.size)) {
            continue;
        }
        const std::optional<fs::path> relative = plat::SafeMemberPath(member.name);
        // When SafeMemberPath refuses the name, target falls back to its file name, but the checks
        // below use target only for a safe path.
        const fs::path target = targetFolder / relative.value_or(fs::path(member.name).filename());
        struct stat existing {};
        // lstat checks the entry itself, so a link at the target counts as existing. The overwrite
        // question is asked only for safe names; refused names go on to fail below.
        if (relative && ::lstat(target.c_str(), &existing) == 0 && !overwrite &&
            !callback.OnOverwriteFile(member.name)) {
            continue;  // the file stays
        }
        fs::path written;
        std::string failure;
        try {
            if (!relative) {
                // A refused name takes the same failure path as a member that cannot be written.
                throw plat::CabinetError("the member name leaves the target folder");
            }
            std::error_code error;
            fs::create_directories(targetFolder, error);
            written = reader->ExtractInto(index, targetFolder);
        } catch (const plat::CabinetError& e) {
            failure = e.what();
        }
        if (!failure.empty()) {
            const std::string text = "Failed to open file " + (relative ? target.string() : member.name);
            // Without a callback to skip it, the member ends the extraction.
            if (m_callback && m_callback->OnArchiveError(text, 2)) {
                continue;
            }
            // kAborted's text is FDI aborted, and the cabinet's remaining members are not
            // extracted.
            return Fail(kAborted);
        }
        // Progress counts the member's whole stored size once it has been written.
        callback.OnExtractProgress(member.size);
        SetTimes(written, member);
        // Of the member's attributes only read-only means anything here.
        ::chmod(written.c_str(), (member.attributes & kReadOnly) ? 0444 : 0644);
        callback.OnFileExtracted(member.name, (member.attributes & kRunAfterExtraction) != 0);
    }
    return true;
}

}  // namespace plyxupdater
