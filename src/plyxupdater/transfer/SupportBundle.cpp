/*
 * Builds a support bundle for a failed update and hands it to an optional mail module loaded at
 * run time from the program folder. SendUpdateLogs fills the report texts and calls SendReport.
 * SendReport looks up the support address, packs the update logs into a cabinet, adds an
 * environment file and a registry export, lets the module show its dialog, and then deletes the
 * files it made. When any step fails or the user does not send, a plain error box shows the error
 * text instead.
 */
#include "plyxupdater/transfer/SupportBundle.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/StrFormat.h"
#include "plyxupdater/transfer/UpdateLog.h"

namespace plyxupdater {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBranch = "Software\\Stelmar";

// The name test ignores case, so "DbPwd" and "ADMINPASSWORD" both count as secret.
bool IsSecret(const std::string& name) {
    return plat::EndsWithIgnoringCase(name, "Pwd") || plat::EndsWithIgnoringCase(name, "Password");
}

// Escapes only quotes and backslashes, in the registry export form: a"b\c becomes "a\"b\\c".
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Bytes as comma-separated two-digit lowercase hex: the bytes 0x41 and 0x0A give "41,0a". Four
// chars fit the comma, two digits and the terminator.
std::string Hex(const std::string& bytes) {
    std::string text;
    char part[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(part, sizeof part, "%s%02x", i == 0 ? "" : ",", static_cast<unsigned char>(bytes[i]));
        text += part;
    }
    return text;
}

// Writes one key's header and values, a blank line, then each subkey depth-first under its full
// path. Types outside the switch write nothing.
void ExportKey(const plat::Registry& registry, const std::string& key, std::string& out) {
    out += "[HKEY_LOCAL_MACHINE\\" + key + "]\n";
    for (const plat::RegistryValue& value : registry.EnumValues(plat::RegistryRoot::LocalMachine, key)) {
        // The unnamed default value is written as @, as a registry export does.
        const std::string name = value.name.empty() ? "@" : Quoted(value.name);
        if (IsSecret(value.name)) {
            continue;
        }
        switch (value.type) {
            case plat::RegistryType::String:
                out += name + "=" + Quoted(value.data) + "\n";
                break;
            case plat::RegistryType::Dword: {
                std::uint32_t number = 0;
                // Reads the four data bytes little-endian: 01 00 00 00 gives 1, written
                // "00000001". Data not four bytes long stays 0.
                for (int i = 3; i >= 0 && value.data.size() == 4; --i) {
                    number =
                        (number << 8) | static_cast<unsigned char>(value.data[static_cast<std::size_t>(i)]);
                }
                char text[16];
                std::snprintf(text, sizeof text, "%08x", number);
                out += name + "=dword:" + text + "\n";
                break;
            }
            case plat::RegistryType::ExpandString:
                out += name + "=hex(2):" + Hex(value.data) + "\n";
                break;
            case plat::RegistryType::Binary:
                out += name + "=hex:" + Hex(value.data) + "\n";
                break;
        }
    }
    out += "\n";
    for (const std::string& subKey : registry.EnumSubKeys(plat::RegistryRoot::LocalMachine, key)) {
        ExportKey(registry, key + "\\" + subKey, out);
    }
}

// The module's own text when it has one; otherwise the built-in English fallback.
std::string Describe(MailModule& module, int id, const char* fallback) {
    const std::string text = module.Text(id);
    return text.empty() ? fallback : text;
}

// Errors are ignored, so a file that is already gone does not stop the others from being removed.
void RemoveAll(const std::vector<fs::path>& files) {
    for (const fs::path& file : files) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
}

}  // namespace

// Null on every failure: no library file, a failed load, no factory symbol, or a factory that
// returns null.
std::shared_ptr<MailModule> LoadMailModule(const fs::path& programFolder) {
    const fs::path library = programFolder / "mailsender.so";
    std::error_code missing;
    if (!fs::is_regular_file(library, missing)) {
        return nullptr;
    }
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        return nullptr;
    }
    using Make = MailModule* (*)();
    const auto make = reinterpret_cast<Make>(::dlsym(handle, "Postwick_inst"));
    MailModule* module = make ? make() : nullptr;
    if (!module) {
        ::dlclose(handle);
        return nullptr;
    }
    // The module's code must stay loaded as long as its object lives.
    return std::shared_ptr<MailModule>(module, [handle](MailModule* made) {
        delete made;
        ::dlclose(handle);
    });
}

// Only the station kinds "NRD" and "MRQ" have an address key; any other kind gives an empty
// address.
std::string SupportEmail(const plat::Registry& registry, const std::string& stationKind) {
    const char* key = stationKind == "NRD"   ? "Software\\Stelmar\\ZNRD2\\Components\\NRDComponent"
                      : stationKind == "MRQ" ? "Software\\Stelmar\\ZMRQ2\\Components\\MRQComponent"
                                             : nullptr;
    if (!key) {
        return {};
    }
    try {
        const std::optional<std::string> address =
            registry.QueryString(plat::RegistryRoot::LocalMachine, key, "SupportEmail");
        // An address of 260 characters or more is treated as none, as is a missing value or a
        // registry error.
        return address && address->size() < 260 ? *address : std::string();
    } catch (const plat::RegistryError&) {
        return {};
    }
}

// The header line is always present. A missing branch or a registry error leaves the export with
// that header alone.
std::string ExportRegistryBranch(const plat::Registry& registry) {
    std::string out = "; HKEY_LOCAL_MACHINE\\Software\\Stelmar, passwords left out\n\n";
    try {
        if (registry.KeyExists(plat::RegistryRoot::LocalMachine, kBranch)) {
            ExportKey(registry, kBranch, out);
        }
    } catch (const plat::RegistryError&) {
    }
    return out;
}

// Each early return happens before any bundle file exists, except the module-list failure, which
// removes the cabinet it had made.
bool SendReport(MailModule* module, const ErrorReportInfo& report, const plat::Registry& registry,
                const fs::path& programFolder) {
    if (!module) {
        return false;
    }
    MailMessage message;
    message.recipient = SupportEmail(registry, report.stationKind);
    if (message.recipient.empty()) {
        return false;
    }
    message.recipientName = "Production Support";
    message.subject = report.subject;
    message.body = report.body;

    std::vector<MailAttachment> logs;
    std::error_code error;
    // A directory error ends the scan quietly. Only regular "*.log" files are kept.
    for (fs::directory_iterator entry(LogFolder(programFolder), error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() == ".log" && entry->is_regular_file(error)) {
            logs.push_back({entry->path(), Describe(*module, kMsgOneLog, "A log of a single update.")});
        }
    }
    // Sorting by path fixes the order of the logs in the cabinet, since directory order is
    // unspecified.
    std::sort(logs.begin(), logs.end(), [](const auto& a, const auto& b) { return a.file < b.file; });
    const fs::path cabinet = programFolder / "update_logs.cab";
    // A report with no logs is not sent at all.
    if (logs.empty() || !module->Pack(cabinet, logs)) {
        return false;
    }
    message.attachments.push_back({cabinet, Describe(*module, kMsgAllLogs, "Contains all update logs.")});

    std::vector<fs::path> modules;
    for (fs::directory_iterator entry(programFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string extension = entry->path().extension().string();
        if (extension == ".dll" || extension == ".lng" || extension == ".exe") {
            modules.push_back(entry->path());
        }
    }
    if (error) {
        RemoveAll({cabinet});
        return false;
    }
    std::sort(modules.begin(), modules.end());
    const fs::path environment = programFolder / "env.txt";
    // The environment file and the registry export are optional: if either cannot be written, the
    // report goes without it.
    if (module->WriteEnvironment(environment, modules)) {
        message.attachments.push_back(
            {environment,
             Describe(*module, kMsgEnvironment, "This file contains important data about environment.")});
    }
    const fs::path registryFile = programFolder / "reg.txt";
    // The temporary stream is truncated and written; the attachment is added only when the stream
    // is still good after the insert.
    if (std::ofstream(registryFile, std::ios::binary | std::ios::trunc) << ExportRegistryBranch(registry)) {
        message.attachments.push_back(
            {registryFile, Describe(*module, kMsgRegistryInfo, "Contains registry info.")});
    }

    const bool sent = module->ShowReport(report, message);
    // Only the files listed as attachments are deleted. The original .log files stay in the log
    // folder.
    std::vector<fs::path> made;
    for (const MailAttachment& attachment : message.attachments) {
        made.push_back(attachment.file);
    }
    RemoveAll(made);
    return sent;
}

// Any failed or declined report, including one where the mail module is null, ends in the error
// box.
void SendUpdateLogs(const std::string& errorText, const std::string& stationKind,
                    const std::function<std::string(int)>& message, MailModule* module,
                    const plat::Registry& registry, const fs::path& programFolder, plat::Prompter& prompter) {
    ErrorReportInfo report;
    report.errorText = errorText;
    report.stationKind = stationKind;
    report.subject = message(kMsgReportSubject);
    report.body = message(kMsgReportBody);
    report.caption = message(kMsgCaption);
    report.prompt = message(kMsgReportPrompt);
    if (!SendReport(module, report, registry, programFolder)) {
        prompter.MessageBox(errorText, report.caption, MB_OK | MB_ICONERROR);
    }
}

}  // namespace plyxupdater
