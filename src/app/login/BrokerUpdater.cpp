/*
 * Finds and starts the forex broker's own updater. RuntimeFolder reads the machine registry for
 * the folder of the runtime's core library. FindBrokerUpdater opens the runtime's batch file there
 * and builds a command from its "START PLYXUPDATER" line, using SplitParameters for the line's
 * parameters. StartBrokerUpdater runs that command detached and reports any failure as text.
 */
#include "app/login/BrokerUpdater.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string_view>

#include "platform/Process.h"
#include "platform/Registry.h"

namespace {

constexpr std::string_view kCoreLibrary = "TARNEX.DLL";
// The trailing blank makes the match end at a word boundary, so "START PLYXUPDATERX ..." does not
// match.
constexpr std::string_view kUpdaterLine = "START PLYXUPDATER ";
constexpr std::string_view kStartWord = "START ";
constexpr const char* kBatchFiles[] = {"RunOrvantaRE.bat", "RunOrvanta.bat"};
// The longest line the batch file may hold; a longer one ends the reading.
constexpr std::size_t kLongestLine = 259;
// The most a "Version" value may hold.
constexpr std::size_t kVersionBytes = 260;

// Each byte passes through unsigned char so that toupper stays defined for bytes above 127.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::optional<std::filesystem::path> RuntimeFolder(const plat::Registry& registry) {
    using plat::RegistryRoot;
    try {
        const std::optional<plat::RegistryValue> version =
            registry.QueryValue(RegistryRoot::LocalMachine, kBrokerRuntimeKey, "Version");
        // A missing Version value, one longer than kVersionBytes, or a missing Files key all give
        // nullopt.
        if (!version || version->data.size() > kVersionBytes ||
            !registry.KeyExists(RegistryRoot::LocalMachine, kBrokerRuntimeFilesKey)) {
            return std::nullopt;
        }
        for (const plat::RegistryValue& file :
             registry.EnumValues(RegistryRoot::LocalMachine, kBrokerRuntimeFilesKey)) {
            const std::string name = Upper(file.name);
            // The name is compared upper-cased but cut from the original, so the folder keeps its
            // letter case and trailing separator: "/opt/stelmar/plyxorvanta/bin/Tarnex.dll" gives
            // "/opt/stelmar/plyxorvanta/bin/". The first matching value wins.
            if (name.size() >= kCoreLibrary.size() && name.ends_with(kCoreLibrary)) {
                return std::filesystem::path(file.name.substr(0, file.name.size() - kCoreLibrary.size()));
            }
        }
    } catch (const plat::RegistryError&) {
    }
    // A registry error thrown at any step also ends here, as nullopt.
    return std::nullopt;
}

// Blank-separated words; a double-quoted stretch is one word without its quotes.
std::vector<std::string> SplitParameters(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (const char c : text) {
        // A quote toggles quoting and starts a word, so an empty pair "" still yields an empty
        // word. For example, a "b c" d splits into a, b c and d.
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word is flushed. An unclosed quote keeps the rest of the text as one word.
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

}  // namespace

std::string BrokerUpdaterNotice(bool administrator) {
    std::string text =
        "A NEW update of PLYX's PLYXOrvanta is now available.\nPLYX's automatic update utility will now "
        "begin.\n"
        "    1. The update will close Kovalis; do not interrupt.\n"
        "    2. You will need to re-start once again after the update.\n";
    if (!administrator) {
        text +=
            "\nNOTE: This utility requires administrative privileges to run properly.\nYou may be prompted "
            "for "
            "your administrator credentials.\nPlease \"allow\" and provide proper credentials as "
            "requested.\n";
    }
    return text;
}

std::optional<BrokerUpdaterStart> FindBrokerUpdater(const plat::Registry& registry) {
    const std::optional<std::filesystem::path> folder = RuntimeFolder(registry);
    if (!folder) {
        return std::nullopt;
    }
    std::ifstream batch;
    // RunOrvantaRE.bat is tried first. If neither file exists the stream stays closed and the loop
    // below never runs.
    for (const char* name : kBatchFiles) {
        if (std::filesystem::is_regular_file(*folder / name)) {
            batch.open(*folder / name);
            break;
        }
    }
    std::string line;
    // Reading stops at end of file or at the first line over kLongestLine characters. That length
    // is checked before the CR is stripped, so the CR counts toward it.
    while (batch && std::getline(batch, line) && line.size() <= kLongestLine) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() < kUpdaterLine.size() || Upper(line.substr(0, kUpdaterLine.size())) != kUpdaterLine) {
            continue;
        }
        // The program is the 11 characters after "START " (the word between it and the blank), in
        // the line's own case: "start PlyxUpdater x" gives "PlyxUpdater".
        const std::string program =
            line.substr(kStartWord.size(), kUpdaterLine.size() - kStartWord.size() - 1);
        // The program is always taken inside the runtime's folder, and the parameters follow it as
        // separate arguments.
        BrokerUpdaterStart start{*folder, {(*folder / program).string()}};
        for (std::string& word : SplitParameters(std::string_view(line).substr(kUpdaterLine.size()))) {
            start.arguments.push_back(std::move(word));
        }
        return start;
    }
    return std::nullopt;
}

// `why` is written only on failure.
bool StartBrokerUpdater(const plat::Registry& registry, std::string& why) {
    const std::optional<BrokerUpdaterStart> updater = FindBrokerUpdater(registry);
    if (!updater) {
        why =
            "The broker's runtime names no updater to start: its batch file or its \"START PLYXUPDATER\" "
            "line "
            "is missing.";
        return false;
    }
    try {
        plat::ProcessOptions options;
        options.workingFolder = updater->folder;
        // Any exception from starting the process becomes a false return with its message in
        // `why`.
        plat::StartDetached(updater->arguments, options);
    } catch (const std::exception& error) {
        why = std::string("The broker's updater could not be started: ") + error.what();
        return false;
    }
    return true;
}
