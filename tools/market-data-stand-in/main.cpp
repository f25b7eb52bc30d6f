// kov-market-data: runs the market-data service stand-in on a loopback port,
// for running the program and the tests by hand against generated data, and
// the futures data host with the history files of the same market on a free
// one, whose address it prints ("futures data host http://...").
//
//   kov-market-data PORT [USER:PASSWORD]...
//
// Without users, "demo" with password "demo" may log on.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <charconv>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/FuturesDataHost.h"
#include "tools/market-data-stand-in/MarketDataService.h"

namespace {

using boost::asio::ip::tcp;

// A blocking connection served on its own thread; errors end it.
class SocketChannel : public testing_support::ServiceChannel {
public:
    // Takes ownership of the accepted socket; the channel is the only holder of it from here on.
    explicit SocketChannel(tcp::socket socket) : m_socket(std::move(socket)) {}

    // Blocks until exactly count bytes have arrived; boost::asio::read throws on end of stream or
    // error, which ends the session thread through the catch in main.
    std::string ReadExactly(std::size_t count) override {
        std::string bytes(count, '\0');
        boost::asio::read(m_socket, boost::asio::buffer(bytes));
        return bytes;
    }
    // Sends the whole buffer or throws; it never returns after a partial write.
    void Write(std::string_view bytes) override { boost::asio::write(m_socket, boost::asio::buffer(bytes)); }
    // Errors are ignored because main calls this on every session at exit, including those whose
    // peer has already gone.
    void Close() override {
        boost::system::error_code ignored;
        m_socket.shutdown(tcp::socket::shutdown_both, ignored);
        m_socket.close(ignored);
    }
    // Reads and discards incoming bytes until the peer closes or a read fails, so the connection
    // stays open without any reply being sent.
    void Stall() override {
        char sink[512];
        boost::system::error_code error;
        while (!error) {
            m_socket.read_some(boost::asio::buffer(sink), error);
        }
    }

private:
    tcp::socket m_socket;
};

// Accepts only a decimal number that fills the whole text and lies in 1..65535; "8080" passes,
// while "80x", "70000" and "0" fail.
bool ParsePort(const char* text, unsigned short& port) {
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), port);
    return error == std::errc() && end == view.data() + view.size() && port != 0;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned short port = 0;
    if (argc < 2 || !ParsePort(argv[1], port)) {
        std::fprintf(stderr, "usage: kov-market-data PORT [USER:PASSWORD]...\n");
        return 2;
    }
    testing_support::MarketDataService::Options options;
    // Users given on the command line replace the default demo user instead of adding to it.
    if (argc > 2) {
        options.users.clear();
    }
    for (int i = 2; i < argc; ++i) {
        const std::string_view pair(argv[i]);
        const std::size_t colon = pair.find(':');
        // A missing colon or an empty name is rejected, but an empty password after the colon is
        // allowed.
        if (colon == std::string_view::npos || colon == 0) {
            std::fprintf(stderr, "kov-market-data: a user is NAME:PASSWORD\n");
            return 2;
        }
        // Each user's number is 1000 plus its argument index, so the user in argv[2] gets 1002; a
        // repeated name keeps the last password and number.
        options.users[std::string(pair.substr(0, colon))] = {std::string(pair.substr(colon + 1)), 1000 + i};
    }
    testing_support::MarketDataService service(options);
    testing_support::FuturesDataHost futuresHost;
    for (const std::string& name : service.FuturesFileNames()) {
        // The name is captured by value so each served file asks for its own name; a name the
        // service returns nothing for is served as empty text.
        futuresHost.Serve(name,
                          [&service, name] { return service.FuturesFile(name).value_or(std::string()); });
    }
    struct Session {
        std::shared_ptr<SocketChannel> channel;
        std::thread thread;
    };
    std::vector<Session> sessions;
    int result = 0;
    try {
        boost::asio::io_context io;
        // Binds to loopback only; a port already in use throws here and is reported by the outer
        // catch.
        tcp::acceptor acceptor(io, tcp::endpoint(boost::asio::ip::address_v4::loopback(), port));
        std::printf("kov-market-data listening on 127.0.0.1:%u\n", static_cast<unsigned>(port));
        std::printf("futures data host %s\n", futuresHost.BaseUrl().c_str());
        std::fflush(stdout);
        // Runs until accept throws; each connection gets its own thread, and all threads share the
        // one service.
        for (;;) {
            auto channel = std::make_shared<SocketChannel>(acceptor.accept());
            // The channel is held both here and in sessions, so it outlives either holder.
            std::thread thread([&service, channel] {
                try {
                    service.Serve(*channel);
                } catch (const std::exception&) {
                    // The client went away.
                }
            });
            sessions.push_back({std::move(channel), std::move(thread)});
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kov-market-data: %s\n", e.what());
        result = 1;
    }
    // Each socket is closed before its join so that a thread blocked reading on it fails and
    // returns.
    for (Session& session : sessions) {
        session.channel->Close();
        session.thread.join();
    }
    return result;
}
