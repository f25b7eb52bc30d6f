/*
 * Implements extraction over the platform's cabinet reader. Each member whose base name matches
 * fileName is offered to the callback, extracted to a temporary file beside the target, renamed
 * over it, and reported as progress. A reader error (plat::CabinetError) or a failed rename calls
 * OnArchiveError and makes the call return false.
 */
#include "plyxupdater/CabinetSource.h"

#include <unistd.h>

#include <system_error>

#include "platform/cabinet/Cabinet.h"

namespace plyx {

namespace fs = std::filesystem;

bool PlatformCabinetSource::ExtractMember(const fs::path& cabinet, const std::string& fileName,
                                          const fs::path& target, CabinetCallback& callback,
                                          std::string& errorText) {
    try {
        plat::CabinetReader reader(cabinet);
        const auto& members = reader.Members();
        for (std::size_t i = 0; i < members.size(); ++i) {
            const std::string& name = members[i].name;
            const auto slash = name.find_last_of('\\');
            const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
            // A member that OnExtractFile declines is skipped. When several members match, each is
            // renamed over the same target in turn, so the last one extracted stays.
            if (base != fileName || !callback.OnExtractFile(name, members[i].size)) {
                continue;
            }
            // For target /a/b.dll in process 42, the temporary file is /a/.extract-42-b.dll. Any
            // leftover file with that name is removed first.
            const fs::path temp = target.parent_path() / (".extract-" + std::to_string(::getpid()) + "-" +
                                                          target.filename().string());
            std::error_code ignored;
            fs::remove(temp, ignored);
            reader.ExtractTo(i, temp);
            std::error_code error;
            fs::rename(temp, target, error);
            if (error) {
                fs::remove(temp, ignored);
                errorText = "Cannot write " + target.string() + ": " + error.message();
                callback.OnArchiveError(errorText);
                return false;
            }
            callback.OnExtractProgress(members[i].size);
        }
        // Also true when no member matched, so the return value alone cannot tell whether anything
        // was written.
        return true;
    } catch (const plat::CabinetError& error) {
        errorText = error.what();
        callback.OnArchiveError(errorText);
        return false;
    }
}

}  // namespace plyx
