#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class Prompter;
class Registry;
}  // namespace plat

namespace plyxupdater {

// Message ids of the error report.
inline constexpr int kMsgCaption = 57344;        // "FX Relaypatcher"
inline constexpr int kMsgReportSubject = 57452;  // "Relaypatcher error report"
inline constexpr int kMsgReportBody = 57453;     // "This attachment contains error report."
inline constexpr int kMsgReportPrompt = 57457;   // "An error occurred while updating the application.\n..."
inline constexpr int kMsgOneLog = 57478;         // "A log of a single update."
inline constexpr int kMsgAllLogs = 57479;        // "Contains all update logs."
inline constexpr int kMsgRegistryInfo = 57480;   // "Contains registry info."
inline constexpr int kMsgEnvironment = 57481;    // "This file contains important data about environment."

struct MailAttachment {
    std::filesystem::path file;
    std::string description;
};

struct MailMessage {
    std::string recipient;
    std::string recipientName;
    std::string subject;
    std::string body;
    std::vector<MailAttachment> attachments;
};

struct ErrorReportInfo {
    std::string errorText;
    std::string stationKind;  // "NRD", "MRQ" or empty
    std::string subject;
    std::string body;
    std::string caption;
    std::string prompt;
};

// The optional mail module, outside the system: it packs, describes the
// environment, and shows the report dialog from which the user sends or not.
class MailModule {
public:
    virtual ~MailModule() = default;
    // A text of the module for a message id; empty when it has none.
    virtual std::string Text(int messageId) = 0;
    // Packs the files into a cabinet at that path; false when it cannot.
    virtual bool Pack(const std::filesystem::path& cabinet, const std::vector<MailAttachment>& files) = 0;
    // Writes the description of the program's modules; false when it cannot.
    virtual bool WriteEnvironment(const std::filesystem::path& file,
                                  const std::vector<std::filesystem::path>& modules) = 0;
    // The report dialog; true when the user sent the message.
    virtual bool ShowReport(const ErrorReportInfo& report, const MailMessage& message) = 0;
};

// Loads "mailsender.so" of the program folder, whose C function
// "Postwick_inst" makes the module; null when there is none.
std::shared_ptr<MailModule> LoadMailModule(const std::filesystem::path& programFolder);

// The support address of a station kind (HKLM "SupportEmail"); empty when none.
std::string SupportEmail(const plat::Registry& registry, const std::string& stationKind);

// "HKEY_LOCAL_MACHINE\\Software\\Stelmar" as a registry export text. The
// values of passwords (named "Password" or ending in "Pwd") are left out.
std::string ExportRegistryBranch(const plat::Registry& registry);

// Builds the bundle in the program folder (update_logs.cab from the "*.log"
// of the log folder, LogFolder(programFolder), even when the logs had to go
// elsewhere; env.txt, reg.txt), has the module show its dialog, then deletes
// the bundle's files. False when any of it is not possible or the user did
// not send.
bool SendReport(MailModule* module, const ErrorReportInfo& report, const plat::Registry& registry,
                const std::filesystem::path& programFolder);

// The report of an update that ended in an error; when it cannot be sent,
// a plain error box with the text. Texts come from `message` by id.
void SendUpdateLogs(const std::string& errorText, const std::string& stationKind,
                    const std::function<std::string(int)>& message, MailModule* module,
                    const plat::Registry& registry, const std::filesystem::path& programFolder,
                    plat::Prompter& prompter);

}  // namespace plyxupdater
