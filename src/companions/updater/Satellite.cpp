#include "companions/updater/Satellite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>

#include "platform/Registry.h"
#include "platform/StrFormat.h"

namespace updater {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr const char* kRunOnceValue = "FX Relaypatcher";

fs::path BackupOf(const fs::path& target) {
    return fs::path(target.string() + ".bak");
}

// Copies source beside target and renames it over the target, so the target
// is either the old file or the whole new one. The copy is executable when
// the file it replaces was, or when there was none.
bool CopyOver(const fs::path& source, const fs::path& target, mode_t mode) {
    const fs::path temp = target.string() + ".new";
    std::error_code error;
    fs::remove(temp, error);
    {
        std::ifstream in(source, std::ios::binary);
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!in || !out) {
            return false;
        }
        out << in.rdbuf();
        out.flush();
        if (!out) {
            fs::remove(temp, error);
            return false;
        }
    }
    if (::chmod(temp.c_str(), mode) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        fs::remove(temp, error);
        return false;
    }
    return true;
}

struct Backups {
    std::vector<fs::path> targets;  // the targets whose backup exists, in order
    std::vector<mode_t> modes;

    // Renames each existing target to its ".bak" name; false at the first
    // that cannot be renamed (those before stay renamed and remembered).
    bool Make(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            struct stat info {};
            if (::lstat(path.c_str(), &info) != 0) {
                continue;  // not there: nothing to keep
            }
            const fs::path backup = BackupOf(path);
            std::error_code error;
            fs::remove(backup, error);  // an older backup, read-only or not
            if (::rename(path.c_str(), backup.c_str()) != 0) {
                return false;
            }
            targets.emplace_back(path);
            modes.push_back(info.st_mode & 07777);
        }
        return true;
    }

    std::optional<mode_t> ModeOf(const fs::path& target) const {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (targets[i] == target) {
                return modes[i];
            }
        }
        return std::nullopt;
    }

    bool Restore() const {
        for (const fs::path& target : targets) {
            std::error_code error;
            fs::remove(target, error);
            if (::rename(BackupOf(target).c_str(), target.c_str()) != 0) {
                return false;
            }
        }
        return true;
    }

    void Delete() const {
        for (const fs::path& target : targets) {
            std::error_code error;
            fs::remove(BackupOf(target), error);
        }
    }
};

bool CopySourcesToTargets(const plyxupdater::HandoverBlock& block, const Backups& backups) {
    for (std::size_t i = 0; i < block.sources.size(); ++i) {
        const mode_t mode = backups.ModeOf(block.targets[i]).value_or(0755);
        if (!CopyOver(block.sources[i], block.targets[i], mode)) {
            return false;
        }
    }
    return true;
}

// The root and the key below it of a root-prefixed registry path.
std::pair<plat::RegistryRoot, std::string> SplitKeyPath(const std::string& path) {
    static const std::pair<const char*, plat::RegistryRoot> kRoots[] = {
        {"HKLM", plat::RegistryRoot::LocalMachine},
        {"HKCR", plat::RegistryRoot::ClassesRoot},
        {"HKCU", plat::RegistryRoot::CurrentUser},
        {"HKUS", plat::RegistryRoot::Users},
    };
    for (const auto& [prefix, root] : kRoots) {
        if (path.compare(0, 4, prefix) == 0) {
            return {root, path.size() > 5 ? path.substr(5) : std::string()};
        }
    }
    return {plat::RegistryRoot::LocalMachine, path};
}

}  // namespace

std::string MessageText(SatelliteMessage id) {
    switch (id) {
        case SatelliteMessage::Caption:
            return "FX Relaypatcher";
        case SatelliteMessage::RecoveryFailed:
            return "Fatal error occurred while updating files. Recovering is unable.\n"
                   "You should reinstall updater component.";
        case SatelliteMessage::RebootQuestion:
            return "You should reboot your computer to continue update.\nWould you like to do it just now?";
        case SatelliteMessage::RestartFailed:
            return "Failed to restart updater application.";
        case SatelliteMessage::SystemFilesFailed:
            return "Updater has failed to update some system files.\n"
                   "Please login as administrator and start update again.";
    }
    return {};
}

std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        if (i >= line.size()) {
            return arguments;
        }
        std::string argument;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            if (line[i] == '\\') {
                std::size_t slashes = 0;
                while (i < line.size() && line[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                if (i < line.size() && line[i] == '"') {
                    argument.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(slashes, '\\');
                }
            } else if (line[i] == '"') {
                quoted = !quoted;
                ++i;
            } else {
                argument += line[i++];
            }
        }
        arguments.push_back(std::move(argument));
    }
}

std::vector<std::string> CheckHandover(const plyxupdater::HandoverBlock& block, const fs::path& ownFolder,
                                       std::string& error) {
    std::error_code ignored;
    const fs::path folder = fs::weakly_canonical(ownFolder, ignored);
    for (const std::string& target : block.targets) {
        const fs::path path(target);
        if (!path.is_absolute() || path.filename().empty() || path.filename() == "." ||
            path.filename() == ".." || fs::weakly_canonical(path.parent_path(), ignored) != folder) {
            error = "the target " + target + " is not a file of the updater's folder";
            return {};
        }
        struct stat info {};
        if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            error = "the target " + target + " is not an ordinary file";
            return {};
        }
    }
    for (const std::string& source : block.sources) {
        struct stat info {};
        if (!fs::path(source).is_absolute() || ::lstat(source.c_str(), &info) != 0 ||
            !S_ISREG(info.st_mode)) {
            error = "the source " + source + " is not an ordinary file";
            return {};
        }
    }
    std::vector<std::string> restart = SplitCommandLine(block.restartCommandLine);
    if (restart.empty() ||
        std::find(block.targets.begin(), block.targets.end(), restart.front()) == block.targets.end()) {
        error = "the restart command line does not start the updater";
        return {};
    }
    return restart;
}

void MarkFilesStatus(const std::vector<std::string>& targets, const std::string& filesKey,
                     const plat::Registry& registry, bool lazy) {
    const auto [root, key] = SplitKeyPath(filesKey);
    try {
        if (!registry.KeyExists(root, key)) {
            return;
        }
        const std::vector<std::string> entries = registry.EnumSubKeys(root, key);
        for (const std::string& target : targets) {
            for (const std::string& entry : entries) {
                const std::string entryKey = key + "\\" + entry;
                const std::optional<plat::RegistryValue> localPath =
                    registry.QueryValue(root, entryKey, "LocalPath");
                if (localPath && localPath->type == plat::RegistryType::String &&
                    plat::EqualsIgnoringCase(localPath->data, target)) {
                    registry.SetDword(root, entryKey, "Status", lazy ? 4 : 3);
                    break;
                }
            }
        }
    } catch (const plat::RegistryError&) {
        // The marks are lost; the restarted updater checks the files again.
    }
}

int ReplaceFiles(const plyxupdater::HandoverBlock& block, const std::vector<std::string>& restart,
                 const plat::Registry& registry, SatelliteSystem& system) {
    Backups backups;
    if (backups.Make(block.targets)) {
        if (CopySourcesToTargets(block, backups)) {
            MarkFilesStatus(block.targets, block.filesKey, registry, false);
            backups.Delete();
            if (!system.Start(restart)) {
                system.Show(SatelliteMessage::RestartFailed);
            }
            return kReplaced;
        }
        if (!backups.Restore()) {
            system.Show(SatelliteMessage::RecoveryFailed);
            return kFailed;
        }
        if (block.isContinuation) {
            system.Show(SatelliteMessage::SystemFilesFailed);
            return kFailed;
        }
    } else {
        backups.Restore();
    }
    for (std::size_t i = 0; i < block.sources.size(); ++i) {
        system.ScheduleReplacement(block.sources[i], block.targets[i]);
    }
    MarkFilesStatus(block.targets, block.filesKey, registry, true);
    try {
        registry.SetString(plat::RegistryRoot::CurrentUser, kRunOnceKey, kRunOnceValue,
                           block.restartCommandLine);
    } catch (const plat::RegistryError&) {
        // As when the key cannot be opened: no restart at the next logon.
    }
    if (system.Show(SatelliteMessage::RebootQuestion)) {
        system.Reboot();
    }
    return kScheduled;
}

}  // namespace updater
