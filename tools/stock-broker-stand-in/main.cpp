// kov-stock-broker: runs the stock broker's stand-in servers on free loopback
// ports and prints where they are, for running the stocks edition by hand.
//
//   kov-stock-broker [CA-FILE] [USER:PASSWORD]...
//
// The trading interface is HTTPS with a certificate made at start; it is
// written to CA-FILE (default: stock-broker-ca.pem in the current folder),
// which the library must be told to trust. Without users, "demo" with password
// "demo" may log in. The stream carries live quotes and Level II books of the
// symbols the client subscribes, a round a second, going on from the close the
// served history ends at. Runs until interrupted.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <thread>

#include "testing/stockbroker/StockBrokerStandIn.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string caFile = "stock-broker-ca.pem";
    int firstUser = 1;
    if (argc > 1 && std::string(argv[1]).find(':') == std::string::npos) {
        caFile = argv[1];
        firstUser = 2;
    }
    try {
        testing_support::StockBrokerStandIn broker;
        broker.AddDemoData();
        broker.StreamLivePrices();
        for (int i = firstUser; i < argc; ++i) {
            const std::string pair(argv[i]);
            const std::size_t colon = pair.find(':');
            if (colon == std::string::npos || colon == 0) {
                std::fprintf(stderr, "kov-stock-broker: a user is NAME:PASSWORD\n");
                return 2;
            }
            testing_support::StockBrokerAccount account;
            account.accountId = std::to_string(200000000 + i);
            account.description = "Account of " + pair.substr(0, colon);
            account.associated = true;
            broker.AddUser(pair.substr(0, colon), pair.substr(colon + 1), {account});
        }
        std::ofstream(caFile) << broker.CertificatePem();
        std::printf("trading interface  https://%s  (CA file %s)\n", broker.TradingHost().c_str(), caFile.c_str());
        std::printf("streaming service  http://%s\n", broker.StreamingHost().c_str());
        std::fflush(stdout);
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        while (g_stop == 0) {
            // Keep the stream alive as the broker does.
            broker.StreamWrite(testing_support::StockBrokerStandIn::HeartbeatFrame());
            for (int tick = 0; tick < 10 && g_stop == 0; ++tick) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kov-stock-broker: %s\n", e.what());
        return 1;
    }
    return 0;
}
