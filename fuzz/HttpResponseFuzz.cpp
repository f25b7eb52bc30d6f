// Serves any bytes as the server's whole reply, status line and headers
// included, to a resumed download and to a plain request over loopback. The
// first byte gives the size of the partial file the download resumes. A
// download that reports the file saved has it whole, as large as it says.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "PrivateFolder.h"
#include "platform/HttpClient.h"

namespace {

// Answers every connection with the current reply, then closes it.
class LoopbackServer {
public:
    LoopbackServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::abort();
        }
        m_port = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();  // serves until the process ends
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/file"; }

    void SetReply(std::string reply) {
        const std::lock_guard lock(m_mutex);
        m_reply = std::move(reply);
    }

private:
    void Serve() {
        for (;;) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                continue;
            }
            ReadRequest(client);
            std::string reply;
            {
                const std::lock_guard lock(m_mutex);
                reply = m_reply;
            }
            for (std::size_t sent = 0; sent < reply.size();) {
                const ssize_t written =
                    ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (written <= 0) {
                    break;
                }
                sent += static_cast<std::size_t>(written);
            }
            ::shutdown(client, SHUT_RDWR);
            ::close(client);
        }
    }

    // Up to the blank line that ends a request without a body.
    static void ReadRequest(int client) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return;
            }
            request.append(buffer, static_cast<std::size_t>(got));
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::string m_reply;
};

plat::HttpOptions QuickOptions() {
    plat::HttpOptions options;
    options.connectTimeout = std::chrono::seconds(2);
    options.idleTimeout = std::chrono::seconds(2);
    options.totalTimeout = std::chrono::seconds(4);
    options.maxRedirects = 0;
    return options;
}

std::uint64_t FileSize(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static LoopbackServer server;
    if (size < 1) {
        return 0;
    }
    server.SetReply(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    const std::filesystem::path target = fuzzing::PrivateFolder() / "download";
    std::filesystem::remove(target);
    std::ofstream(target.string() + ".part", std::ios::binary) << std::string(data[0], 'x');
    plat::HttpOptions options = QuickOptions();
    options.resume = true;
    const plat::HttpResult download = plat::HttpClient::DownloadToFile(server.Url(), target, options);
    if (download.saved &&
        (FileSize(target) != download.fileSize || download.resumedFrom > download.fileSize)) {
        std::abort();
    }
    std::filesystem::remove(target.string() + ".part");

    plat::HttpClient::Get(server.Url(), QuickOptions());
    return 0;
}
