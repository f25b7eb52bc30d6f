#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testing/HttpStandIn.h"

namespace testing_support {

// The broker's update server on loopback HTTPS: the host-status page
// "Hosts.jsp", update descriptors and files, all asked for by POST either at
// the download page ("<page>?file=<path>&id=<n>") or at their own path
// ("/<path>?id=<n>"). Files honour or ignore ranges, answer error statuses
// or stall after a part of their body; every request is kept in the log.
class UpdateServerStandIn {
public:
    static constexpr const char* kPage = "/servlet/Download";
    static constexpr const char* kHostsPath = "/Hosts.jsp";

    struct Host {
        std::string name;
        std::string status;        // empty: no status attribute
        std::string inactiveText;  // empty: no inactive_text attribute
    };

    enum class Ranges { Honour, Ignore };

    UpdateServerStandIn();

    // "<hosts>" with a "<host>" element for each entry.
    static std::string HostsDocument(const std::vector<Host>& hosts);
    // Serves the text as the host-status page.
    void SetHostsPage(std::string text);

    // A file under its path ("SLM/UpdaterDescriptor.xml"), at the download
    // page and at its own path.
    // With ranges honoured it is identified by `validator` (RangeResponse).
    void SetFile(const std::string& path, std::string content, Ranges ranges = Ranges::Honour,
                 StandInValidator validator = {});
    // The file answers this status with a short text.
    void SetStatus(const std::string& path, int status);
    // The file announces `declaredSize` bytes (and the validator, when one is
    // given: ContentETag of the whole file lets a later request resume), sends
    // `prefix`, then stalls until the client goes.
    void SetStalled(const std::string& path, std::string prefix, std::size_t declaredSize,
                    StandInValidator validator = {});

    // Descriptor sets. A system descriptor at `path` that includes
    // "parts.xml" beside it, whose components are given as XML text.
    void SetDescriptorWithInclude(const std::string& path, const std::string& systemAttributes,
                                  const std::string& includedComponents);
    // Descriptor sets for the analysis of changes, each a system "Runtime"
    // whose components' files are served too (under their server folder and
    // server name):
    //   Install       a component "System" and a component "Charts", files of both
    //   Update        the same system one version later, one file changed
    //   Groups        files and actions limited to the group "charts"
    //   Forced        a forced component and a forced file
    //   RefFolders    install folders given as "$Component\\sub", one naming no component
    //   HostilePaths  file names and folders that climb out or are absolute
    // The components come in an included "parts.xml" beside the descriptor.
    enum class DescriptorSet { Install, Update, Groups, Forced, RefFolders, HostilePaths };
    void SetDescriptorSet(DescriptorSet set, const std::string& path = "SLM/UpdaterDescriptor.xml");
    // The bytes served for a file of the sets, by server path ("runtime/runtime.dll").
    static std::string SetFileContent(const std::string& serverPath);

    // A descriptor at `path` whose includes nest `levels` deep.
    void SetNestedIncludes(const std::string& path, int levels);

    // "127.0.0.1:<port>" and "https://127.0.0.1:<port>/Hosts.jsp".
    std::string HostAndPort() const;
    std::string HostsUrl() const;
    uint16_t Port() const { return m_http.Port(); }
    const std::string& CertificatePem() const { return m_http.CertificatePem(); }

    // The paths of every file request, in order ("file" of the page or the
    // request's own path without its leading "/").
    std::vector<std::string> RequestedFiles() const;
    std::vector<StandInRequest> Requests() const { return m_http.Requests(); }
    HttpStandIn& Http() { return m_http; }

private:
    struct Entry {
        enum class Kind { Content, Status, Stall } kind = Kind::Content;
        std::string content;
        Ranges ranges = Ranges::Honour;
        int status = 200;
        std::size_t declaredSize = 0;
        StandInValidator validator;
    };

    void Put(const std::string& path, Entry entry);
    void Reply(const StandInRequest& request, const std::string& path, StandInReplyStream& stream) const;

    mutable std::mutex m_mutex;
    std::map<std::string, Entry> m_files;
    HttpStandIn m_http{HttpStandIn::Scheme::Https};
};

}  // namespace testing_support
