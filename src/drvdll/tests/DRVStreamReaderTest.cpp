/*
 * Exercises the byte ring buffer THTTPStream and the frame reader DRVStreamReader that sits on it.
 * The buffer cases check that growth keeps byte order even when the held bytes wrap, and that
 * typed reads are big-endian and take nothing when bytes are missing. ReaderFixture joins a reader
 * to a stream, an atomic failure flag, and getters for the chunk time-out and for termination. Its
 * hooks record what each frame did, and RunBatch repeats ReadStreamFrame the way the worker does.
 * The reader is driven through split frames, short headers, mixed frame kinds, time-outs, a
 * stopped session (chunk time-out 0), termination and ReadUntil.
 */
#include "DRVStreamReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>
#include <vector>

#include "THTTPStream.h"
#include "testing/Eventually.h"
#include "testing/stockbroker/StockBrokerStandIn.h"

namespace {

using namespace std::chrono_literals;
using testing_support::StockBrokerStandIn;

TEST(THTTPStream, GrowsKeepingTheOrderAlsoWhenWrapped) {
    // The first run starts from an empty buffer. The second writes and reads 9000 bytes first, so
    // the 1500 bytes written next straddle the end of the store before the buffer has to grow.
    for (const std::size_t before : {std::size_t(0), std::size_t(9000)}) {
        THTTPStream stream;
        std::string expected;
        if (before > 0) {
            // Move the read position near the end so that held bytes wrap around.
            stream.Write(std::string(before, 'x'));
            std::string sink(before, '\0');
            // The read only advances the read position. ASSERT stops the run because a failed read
            // would leave nothing wrapped.
            ASSERT_TRUE(stream.Read(sink.data(), before));
            std::string wrapped(1500, '\0');
            // The bytes count up from 'a', so neighbouring bytes differ and any reordering during
            // growth shows in the final comparison.
            std::iota(wrapped.begin(), wrapped.end(), 'a');
            stream.Write(wrapped);
            expected = wrapped;
        }
        std::string big(12000, '\0');
        // The bytes cycle through all 256 values, so a misplaced byte after the copy cannot match
        // by chance.
        std::iota(big.begin(), big.end(), 0);
        stream.Write(big);
        expected += big;
        // Both runs hold different amounts (12000 or 13500 bytes) but expect the same capacity,
        // 110000, so a wrapped start does not change how far the store grows.
        EXPECT_EQ(stream.Capacity(), 110000u);
        EXPECT_EQ(stream.Count(), expected.size());
        // Peek must not consume: TakeAll on the next line still has to return every byte from the
        // start.
        EXPECT_EQ(stream.Peek(10), expected.substr(0, 10));
        EXPECT_EQ(stream.TakeAll(), expected);
    }
    THTTPStream huge;
    huge.Write(std::string(350000, 'h'));  // one write beyond a single step
    EXPECT_EQ(huge.Count(), 350000u);
    // Only a lower bound is checked, because the growth for one write larger than a step is not
    // pinned here.
    EXPECT_GE(huge.Capacity(), 350000u);
}

TEST(THTTPStream, TypedReadsAreBigEndianAndNeedEveryByte) {
    THTTPStream stream;
    std::string bytes;
    StockBrokerStandIn::PutShort(bytes, 0x1234);
    StockBrokerStandIn::PutInt(bytes, -2);
    // Every byte of this value differs, so a byte-order mistake in the 64-bit read cannot go
    // unnoticed.
    StockBrokerStandIn::PutInt64(bytes, 0x0102030405060708);
    StockBrokerStandIn::PutFloat(bytes, 1.5f);
    StockBrokerStandIn::PutDouble(bytes, -2.25);
    stream.Write(bytes);
    std::uint16_t u16 = 0;
    std::int32_t i32 = 0;
    std::int64_t i64 = 0;
    float f = 0;
    double d = 0;
    // The reads are chained with && so each one runs only after the previous one succeeded. A
    // short read anywhere fails the assertion.
    ASSERT_TRUE(stream.ReadUInt16(u16) && stream.ReadInt32(i32) && stream.ReadInt64(i64) &&
                stream.ReadFloat(f) && stream.ReadDouble(d));
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(i64, 0x0102030405060708);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
    // One byte is fewer than the four ReadInt32 needs.
    stream.Write("\x01", 1);
    EXPECT_FALSE(stream.ReadInt32(i32));
    // The failed read resets the output to 0 (it held -2), not just leaving it untouched.
    EXPECT_EQ(i32, 0);
    EXPECT_EQ(stream.Count(), 1u);  // nothing taken
}

// A reader over a stream with a settable chunk time-out, and hooks that record what reading frames did.
struct ReaderFixture : ::testing::Test {
    THTTPStream stream;
    // The reader raises this flag on a chunk time-out. While it is up, every read returns zero at
    // once.
    std::atomic<bool> readFailure{false};
    // Long enough that a frame written in pieces is never cut on a loaded machine.
    std::atomic<double> chunkTimeout{std::chrono::duration<double>(testing_support::kEventBound).count()};
    std::atomic<bool> terminated{false};
    // The two lambdas are called by the reader itself, so the code can change chunkTimeout or
    // terminated while a read is waiting.
    DRVStreamReader reader{stream, readFailure, [this] { return chunkTimeout.load(); },
                           [this] { return terminated.load(); }};

    std::vector<int> statuses;
    std::string pings;
    std::vector<std::string> messages;
    std::vector<std::string> logLines;
    std::vector<std::pair<int, std::string>> decoded;  // service id, what its decoder read
    DRVFrameHooks hooks;

    ReaderFixture() {
        hooks.setStatus = [this](int status) { statuses.push_back(status); };
        hooks.ping = [this](char ping) { pings += ping; };
        hooks.message = [this](const std::string& text) { messages.push_back(text); };
        // The decoder pulls a length-prefixed string from the same reader, so it consumes payload
        // bytes just as a real field decoder would.
        hooks.decodeFields = [this](std::uint16_t sid) { decoded.emplace_back(sid, reader.ReadString()); };
        hooks.decodeBlock = [this](std::uint16_t sid, const std::string& block) {
            decoded.emplace_back(sid, block);
        };
        hooks.log = [this](int, const std::string& line) { logLines.push_back(line); };
    }

    // Runs frames as the worker's batch does: until a frame ends the batch or the buffer is empty.
    int RunBatch() {
        int frames = 0;
        // The cap of 100 stops a loop that never ends a batch. The frame that ends the batch is
        // counted too, so a batch stopped by its first frame returns 1.
        while (stream.Count() > 0 && frames < 100) {
            ++frames;
            if (!ReadStreamFrame(reader, hooks)) {
                break;
            }
        }
        return frames;
    }
};

TEST_F(ReaderFixture, FrameSplitAcrossChunksIsDecodedWhole) {
    std::string payload;
    StockBrokerStandIn::PutString(payload, "IBM 141.25");
    const std::string frame = StockBrokerStandIn::ServiceFrame(1, payload);
    // Only 5 bytes arrive first. The rest come in 3 bytes and then the remainder, 50 ms apart, and
    // ReadStreamFrame must wait for both pieces.
    stream.Write(frame.substr(0, 5));
    std::thread writer([&] {
        std::this_thread::sleep_for(50ms);
        stream.Write(frame.substr(5, 3));
        std::this_thread::sleep_for(50ms);
        stream.Write(frame.substr(8));
    });
    EXPECT_TRUE(ReadStreamFrame(reader, hooks));
    writer.join();
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0], std::make_pair(1, std::string("IBM 141.25")));
    EXPECT_FALSE(readFailure.load());
    EXPECT_EQ(pings, "G");
    EXPECT_EQ(stream.Count(), 0u);
}

TEST_F(ReaderFixture, HeaderCutShortWaitsForTheNextTurn) {
    // Two bytes are too few for a frame header. The reader returns true and leaves them in place,
    // so the next turn can retry once more bytes arrive.
    stream.Write(std::string("S\x00", 2));
    EXPECT_TRUE(ReadStreamFrame(reader, hooks));
    EXPECT_EQ(stream.Count(), 2u);  // nothing taken
    EXPECT_TRUE(statuses.empty());
}

TEST_F(ReaderFixture, HeartbeatsEachEndTheirBatch) {
    stream.Write("HHH");
    // The 0xFF byte is handled the same way as each 'H': it gives its own status 6, a 'G' ping and
    // the end of a batch.
    stream.Write("\xFF", 1);
    EXPECT_EQ(RunBatch(), 1);
    EXPECT_EQ(RunBatch(), 1);
    EXPECT_EQ(RunBatch(), 1);
    EXPECT_EQ(RunBatch(), 1);
    EXPECT_EQ(statuses, (std::vector<int>{6, 6, 6, 6}));
    EXPECT_EQ(pings, "GGGG");
}

TEST_F(ReaderFixture, FrameKindsAndUnknownServices) {
    std::string value;
    StockBrokerStandIn::PutInt(value, 77);
    std::string tFrame = "T";
    // The first short is the payload length: 4, the size of the int 77 appended below.
    StockBrokerStandIn::PutShort(tFrame, 4);
    StockBrokerStandIn::PutShort(tFrame, 0);
    tFrame += value;
    std::string payload;
    StockBrokerStandIn::PutString(payload, "MSFT");
    stream.Write(StockBrokerStandIn::ServiceFrame(99, std::string("A\nB")) + tFrame +
                 StockBrokerStandIn::NotificationFrame("note \xFF text") +
                 StockBrokerStandIn::MessageFrame("Market closes early") +
                 StockBrokerStandIn::ServiceFrame(23, "ACTIVES") +
                 StockBrokerStandIn::ServiceFrame(81, payload) + StockBrokerStandIn::UnavailableFrame(1) +
                 "H");
    // The seven frames before the trailing 'H' are read; the last of them, the unavailable frame,
    // stops the batch.
    EXPECT_EQ(RunBatch(), 7);  // the "D" frame ends the batch
    ASSERT_EQ(logLines.size(), 1u);
    // The unknown service is logged with its payload, and the newline byte is written as {0A}.
    EXPECT_EQ(logLines[0], "UNKNOWN SID=99 A{0A}B");
    EXPECT_EQ(messages, std::vector<std::string>{"Market closes early"});
    // Service 23 carries raw bytes with no length prefix and comes back whole, through
    // decodeBlock. Service 81 carries a prefixed string, which decodeFields reads.
    EXPECT_EQ(decoded, (std::vector<std::pair<int, std::string>>{{23, "ACTIVES"}, {81, "MSFT"}}));
    EXPECT_EQ(statuses.back(), 9);
    EXPECT_EQ(stream.Count(), 1u);  // the heartbeat waits for the next batch
    EXPECT_FALSE(readFailure.load());
}

TEST_F(ReaderFixture, OverlongTextFailsTheBatchWithChunkTimeout) {
    std::string frame = "M";
    // The payload length is 3003: a 2-byte string length plus 3001 text bytes. The text is longer
    // than the reader accepts.
    StockBrokerStandIn::PutShort(frame, 3003);
    StockBrokerStandIn::PutShort(frame, 0);
    StockBrokerStandIn::PutShort(frame, 3001);
    frame += std::string(3001, 'm');
    stream.Write(frame);
    EXPECT_EQ(RunBatch(), 1);
    EXPECT_TRUE(readFailure.load());
    EXPECT_EQ(statuses.back(), 8);
    EXPECT_TRUE(messages.empty());
    // While the flag is up every read gives zero at once.
    stream.Write(std::string("\x00\x05", 2));
    EXPECT_EQ(reader.ReadShort(), 0);
    EXPECT_EQ(reader.ReadString(), "");
}

TEST_F(ReaderFixture, SilenceBeyondTheChunkTimeoutRaisesTheFlag) {
    chunkTimeout = 0.1;
    // Only the 5 header bytes are written, so the reader waits 0.1 s for the payload and then
    // gives up.
    stream.Write(StockBrokerStandIn::ServiceFrame(1, "").substr(0, 5));  // a payload that never comes
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ReadStreamFrame(reader, hooks));
    // Half the event bound is far above 0.1 s, so passing shows the short chunk time-out was
    // honoured.
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing_support::kEventBound / 2);
    EXPECT_TRUE(readFailure.load());
    EXPECT_EQ(statuses.back(), 8);

    // A notification whose end never comes fails the same way.
    readFailure = false;
    // Clear drops the header left from the first case, so the next frame is read from its own
    // start.
    stream.Clear();
    // The 12 bytes are 'N', two shorts (5 and 0) and the 7 letters of "unended"; the ending the
    // notification needs never arrives.
    stream.Write(std::string("N\x00\x05\x00\x00unended", 12));
    EXPECT_FALSE(ReadStreamFrame(reader, hooks));
    EXPECT_TRUE(readFailure.load());
}

TEST_F(ReaderFixture, StoppedSessionReadsZeroAtOnceWithoutFailing) {
    // A chunk time-out of 0 stands for a stopped session. Reads return zero or empty at once and
    // do not count as a failure.
    chunkTimeout = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(reader.ReadByte(), 0);
    EXPECT_EQ(reader.ReadInt(), 0);
    EXPECT_EQ(reader.ReadDouble(), 0.0);
    EXPECT_EQ(reader.ReadString(), "");
    EXPECT_EQ(reader.ReadUntil("\n", 10), "");
    EXPECT_FALSE(reader.WaitForStream(1));
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing_support::kEventBound / 2);
    EXPECT_FALSE(readFailure.load());
}

TEST_F(ReaderFixture, BlockOfAStoppedSessionEndsTheBatchWithChunkTimeout) {
    stream.Write(StockBrokerStandIn::ServiceFrame(23, "ACTIVES"));
    chunkTimeout = 0;
    // With a time-out of 0, even a complete frame already in the buffer is not decoded. The batch
    // ends with the failure flag and status 8.
    EXPECT_FALSE(ReadStreamFrame(reader, hooks));
    EXPECT_TRUE(decoded.empty());
    EXPECT_TRUE(readFailure.load());
    EXPECT_EQ(statuses.back(), 8);
}

TEST_F(ReaderFixture, TerminationEndsAWait) {
    // Far longer than the test waits: only the termination ends the waits in time.
    chunkTimeout = 2 * std::chrono::duration<double>(testing_support::kEventBound).count();
    std::thread stopper([&] {
        std::this_thread::sleep_for(50ms);
        terminated = true;
    });
    const auto start = std::chrono::steady_clock::now();
    // Both waits would outlast the bound. They return early only because terminated turns true
    // after 50 ms.
    EXPECT_FALSE(reader.WaitForStream(4));
    EXPECT_EQ(reader.ReadUntil("\xFF\n", 2000), "");
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing_support::kEventBound);
}

TEST_F(ReaderFixture, ReadUntilTakesThroughTheDelimiter) {
    stream.Write("abc\xFF\ndef");
    // The result includes the delimiter itself, and the 3 bytes after it stay in the stream.
    EXPECT_EQ(reader.ReadUntil("\xFF\n", 2000), "abc\xFF\n");
    EXPECT_EQ(stream.Count(), 3u);
}

}  // namespace
