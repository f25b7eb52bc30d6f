#include "testing/UpdateServerStandIn.h"

#include <cctype>

namespace testing_support {
namespace {

// The value of a query parameter, percent-decoded; "" when absent.
std::string QueryValue(const std::string& target, const std::string& name) {
    const std::size_t question = target.find('?');
    if (question == std::string::npos) {
        return {};
    }
    std::string_view query(target);
    query.remove_prefix(question + 1);
    // Walks the pairs split at '&'. The first pair whose text starts with the name and '=' wins,
    // so "file=a&file=b" yields "a", and a pair "myfile=x" does not match "file".
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.substr(0, name.size() + 1) == name + "=") {
            std::string value;
            const std::string_view raw = pair.substr(name.size() + 1);
            for (std::size_t i = 0; i < raw.size(); ++i) {
                // A '%' counts as an escape only with two hex digits after it and is otherwise
                // copied as is, so "a%2Fb" gives "a/b" and "50%" stays "50%". A '+' is not turned
                // into a space.
                if (raw[i] == '%' && i + 2 < raw.size() &&
                    std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
                    std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
                    value += static_cast<char>(std::stoi(std::string(raw.substr(i + 1, 2)), nullptr, 16));
                    i += 2;
                } else {
                    value += raw[i];
                }
            }
            return value;
        }
    }
    return {};
}

// Turns &, < and " into entities for text placed inside double-quoted attributes; > and ' pass
// through unchanged.
std::string Escape(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

UpdateServerStandIn::UpdateServerStandIn() {
    // A kPage request names the file in its query: a target ending "?file=runtime%2Fruntime.dll"
    // asks for "runtime/runtime.dll". A missing parameter looks up the empty path.
    m_http.StreamRoute("POST", kPage, [this](const StandInRequest& request, StandInReplyStream& stream) {
        Reply(request, QueryValue(request.target, "file"), stream);
    });
}

// Each host becomes one self-closing element, and status and inactive_text are written only when
// non-empty; a host named "a" with neither gives <host name="a"/>.
std::string UpdateServerStandIn::HostsDocument(const std::vector<Host>& hosts) {
    std::string text = "<?xml version=\"1.0\"?>\n<hosts>\n";
    for (const Host& host : hosts) {
        text += "  <host name=\"" + Escape(host.name) + "\"";
        if (!host.status.empty()) {
            text += " status=\"" + Escape(host.status) + "\"";
        }
        if (!host.inactiveText.empty()) {
            text += " inactive_text=\"" + Escape(host.inactiveText) + "\"";
        }
        text += "/>\n";
    }
    return text + "</hosts>\n";
}

void UpdateServerStandIn::SetHostsPage(std::string text) {
    // A fixed reply, the same for every POST to the hosts path.
    m_http.Route("POST", kHostsPath, StandInResponse{200, {{"Content-Type", "text/xml"}}, std::move(text)});
}

void UpdateServerStandIn::Put(const std::string& path, Entry entry) {
    {
        const std::lock_guard lock(m_mutex);
        // The entry is stored before the route exists, so the first request on the route already
        // finds it. A later Put on the same path replaces the entry that Reply reads.
        m_files[path] = std::move(entry);
    }
    // The lambda captures path by value, because the caller's string may be gone when a request
    // arrives.
    m_http.StreamRoute("POST", "/" + path,
                       [this, path](const StandInRequest& request, StandInReplyStream& stream) {
                           Reply(request, path, stream);
                       });
}

void UpdateServerStandIn::SetFile(const std::string& path, std::string content, Ranges ranges,
                                  StandInValidator validator) {
    Entry entry;
    entry.content = std::move(content);
    entry.ranges = ranges;
    entry.validator = std::move(validator);
    Put(path, std::move(entry));
}

void UpdateServerStandIn::SetStatus(const std::string& path, int status) {
    Entry entry;
    entry.kind = Entry::Kind::Status;
    entry.status = status;
    // The body names the status, e.g. "status 503", and Reply sends it with a matching
    // Content-Length.
    entry.content = "status " + std::to_string(status);
    Put(path, std::move(entry));
}

void UpdateServerStandIn::SetStalled(const std::string& path, std::string prefix, std::size_t declaredSize,
                                     StandInValidator validator) {
    Entry entry;
    entry.kind = Entry::Kind::Stall;
    // Only the prefix is ever sent while Content-Length announces declaredSize, so the client
    // waits for bytes that never come.
    entry.content = std::move(prefix);
    entry.declaredSize = declaredSize;
    entry.validator = std::move(validator);
    Put(path, std::move(entry));
}

void UpdateServerStandIn::SetDescriptorWithInclude(const std::string& path,
                                                   const std::string& systemAttributes,
                                                   const std::string& includedComponents) {
    const std::size_t slash = path.rfind('/');
    // The included file sits beside the descriptor: "a/b/desc.xml" puts it at "a/b/parts.xml", and
    // a path without '/' puts it at "parts.xml".
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    SetFile(path, "<?xml version=\"1.0\"?>\n<system " + systemAttributes +
                      ">\n  <include URL=\"parts.xml\"/>\n</system>\n");
    SetFile(folder + "parts.xml",
            "<?xml version=\"1.0\"?>\n<include>\n" + includedComponents + "</include>\n");
}

std::string UpdateServerStandIn::SetFileContent(const std::string& serverPath) {
    // Builds a file's body without storing anything. Its length becomes the descriptor's size
    // attribute; "runtime/runtime.dll" gives 32 bytes.
    return "contents of " + serverPath + "\n";
}

void UpdateServerStandIn::SetDescriptorSet(DescriptorSet set, const std::string& path) {
    struct File {
        std::string name, folder, version, extra;
    };
    struct Component {
        std::string name, version, serverFolder, installFolder, extra;
        std::vector<File> files;
        std::string actions;  // the "actions" element's content
    };
    const std::string oldVersion = "1.4.081109";
    const std::string newVersion = "1.4.090109";
    std::vector<Component> components;
    switch (set) {
        // Install and Update differ only in the version of the System component and of
        // runtime.dll; plyxupdater and Charts stay at oldVersion in both.
        case DescriptorSet::Install:
        case DescriptorSet::Update: {
            const std::string version = set == DescriptorSet::Install ? oldVersion : newVersion;
            components.push_back({"System",
                                  version,
                                  "runtime",
                                  "%PFDIR%\\Runtime",
                                  "",
                                  {{"runtime.dll", "%COMPDIR%", version, ""},
                                   {"plyxupdater", "%COMPDIR%", oldVersion, " hasversion=\"true\""}},
                                  "    <version version=\"" + version +
                                      "\">\n"
                                      "      <rebuildiconcache/>\n    </version>\n"});
            components.push_back({"Charts",
                                  oldVersion,
                                  "charts",
                                  "%PFDIR%\\Charts",
                                  "",
                                  {{"charts.dll", "%COMPDIR%", oldVersion, " archive=\"true\""}},
                                  ""});
            break;
        }
        // A single component whose charts.dll and version action both carry groupid "charts".
        case DescriptorSet::Groups:
            components.push_back({"System",
                                  newVersion,
                                  "runtime",
                                  "%PFDIR%\\Runtime",
                                  "",
                                  {{"runtime.dll", "%COMPDIR%", newVersion, ""},
                                   {"charts.dll", "%COMPDIR%", newVersion, " groupid=\"charts\""}},
                                  "    <version version=\"" + newVersion +
                                      "\" groupid=\"charts\">\n"
                                      "      <rebuildiconcache/>\n    </version>\n"});
            break;
        // The forced attribute is set on the component and, in upper case, on its file.
        case DescriptorSet::Forced:
            components.push_back({"System",
                                  oldVersion,
                                  "runtime",
                                  "%PFDIR%\\Runtime",
                                  " forced=\"true\"",
                                  {{"runtime.dll", "%COMPDIR%", oldVersion, " forced=\"TRUE\""}},
                                  ""});
            break;
        // Plugins installs under a folder starting with $Platform, which names the Platform
        // component in this set, while Orphan's $Missing matches no component of this set.
        case DescriptorSet::RefFolders:
            components.push_back({"Platform",
                                  oldVersion,
                                  "platform",
                                  "%PFDIR%\\Platform",
                                  "",
                                  {{"platform.dll", "%COMPDIR%", oldVersion, ""}},
                                  ""});
            components.push_back({"Plugins",
                                  oldVersion,
                                  "plugins",
                                  "$Platform\\plugins",
                                  "",
                                  {{"plugin.dll", "%COMPDIR%", oldVersion, ""}},
                                  ""});
            components.push_back({"Orphan",
                                  oldVersion,
                                  "orphan",
                                  "$Missing\\x",
                                  "",
                                  {{"orphan.dll", "%COMPDIR%", oldVersion, ""}},
                                  ""});
            break;
        case DescriptorSet::HostilePaths:
            components.push_back({"System",
                                  oldVersion,
                                  "runtime",
                                  "%PFDIR%\\Runtime",
                                  "",
                                  {{"..\\..\\evil.dll", "%COMPDIR%", oldVersion, ""},
                                   {"passwd", "/etc/", oldVersion, ""},
                                   {"evil.so", "%COMPDIR%..\\..\\outside", oldVersion, ""},
                                   {"runtime.dll", "", oldVersion, ""}},
                                  ""});
            break;
    }

    std::string parts;
    for (const Component& component : components) {
        // Each extra string starts with a space, because it is appended straight after the closing
        // quote of the previous attribute.
        parts += "  <component name=\"" + component.name + "\" version=\"" + component.version +
                 "\" key=\"%SYSKEY%\\Components\\" + component.name + "\" serverfolder=\"" +
                 component.serverFolder + "\" installfolder=\"" + Escape(component.installFolder) + "\"" +
                 component.extra + ">\n    <files>\n";
        for (const File& file : component.files) {
            // Each listed file is also served at serverFolder/name, e.g. "runtime/runtime.dll", so
            // the descriptor and the server agree on content and size.
            const std::string serverPath = component.serverFolder + "/" + file.name;
            const std::string content = SetFileContent(serverPath);
            parts += "      <file name=\"" + Escape(file.name) + "\" folder=\"" + Escape(file.folder) +
                     "\" version=\"" + file.version + "\" size=\"" + std::to_string(content.size()) +
                     "\" servername=\"" + Escape(file.name) + "\"" + file.extra + "/>\n";
            SetFile(serverPath, content);
        }
        parts += "    </files>\n";
        // A component with no actions text gets no actions element at all.
        if (!component.actions.empty()) {
            parts += "    <actions>\n" + component.actions + "    </actions>\n";
        }
        parts += "  </component>\n";
    }
    SetDescriptorWithInclude(path, "name=\"Runtime\" key=\"HKLM\\Software\\Stelmar\\ZNRD2\"", parts);
}

void UpdateServerStandIn::SetNestedIncludes(const std::string& path, int levels) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    // Builds a chain in which the top file includes level1.xml, each level N includes level N+1,
    // and the last level holds the Deepest component. With levels 2 this stores path, level1.xml
    // and level2.xml; with levels below 1 no level file is stored.
    SetFile(
        path,
        "<?xml version=\"1.0\"?>\n<system name=\"Nested\">\n  <include URL=\"level1.xml\"/>\n</system>\n");
    for (int level = 1; level <= levels; ++level) {
        std::string body = level < levels
                               ? "  <include URL=\"level" + std::to_string(level + 1) + ".xml\"/>\n"
                               : "  <component name=\"Deepest\" version=\"1.0.010101\"/>\n";
        SetFile(folder + "level" + std::to_string(level) + ".xml",
                "<?xml version=\"1.0\"?>\n<include>\n" + body + "</include>\n");
    }
}

std::string UpdateServerStandIn::HostAndPort() const {
    return "127.0.0.1:" + std::to_string(Port());
}

std::string UpdateServerStandIn::HostsUrl() const {
    return m_http.Url(kHostsPath);
}

std::vector<std::string> UpdateServerStandIn::RequestedFiles() const {
    std::vector<std::string> files;
    for (const StandInRequest& request : m_http.Requests()) {
        if (request.path == kPage) {
            // A kPage request contributes its decoded file parameter, or "" when it has none.
            // Hosts page requests are skipped, and any other path loses its leading '/'.
            files.push_back(QueryValue(request.target, "file"));
        } else if (request.path != kHostsPath) {
            files.push_back(request.path.substr(1));
        }
    }
    return files;
}

void UpdateServerStandIn::Reply(const StandInRequest& request, const std::string& path,
                                StandInReplyStream& stream) const {
    // The entry is copied under the lock and the reply is written outside it, so a stalled reply
    // never holds m_mutex against other requests or Put.
    Entry entry;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_files.find(path);
        if (found == m_files.end()) {
            // "not found" is 9 bytes, matching the Content-Length.
            stream.WriteHead(404, {{"Content-Length", "9"}});
            stream.Write("not found");
            return;
        }
        entry = found->second;
    }
    switch (entry.kind) {
        case Entry::Kind::Status:
            stream.WriteHead(entry.status, {{"Content-Length", std::to_string(entry.content.size())}});
            stream.Write(entry.content);
            return;
        case Entry::Kind::Stall: {
            StandInHeaders headers{{"Content-Length", std::to_string(entry.declaredSize)}};
            // The validator is a header name and value; an empty name means no validator header is
            // sent.
            if (!entry.validator.first.empty()) {
                headers.push_back(entry.validator);
            }
            stream.WriteHead(200, headers);
            stream.Write(entry.content);
            stream.Stall();
            return;
        }
        case Entry::Kind::Content: {
            // When ranges are honoured, RangeResponse builds the status, headers and body from the
            // request; otherwise the whole content goes out as 200.
            const StandInResponse response = entry.ranges == Ranges::Honour
                                                 ? RangeResponse(entry.content, request, entry.validator)
                                                 : StandInResponse{200, {}, entry.content};
            StandInHeaders headers = response.headers;
            // Content-Length is added here from the body actually sent, after the response's own
            // headers.
            headers.emplace_back("Content-Length", std::to_string(response.body.size()));
            stream.WriteHead(response.status, headers);
            stream.Write(response.body);
            return;
        }
    }
}

}  // namespace testing_support
