/*
 * Writes a diagnostic dump of an update run and adds advice text to error messages. AddErrorAdvice
 * finds the message number in a fixed table of groups and appends that group's advice message to
 * the shared error text. WriteErrorDump opens the dump file for appending under the process lock
 * and passes the stream to WriteDump. WriteDump prints the updater state and each component and
 * file still needing an update. It also prints the update key's values and component subkeys as
 * read back from the registry, and checks their temp folders and paths on disk.
 * CloseRunningStations asks running stations to close, either one at a time or by one broadcast
 * with a bounded wait.
 */
#include <algorithm>
#include <ctime>

#include "plyxupdater/DescriptorModel.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdateProcess.h"
#include "plyxupdater/UpdaterMessages.h"

namespace plyx {

namespace fs = std::filesystem;

namespace {

// Ties a set of error message numbers to one advice message number. A number listed in more than
// one group gets only the first group's advice, because the search stops at the first match.
struct AdviceGroup {
    std::vector<int> errors;
    int advice;
};

// Built once, on first call, as a function-local static and returned by reference. The groups are
// searched in the order written here.
const std::vector<AdviceGroup>& AdviceGroups() {
    static const std::vector<AdviceGroup> groups = {
        {{57349, 57351, 57355, 57366, 57369, 57370, 57371, 57380, 57384, 57391, 57393, 57405, 57406, 57410,
          57421, 57427},
         57444},
        {{57353, 57354, 57428}, 57445},
        {{57357, 57358, 57376, 57377, 57392, 57395, 57396, 57397, 57398, 57411, 57413, 57418, 57426, 57429,
          57430, 57431, 57433, 57434},
         57446},
        {{57387, 57388, 57389, 57416, 57417, 57422, 57443}, 57447},
        {{57385}, 57448},
    };
    return groups;
}

// Writes the text and then a newline. Results of fputs and fputc are not checked, so a failing
// stream just yields a short dump.
void Line(std::FILE* out, const std::string& text) {
    std::fputs(text.c_str(), out);
    std::fputc('\n', out);
}

// Formats one integer value into a 64-byte buffer. snprintf truncates longer output instead of
// writing past the buffer.
std::string Number(const char* format, long long value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// Does nothing unless advice is enabled. For message 57385 the search reaches the last group and
// appends its advice after a blank line, so "text" becomes "text", a blank line, then the advice.
// Only the first group that holds the number is used, and an empty advice string appends nothing.
void CUpdateProcess::AddErrorAdvice(int messageNumber) {
    if (!m_withAdvice) {
        return;
    }
    for (const AdviceGroup& group : AdviceGroups()) {
        if (std::find(group.errors.begin(), group.errors.end(), messageNumber) != group.errors.end()) {
            const std::string advice = UpdaterMessage(static_cast<std::uint16_t>(group.advice));
            if (!advice.empty()) {
                // m_errorText is shared state guarded by m_lock; the lock covers only the append.
                updater::CSingleLock lock(&m_lock, true);
                m_errorText += "\n\n" + advice;
            }
            return;
        }
    }
}

// An empty argument falls back to the configured dump path, and if both are empty nothing is
// written. The lock is taken before the file is opened, so the fields WriteDump reads stay
// consistent and concurrent dumps do not interleave. A failure to open the file is ignored
// silently.
void CUpdateProcess::WriteErrorDump(const fs::path& file) {
    const fs::path path = file.empty() ? m_settings.errorDump : file;
    if (path.empty()) {
        return;
    }
    updater::CSingleLock lock(&m_lock, true);
    // Mode "a" appends, so repeated dumps collect in one file, each framed by its begin and end
    // markers.
    std::FILE* out = std::fopen(path.c_str(), "a");
    if (!out) {
        return;
    }
    WriteDump(out);
    std::fclose(out);
}

// Expects an open stream; when reached through WriteErrorDump, m_lock is held. Writes three
// sections: the state fields, the components of m_components still needing an update with their
// files that need one, and what the registry holds under m_updateKeyPath.
void CUpdateProcess::WriteDump(std::FILE* out) {
    const std::time_t now = std::time(nullptr);
    char created[128] = "";
    // "%c" gives the locale's date and time. created starts empty, so a strftime that produces
    // nothing leaves an empty timestamp.
    std::strftime(created, sizeof created, "%c", std::localtime(&now));
    const std::string rule = "###########################################";
    Line(out, rule);
    Line(out, "# Begin of updater dump");
    Line(out, std::string("# Created at ") + created);
    Line(out, rule);
    Line(out, "");
    Line(out, "Updater state:");
    Line(out, "================");
    Line(out, "");
    Line(out, "Updater version: " + CUtil::getFileVersionText(m_settings.program));
    Line(out, "Last error " + m_errorCode + ": " + m_errorText);
    Line(out, "System name: " + m_systemName);
    Line(out, "System key: " + m_systemKey);
    Line(out, "Current step: " + std::to_string(m_shownStep));
    Line(out, "Current state description: " + m_statusText);
    Line(out, "Current action: " + m_detailText);
    Line(out, "");
    Line(out, "Updating components:");
    Line(out, "========================");
    // Components and files that need no update are skipped, so this section lists only pending
    // work.
    for (const auto& component : m_components) {
        if (!component->GetNeedUpdate()) {
            continue;
        }
        Line(out, "");
        Line(out, "    Name: " + component->GetName());
        Line(out, "    Key: " + component->GetKey());
        Line(out, "    Version: " + component->GetVersion());
        Line(out, "    Server folder: " + component->GetServerFolder());
        Line(out, "    Install path: " + component->GetInstallPath());
        Line(out, "    Local version: " + component->GetInstalledVersion());
        std::fputs("    Files to update:", out);
        for (std::size_t f = 0; f < component->GetFileCount(); ++f) {
            CSystemFile& file = *component->GetFile(f);
            if (!file.NeedsUpdate()) {
                continue;
            }
            Line(out, "");
            Line(out, "        Name: " + file.GetName());
            Line(out, "        Folder: " + file.GetFolder());
            Line(out, "        Download size: " + std::to_string(file.GetSize()));
            Line(out, "        Version: " + file.GetVersion());
            Line(out, "        Local version: " + file.GetInstalledVersion());
            Line(out, std::string("        Archived: ") + (file.IsArchive() ? "yes" : "no"));
            Line(out, "        Server name: " + file.GetServerName());
        }
    }
    Line(out, "");
    Line(out, "Updating information in registry:");
    Line(out, "=====================================");
    Line(out, "");
    // If the update key cannot be opened, the registry section stays empty, but the end marker is
    // still written.
    RegistryKey update(m_registry);
    if (update.OpenKeyByPath(m_updateKeyPath)) {
        Line(out, "Download host name: " + update.QueryStringValue("Host"));
        Line(out, "System name: " + update.QueryStringValue("SystemName"));
        Line(out, "Descriptor path: " + update.QueryStringValue("DescriptorPath"));
        // Reading with a default of 2 first detects a missing value, which prints no line. A
        // present value is read again with default 0 and shown as yes when non-zero. A stored
        // value of exactly 2 counts as missing.
        if (update.QueryDWORDValue("RunApp", 2) != 2) {
            Line(out,
                 std::string("Run application: ") + (update.QueryDWORDValue("RunApp", 0) ? "yes" : "no"));
        }
        if (update.QueryDWORDValue("UpdateUpdater", 2) != 2) {
            Line(out, std::string("Update updater mode: ") +
                          (update.QueryDWORDValue("UpdateUpdater", 0) ? "yes" : "no"));
        }
        Line(out, "User name: " + update.QueryStringValue("UserName"));
        Line(out, "Terminal name: " + update.QueryStringValue("TerminalName"));
        Line(out, "Expected system version: " + update.QueryStringValue("ExpectedSystemVersion"));
        Line(out, "Components:");
        std::string name;
        // Enumerates subkeys by index until EnumSubKey returns anything other than kRegSuccess. A
        // subkey that cannot be opened is skipped without output.
        for (std::uint32_t c = 0; update.EnumSubKey(c, name) == kRegSuccess; ++c) {
            RegistryKey component(m_registry);
            if (!component.OpenKey(update, name)) {
                continue;
            }
            Line(out, "");
            Line(out, "    Name: " + name);
            Line(out, "    Key: " + component.QueryStringValue("Key"));
            const std::string temp = component.QueryStringValue("TempFolder");
            if (!temp.empty()) {
                Line(out, "    Temp folder: " + temp);
                std::error_code error;
                const fs::path folder = CUtil::toNativePath(temp);
                // The error_code overloads keep filesystem failures from throwing. An error inside
                // exists reports the folder as not existing.
                if (!fs::exists(folder, error)) {
                    Line(out, "        >>> DOESN'T EXIST <<<");
                } else if (!fs::is_directory(folder, error)) {
                    Line(out, "        >>> NOT A FOLDER <<<");
                }
            }
            Line(out, "    Version: " + component.QueryStringValue("Version"));
            RegistryKey files(m_registry);
            // A component without a Files subkey ends here, without the blank line that otherwise
            // closes its block.
            if (!files.OpenKey(component, "Files")) {
                continue;
            }
            std::fputs("    Files:", out);
            std::string fileKey;
            for (std::uint32_t f = 0; files.EnumSubKey(f, fileKey) == kRegSuccess; ++f) {
                RegistryKey entry(m_registry);
                if (!entry.OpenKey(files, fileKey)) {
                    continue;
                }
                // Any error from file_size, such as a missing file or a path naming a folder, is
                // reported as not existing.
                const auto sizeOf = [](const std::string& path, const char* indent) {
                    std::error_code error;
                    const std::uintmax_t size = fs::file_size(CUtil::toNativePath(path), error);
                    return error ? std::string(indent) + ">>> DOESN'T EXIST <<<"
                                 : std::string(indent) + "size = " + std::to_string(size);
                };
                const std::string local = entry.QueryStringValue("LocalPath");
                if (!local.empty()) {
                    Line(out, "");
                    Line(out, "        Local path: " + local);
                    Line(out, sizeOf(local, "            "));
                }
                Line(out, "        Remote path: " + entry.QueryStringValue("RemotePath"));
                Line(out, "        Version: " + entry.QueryStringValue("Version"));
                // The all-ones default marks a missing value, so a stored 0xFFFFFFFF is not
                // printed either. Present values are shown signed: 4294967294 prints as -2.
                for (const char* value : {"Status", "Size"}) {
                    const std::uint32_t missing = 0xFFFFFFFF;
                    if (const std::uint32_t number = entry.QueryDWORDValue(value, missing);
                        number != missing) {
                        Line(out, std::string("        ") + value + ": " +
                                      Number("%d", static_cast<std::int32_t>(number)));
                    }
                }
                // A CRC of zero counts as absent. Other values print as eight hex digits: 0x1A2B
                // prints as "00001a2b".
                if (const std::uint32_t crc = entry.QueryDWORDValue("CRC", 0); crc != 0) {
                    Line(out, "        CRC: " + Number("%08llx", crc));
                }
                // Uses the same missing-value test as above, but prints the value unsigned.
                for (const auto& [value, label] :
                     {std::pair{"Archive", "Archive"}, std::pair{"HasVersion", "Has version"}}) {
                    const std::uint32_t missing = 0xFFFFFFFF;
                    if (const std::uint32_t number = entry.QueryDWORDValue(value, missing);
                        number != missing) {
                        Line(out, std::string("        ") + label + ": " + std::to_string(number));
                    }
                }
                const std::string temp = entry.QueryStringValue("TempPath");
                if (!temp.empty()) {
                    Line(out, "        Temp path: " + temp);
                    Line(out, sizeOf(temp, "            "));
                }
            }
            Line(out, "");
        }
    }
    Line(out, "");
    Line(out, rule);
    Line(out, "# End of dump");
    Line(out, rule);
    Line(out, "");
}

// Returns how many stations were quit one by one for the "NRD" and "MRQ" systems, and 0 for any
// other system. The system name of the run takes precedence over the one in the settings. Without
// configured stations, the empty m_noStations is used.
int CUpdateProcess::CloseRunningStations() {
    TradingStations& stations = m_settings.stations ? *m_settings.stations : m_noStations;
    const std::string systemName = m_systemName.empty() ? m_settings.systemName : m_systemName;
    Log(kLogDebug, "Start unload");
    Log(kLogDebug, systemName);
    if (systemName == "NRD" || systemName == "MRQ") {
        int count = 0;
        // Makes at most ten QuitOne calls, each followed by a wait of up to 500 ms on m_stopEvent.
        // Stops early when QuitOne returns false or the run is cancelled; three quits and then a
        // failure return 3.
        for (int attempt = 0; attempt < 10 && !IsCancelled(); ++attempt) {
            if (!stations.QuitOne(systemName)) {
                break;
            }
            ++count;
            m_stopEvent.Lock(500);
        }
        return count;
    }
    Log(kLogDebug, "System name: " + systemName + "; ID= " + std::to_string(m_settings.stationId));
    // Other systems get one close broadcast addressed by station id. Only when it succeeds is the
    // status shown and the end awaited, for up to an hour or until cancel.
    if (stations.BroadcastClose(m_settings.stationId)) {
        SetStatusText(UpdaterMessage(57436));
        Notify(kMsgRefresh, 0, 0);
        // Bounded, and the user may cancel it: the stations are not ours.
        if (!stations.WaitForEnd(std::chrono::hours(1), [this] { return IsCancelled(); }) && !IsCancelled()) {
            // A wait ended by cancelling is not logged as a timeout.
            Log(kLogWarn, "The trading stations did not end in time");
        }
    }
    return 0;
}

}  // namespace plyx
