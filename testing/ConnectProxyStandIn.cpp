#include "testing/ConnectProxyStandIn.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <array>

namespace testing_support {

namespace asio = boost::asio;

ConnectProxyStandIn::ConnectProxyStandIn() : m_server([this](StandInConnection& client) { Serve(client); }) {}

std::vector<std::string> ConnectProxyStandIn::Targets() const {
    std::lock_guard lock(m_mutex);
    return m_targets;
}

void ConnectProxyStandIn::Serve(StandInConnection& client) {
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos) {
        head += client.ReadSome(4096);
    }
    const std::string line = head.substr(0, head.find("\r\n"));
    constexpr std::string_view kConnect = "CONNECT 127.0.0.1:";
    if (line.rfind(kConnect, 0) != 0) {
        client.Write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
        return;
    }
    const std::string target = line.substr(8, line.find(' ', 8) - 8);
    {
        std::lock_guard lock(m_mutex);
        m_targets.push_back(target);
    }
    asio::io_context io;
    asio::ip::tcp::socket upstream(io);
    boost::system::error_code error;
    upstream.connect({asio::ip::make_address("127.0.0.1"),
                      static_cast<unsigned short>(std::stoi(target.substr(target.find(':') + 1)))},
                     error);
    if (error) {
        client.Write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
        return;
    }
    client.Write("HTTP/1.1 200 Connection established\r\n\r\n");
    // One thread relays both ways; the stand-in's stop shuts the client's
    // socket down, which ends the relay like a close.
    const int sides[2] = {client.Socket().native_handle(), upstream.native_handle()};
    std::array<char, 16384> buffer;
    for (;;) {
        pollfd ready[2] = {{sides[0], POLLIN, 0}, {sides[1], POLLIN, 0}};
        // A `poll` failure ends the relay; on return the upstream socket closes along with its
        // `io_context`.
        if (::poll(ready, 2, -1) < 0) {
            return;
        }
        for (int from = 0; from < 2; ++from) {
            if (ready[from].revents == 0) {
                continue;
            }
            const ssize_t got = ::recv(sides[from], buffer.data(), buffer.size(), 0);
            // Zero from `recv` means that side closed, so a close or error on either side ends
            // both directions at once.
            if (got <= 0) {
                return;
            }
            // `send` may take only part of the chunk, so it loops until all of it is passed on.
            // `MSG_NOSIGNAL` turns a write to a closed peer into an error return instead of
            // `SIGPIPE`.
            for (ssize_t sent = 0; sent < got;) {
                const ssize_t n = ::send(sides[1 - from], buffer.data() + sent,
                                         static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
                if (n <= 0) {
                    return;
                }
                sent += n;
            }
        }
    }
}

}  // namespace testing_support
