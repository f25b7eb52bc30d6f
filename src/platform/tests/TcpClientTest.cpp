/*
 * Exercises plat::TcpClient against a local TcpStandIn server that runs a script for each
 * connection on its own thread. The tests cover connecting, sending, exact and partial receives
 * under time limits, and Shutdown called from another thread. Each TcpResult carries a status, the
 * bytes that arrived and an error text, and the tests check that a receive that stops early still
 * returns the bytes that came. Shutdown ends blocked calls at once and leaves the client reporting
 * Closed, even for a new Connect, until Close. kEventBound limits waits for events that are
 * expected to happen, while short explicit limits are used where a timeout is the expected
 * outcome.
 */
#include "platform/TcpClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "platform/tests/BytePattern.h"
#include "testing/Eventually.h"
#include "testing/TcpStandIn.h"

namespace {

using namespace std::chrono_literals;
using plat::TcpClient;
using plat::TcpResult;
using plat::TcpStatus;
using testing_support::StandInConnection;
using testing_support::TcpStandIn;
using Clock = std::chrono::steady_clock;
using platform_tests::Pattern;
using testing_support::kEventBound;

TEST(TcpClient, ExactRequestAndReplyAcrossFragmentedWrites) {
    const std::string request = Pattern(512);
    const std::string reply = Pattern(1172);
    std::promise<std::string> received;
    TcpStandIn server([&](StandInConnection& connection) {
        // The promise carries what the server read back to the test thread, which compares it at
        // the end.
        received.set_value(connection.ReadExactly(request.size()));
        // Pieces with pauses between them, as a slow line delivers a reply.
        for (size_t at = 0; at < reply.size(); at += 300) {
            connection.Write(reply.substr(at, 300));
            std::this_thread::sleep_for(2ms);
        }
        connection.ReadExactly(1);  // hold the connection until the client is done
    });

    TcpClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port(), kEventBound).Ok());
    EXPECT_TRUE(client.IsOpen());
    ASSERT_TRUE(client.SendAll(request).Ok());
    const TcpResult result = client.ReceiveExactly(reply.size(), kEventBound);
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.bytes, reply);
    // get waits until the server thread has read the whole request.
    EXPECT_EQ(received.get_future().get(), request);
}

TEST(TcpClient, LargeSendArrivesWhole) {
    // Far more than the socket buffers hold, so SendAll must wait and go on.
    const std::string bytes = Pattern(8 * 1024 * 1024);
    std::promise<bool> same;
    TcpStandIn server([&](StandInConnection& connection) {
        // The server compares on its own thread and passes only the verdict back through the
        // promise.
        same.set_value(connection.ReadExactly(bytes.size()) == bytes);
        connection.Write("k");
    });

    TcpClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port(), kEventBound).Ok());
    // SendAll is given a time limit here and keeps writing as the server drains the socket.
    ASSERT_TRUE(client.SendAll(bytes, kEventBound).Ok());
    EXPECT_EQ(client.ReceiveExactly(1, kEventBound).bytes, "k");
    EXPECT_TRUE(same.get_future().get());
}

TEST(TcpClient, ReceiveThatStopsEarlyKeepsTheBytesThatArrived) {
    struct Case {
        const char* name;
        TcpStandIn::Script script;
        TcpStatus status;
        size_t received;
    };
    // One script closes after 600 bytes; the other sends 3 and then stalls past the 150 ms limit.
    // In both cases the partial bytes come back, and the error text counts them, as in "600 of
    // 1172" or "3 of 1172".
    const Case cases[] = {
        {"peer closes mid-message", [](StandInConnection& c) { c.Write(Pattern(600)); }, TcpStatus::Closed,
         600},
        {"peer stalls mid-message",
         [](StandInConnection& c) {
             c.Write(Pattern(3));
             c.Stall();
         },
         TcpStatus::TimedOut, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TcpStandIn server(c.script);
        TcpClient client;
        ASSERT_TRUE(client.Connect("127.0.0.1", server.Port(), kEventBound).Ok());
        const TcpResult result = client.ReceiveExactly(1172, 150ms);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.bytes, Pattern(c.received));
        EXPECT_NE(result.error.find(std::to_string(c.received) + " of 1172"), std::string::npos)
            << result.error;
    }
}

TEST(TcpClient, ReceiveSomeAndWaitReadable) {
    TcpStandIn server([](StandInConnection& connection) {
        connection.ReadExactly(1);
        connection.Write("abc");
        // The server waits for one more byte, which keeps the connection open so the client never
        // sees it end.
        connection.ReadExactly(1);
    });
    TcpClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port(), kEventBound).Ok());
    // Nothing comes before the client's byte: the short waits time out.
    // Nothing comes before the client's byte: the short waits time out.
    EXPECT_EQ(client.WaitReadable(30ms).status, TcpStatus::TimedOut);
    // ReceiveSome gives up after 30 ms as well, reporting TimedOut rather than an empty success.
    EXPECT_EQ(client.ReceiveSome(100, 30ms).status, TcpStatus::TimedOut);

    ASSERT_TRUE(client.SendAll("x").Ok());
    EXPECT_TRUE(client.WaitReadable(1s).Ok());
    std::string got;
    // ReceiveSome may return fewer bytes than asked for, so the loop gathers until all three have
    // arrived.
    while (got.size() < 3) {
        const TcpResult result = client.ReceiveSome(100, kEventBound);
        ASSERT_TRUE(result.Ok()) << result.error;
        got += result.bytes;
    }
    EXPECT_EQ(got, "abc");
}

TEST(TcpClient, ShutdownFromAnotherThreadWakesBlockedCallsAtOnce) {
    struct Case {
        const char* name;
        std::function<TcpResult(TcpClient&)> blockingCall;
        TcpStatus status;
    };
    const Case cases[] = {
        {"ReceiveExactly", [](TcpClient& c) { return c.ReceiveExactly(16, kEventBound); }, TcpStatus::Closed},
        {"ReceiveSome", [](TcpClient& c) { return c.ReceiveSome(16, kEventBound); }, TcpStatus::Closed},
        // Readable: the next receive tells that the connection has ended.
        {"WaitReadable", [](TcpClient& c) { return c.WaitReadable(10s); }, TcpStatus::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stall keeps the server from ever writing, so each blocking call waits until Shutdown.
        TcpStandIn server([](StandInConnection& connection) { connection.Stall(); });
        TcpClient client;
        ASSERT_TRUE(client.Connect("127.0.0.1", server.Port(), kEventBound).Ok());
        // launch::async runs the call on a separate thread, so the test thread stays free to call
        // Shutdown.
        auto reader = std::async(std::launch::async, [&] { return c.blockingCall(client); });
        EXPECT_EQ(reader.wait_for(20ms), std::future_status::timeout);  // it does block

        client.Shutdown();
        // Shutdown must wake the blocked call well within kEventBound, not after its own limit
        // runs out.
        ASSERT_EQ(reader.wait_for(kEventBound), std::future_status::ready);
        EXPECT_EQ(reader.get().status, c.status);
        // Every later call reports the end too, until Close().
        EXPECT_EQ(client.ReceiveSome(1, kEventBound).status, TcpStatus::Closed);
        EXPECT_EQ(client.SendAll("x").status, TcpStatus::Closed);
        // Close ends the shut-down state and leaves the client unopened.
        client.Close();
        EXPECT_FALSE(client.IsOpen());
    }
}

TEST(TcpClient, ConnectFailuresAndReconnect) {
    TcpStandIn server([](StandInConnection& connection) { connection.Write("hello"); });
    // With connections refused, Connect fails with an error whose text names the refusal.
    server.RefuseConnections();
    TcpClient client;
    TcpResult result = client.Connect("127.0.0.1", server.Port(), kEventBound);
    EXPECT_EQ(result.status, TcpStatus::Error);
    EXPECT_NE(result.error.find("refused"), std::string::npos) << result.error;
    EXPECT_FALSE(client.IsOpen());
    EXPECT_EQ(client.ReceiveSome(1, 10ms).status, TcpStatus::Error);  // not connected

    // UnansweredPort gives a port where a connect gets no answer at all, so only the 150 ms limit
    // ends the attempt.
    testing_support::UnansweredPort unanswered;
    const auto start = Clock::now();
    result = client.Connect("127.0.0.1", unanswered.Port(), 150ms);
    const auto elapsed = Clock::now() - start;
    EXPECT_EQ(result.status, TcpStatus::TimedOut) << result.error;
    // The elapsed time shows that Connect waited out its whole limit rather than giving up early.
    EXPECT_GE(elapsed, 150ms);

    server.AcceptConnections();
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port(), kEventBound).Ok());
    EXPECT_EQ(client.ReceiveExactly(5, kEventBound).bytes, "hello");
    // A count of 1 shows that only the last attempt produced a connection.
    EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST(TcpClient, ShutdownEndsAConnectThatGetsNoAnswer) {
    testing_support::UnansweredPort unanswered;
    TcpClient client;
    auto connect = std::async(std::launch::async,
                              [&] { return client.Connect("127.0.0.1", unanswered.Port(), kEventBound); });
    EXPECT_EQ(connect.wait_for(50ms), std::future_status::timeout);  // it does wait

    client.Shutdown();
    ASSERT_EQ(connect.wait_for(kEventBound), std::future_status::ready);
    // Closed, not timed out: the shut-down ended it, not its own time.
    const TcpResult result = connect.get();
    EXPECT_EQ(result.status, TcpStatus::Closed) << result.error;
    EXPECT_FALSE(client.IsOpen());

    // A shut-down client stays so, also for a Connect that starts later, until Close().
    TcpStandIn server([](StandInConnection& connection) { connection.Write("hello"); });
    EXPECT_EQ(client.Connect("127.0.0.1", server.Port(), kEventBound).status, TcpStatus::Closed);
    client.Close();
    // After Close the same client connects normally and receives the script's greeting.
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port(), kEventBound).Ok());
    EXPECT_EQ(client.ReceiveExactly(5, kEventBound).bytes, "hello");
}

}  // namespace
