#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "verifieddownload/UpdateHost.h"
#include "platform/Sha256.h"
#include "testing/Eventually.h"
#include "testing/HttpStandIn.h"

namespace updates_testing {

// The maker's update host on loopback HTTPS: files served with their lines
// in the digest manifest, each line right, wrong or left out as a test needs.
class UpdateHostStandIn {
public:
    enum class Listing { Right, Wrong, Missing };

    UpdateHostStandIn() {
        m_server.Route("GET", app::UpdateHostSettings::kManifestPath,
                       [this](const testing_support::StandInRequest&) {
                           std::lock_guard lock(m_mutex);
                           std::string text;
                           for (const auto& [path, digest] : m_lines) {
                               text += digest + "  " + path + "\n";
                           }
                           return testing_support::StandInResponse{200, {}, text};
                       });
    }

    void Publish(const std::string& path, const std::string& content, Listing listing = Listing::Right) {
        m_server.ServeContent(path, content, testing_support::HttpStandIn::Ranges::Honour);
        List(path, content, listing);
    }

    // A file whose transfer sends its first kilobyte and then holds the
    // connection until the client lets go.
    void PublishStalling(const std::string& path) {
        m_server.StreamRoute(
            "GET", path,
            [](const testing_support::StandInRequest&, testing_support::StandInReplyStream& out) {
                out.WriteHead(200, {{"Content-Length", "100000"}});
                out.Write(std::string(1024, 'x'));
                out.Stall();
            });
        List(path, "whatever", Listing::Right);
    }

    app::UpdateHostSettings Settings() const {
        app::UpdateHostSettings settings;
        settings.host = "127.0.0.1:" + std::to_string(m_server.Port());
        settings.extraTrustedCaPem = m_server.CertificatePem();
        // Bounds for a loaded machine: a stalled transfer is ended by its
        // test's cancel, never by waiting these out.
        settings.connectTimeout = testing_support::kEventBound;
        settings.idleTimeout = testing_support::kEventBound;
        return settings;
    }

    testing_support::HttpStandIn& Server() { return m_server; }

    // Whether the file itself was asked for (the manifest always is).
    bool WasFetched(const std::string& path) const {
        for (const testing_support::StandInRequest& request : m_server.Requests()) {
            if (request.path == path) {
                return true;
            }
        }
        return false;
    }

private:
    void List(const std::string& path, const std::string& content, Listing listing) {
        std::lock_guard lock(m_mutex);
        switch (listing) {
            case Listing::Right:
                m_lines[path] = plat::Sha256Hex(content);
                break;
            case Listing::Wrong:
                m_lines[path] = plat::Sha256Hex(content + "tampered");
                break;
            case Listing::Missing:
                m_lines.erase(path);
                break;
        }
    }

    std::mutex m_mutex;
    std::map<std::string, std::string> m_lines;
    testing_support::HttpStandIn m_server{testing_support::HttpStandIn::Scheme::Https};
};

// Nothing a download leaves behind may stay in the temporary folder.
inline bool IsEmptyFolder(const std::filesystem::path& folder) {
    return std::filesystem::is_empty(folder);
}

}  // namespace updates_testing
