/*
 * Checks before an update whether a maintenance hosts document marks this connection's host
 * active, and connects to the download host. CheckServersMaintenance fetches the document by POST
 * through PostDownload, trying proxy modes 0, 1 and 2 in turn via SessionForProxyMode and
 * NextProxyMode. ParseHostsDocument then classifies the answer. The check returns 0 to go on,
 * including for its own failures, 1 when the update was cancelled and 2 when the host is inactive.
 * Connect likewise returns 0, 1 or 2 for success, cancel or no connection.
 */
#include "plyxupdater/transfer/ServerCheck.h"

#include <pugixml.hpp>

#include <algorithm>

#include "platform/StrFormat.h"
#include "plyxupdater/transfer/UpdateLog.h"

namespace plyxupdater {
namespace {

// Line and column of a byte offset of the text, counted from 1.
std::pair<int, int> LineAndColumn(std::string_view text, std::ptrdiff_t offset) {
    int line = 1;
    int column = 1;
    for (std::ptrdiff_t i = 0; i < offset && i < static_cast<std::ptrdiff_t>(text.size()); ++i) {
        if (text[static_cast<std::size_t>(i)] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

}  // namespace

// Mode 0 reads the registry settings when a registry is given and mode 2 is direct. Any other
// case, including mode 0 without a registry, uses the system settings.
std::unique_ptr<CHttpSession> SessionForProxyMode(int mode, const ConnectionSettings& settings) {
    auto session = std::make_unique<CHttpSession>(settings.transfer);
    ProxyEnvironment environment = settings.proxyEnvironment;
    // Without a flag of its own, a proxy script fetch or evaluation stops with the transfer's
    // cancel.
    if (!environment.cancel) {
        environment.cancel = settings.transfer.cancel;  // a script stops with the update
    }
    std::unique_ptr<CProxyConfig> config;
    if (mode == 0 && settings.registry) {
        config = CProxyConfig::FromRegistry(*settings.registry, environment);
    } else {
        config = std::make_unique<CProxyConfig>(environment);
        config->SetMode(mode == 2 ? CProxyConfig::kDirect : CProxyConfig::kSystem);
    }
    session->Init(kAgent, config.get());
    return session;
}

void LogProxyMode(int mode) {
    switch (mode) {
        case 0:
            WriteLog("Try SLM proxy connection", kLogDebug);
            break;
        case 1:
            WriteLog("Try IE proxy connection", kLogDebug);
            break;
        case 2:
            WriteLog("Try direct connection", kLogDebug);
            break;
        default:
            break;
    }
}

bool NextProxyMode(std::unique_ptr<CHttpSession>& session, int& mode, const ConnectionSettings& settings) {
    // Modes only go up and end after 2, which is direct. Each step builds a new session that
    // replaces the old one.
    if (mode >= 2) {
        return false;
    }
    ++mode;
    session = SessionForProxyMode(mode, settings);
    return true;
}

HostsStatus ParseHostsDocument(std::string_view text, const std::string& connectionName) {
    HostsStatus status;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    // On a parse error only detail is filled: the parser's description and the line and column
    // where it stopped.
    if (!parsed) {
        const auto [line, column] = LineAndColumn(text, parsed.offset);
        status.detail = std::string("reason: ") + parsed.description() +
                        "at [line = " + std::to_string(line) + ", linepos = " + std::to_string(column) +
                        "]\n";
        return status;
    }
    const pugi::xml_node root = document.document_element();
    if (!plat::EqualsIgnoringCase(root.name(), "hosts")) {
        status.kind = HostsStatus::Kind::BadRoot;
        status.detail = root.name();
        return status;
    }
    // Compared as an attribute, never pasted into a query.
    pugi::xml_node host;
    // Searches host elements at any depth and takes the first whose name attribute equals
    // connectionName exactly, letter case included.
    for (const pugi::xpath_node& candidate : document.select_nodes("//host")) {
        if (candidate.node().attribute("name").value() == connectionName) {
            host = candidate.node();
            break;
        }
    }
    if (!host) {
        status.kind = HostsStatus::Kind::HostMissing;
        return status;
    }
    const pugi::xml_attribute state = host.attribute("status");
    if (!state) {
        status.kind = HostsStatus::Kind::StatusMissing;
        return status;
    }
    // Only "active" in any letter case counts as active. Any other value, empty included, means
    // inactive, and a missing inactive_text gives an empty text.
    if (plat::EqualsIgnoringCase(state.value(), "active")) {
        status.kind = HostsStatus::Kind::Active;
        return status;
    }
    status.kind = HostsStatus::Kind::Inactive;
    status.inactiveText = host.attribute("inactive_text").value();
    return status;
}

bool PostDownload(TransferEngine& engine, CHttpSession& session, int detailMessage,
                  const std::vector<std::string>& detailArguments, const std::string& path,
                  std::string& text) {
    engine.SetDetail(detailMessage, detailArguments);
    const std::unique_ptr<CHttpRequest> request =
        session.Request(path, "POST", {}, &engine.RequestCallback());
    // A cancel or a size of -2 returns false without recording an error. A missing request is
    // recorded with "-1" in place of a status, and a status other than 200 with that status.
    if (!request || engine.IsCancelled() || request->GetSize() == -2) {
        if (!request) {
            engine.RecordError(kMsgFileNotGot, {path, "-1"}, "E006");
        }
        return false;
    }
    if (request->GetStatus() != 200) {
        engine.RecordError(kMsgFileNotGot, {path, std::to_string(request->GetStatus())}, "E006");
        return false;
    }
    if (request->GetContentLength() != -1) {
        engine.SetSubRange(request->GetContentLength());
    }
    if (request->ReadAll() < 0) {
        engine.RecordError(kMsgDownloadFailed, {path}, "E007");
        return false;
    }
    // text is written only on success.
    text = request->GetData();
    return true;
}

int CheckServersMaintenance(TransferEngine& engine, const ConnectionSettings& settings,
                            const std::string& hostsUrl, const std::string& connectionName) {
    WriteLog("---------- Checking servers maintenance ----------", kLogInfo);
    if (hostsUrl.empty() || connectionName.empty()) {
        WriteLog("Hosts.jsp URL or connection name are not specified in command line. Cannot check.",
                 kLogWarn);
        return 0;
    }
    std::string host;
    std::uint16_t port = 0;
    std::string address = hostsUrl.find("://") == std::string::npos ? "https://" + hostsUrl : hostsUrl;
    if (!ParseHostUrl(address, host, port)) {
        WriteLog("InternetCrackUrl failed", kLogWarn);
        return 0;
    }
    const std::size_t hostEnd = address.find_first_of("/?#", address.find("://") + 3);
    std::string path = hostEnd == std::string::npos ? "" : address.substr(hostEnd);
    path = path.substr(0, path.find_first_of("?#"));
    // A bare host, or one followed by "/", names no document to ask for.
    if (path.empty() || path == "/") {
        WriteLog("URL path is not specified in Hosts.jsp URL", kLogWarn);
        return 0;
    }
    WriteLog(
        "We are going to download the file " + path + " from the host " + host + ":" + std::to_string(port),
        kLogDebug);
    engine.SetStatus(kMsgPreparing, 1);

    int mode = 0;
    std::unique_ptr<CHttpSession> session = SessionForProxyMode(mode, settings);
    std::string text;
    for (;;) {
        LogProxyMode(mode);
        if (engine.IsCancelled()) {
            return 1;
        }
        // A failed connect ends the check at once. Only a failed download moves on to the next
        // proxy mode.
        if (!session->Connect(host, port, "", "")) {
            WriteLog("connect failed while downloading Hosts.jsp", kLogWarn);
            return 0;
        }
        if (engine.IsCancelled()) {
            return 1;
        }
        // The loop ends only on a download, a cancel, a failed connect or running out of modes.
        if (PostDownload(engine, *session, kMsgDownloadingFile, {path}, path, text)) {
            break;
        }
        if (engine.IsCancelled()) {
            return 1;
        }
        if (!NextProxyMode(session, mode, settings)) {
            WriteLog("Failed to download Hosts.jsp", kLogWarn);
            return 0;
        }
    }
    // Releases the session before parsing, which needs only the text.
    session.reset();
    if (text.empty()) {
        WriteLog("Contents is empty", kLogWarn);
        return 0;
    }
    WriteLog("Download completed. Parsing", kLogDebug);
    if (engine.IsCancelled()) {
        return 1;
    }
    const HostsStatus status = ParseHostsDocument(text, connectionName);
    // Each outcome but an inactive host lets the update go on, so the check fails open.
    switch (status.kind) {
        case HostsStatus::Kind::NotParsed:
            WriteLog("Parsing failed: " + status.detail, kLogWarn);
            return 0;
        case HostsStatus::Kind::BadRoot:
            WriteLog("Parsing completed. Analyzing", kLogDebug);
            WriteLog("Bad root " + status.detail, kLogWarn);
            return 0;
        case HostsStatus::Kind::HostMissing:
            WriteLog("Parsing completed. Analyzing", kLogDebug);
            WriteLog("Necessary host " + connectionName + " is not found", kLogWarn);
            return 0;
        case HostsStatus::Kind::StatusMissing:
            WriteLog("Parsing completed. Analyzing", kLogDebug);
            WriteLog("Attribute status is not found", kLogWarn);
            return 0;
        case HostsStatus::Kind::Active:
            WriteLog("Parsing completed. Analyzing", kLogDebug);
            WriteLog("Host is active", kLogInfo);
            return 0;
        case HostsStatus::Kind::Inactive:
            break;
    }
    WriteLog("Parsing completed. Analyzing", kLogDebug);
    WriteLog("Host is not active. Stop update", kLogError);
    // The server's inactive_text is passed to the engine together with the stop result.
    engine.SetServerText(status.inactiveText);
    return 2;
}

int Connect(TransferEngine& engine, CHttpSession& session, const std::string& downloadHost,
            const std::string& page) {
    WriteLog("---------- Connecting to the server ----------", kLogInfo);
    if (engine.IsCancelled()) {
        return 1;
    }
    engine.SetDetail(kMsgConnecting, {});
    std::string host;
    std::uint16_t port = 0;
    session.SetPage(page);
    if (!ParseHostUrl(downloadHost, host, port) || !session.Connect(host, port, "", "")) {
        if (downloadHost.rfind("http://", 0) == 0) {
            WriteLog("The download host is refused: only https is spoken", kLogError);
        }
        engine.RecordError(kMsgNoConnection, {}, "E001");
        return 2;
    }
    // A cancel that arrives while connecting still yields 1 after a successful connect.
    return engine.IsCancelled() ? 1 : 0;
}

std::string DescriptorPath(const std::string& configured) {
    // An empty configured path falls back to the default descriptor path.
    return configured.empty() ? "SLM/UpdaterDescriptor.xml" : configured;
}

}  // namespace plyxupdater
