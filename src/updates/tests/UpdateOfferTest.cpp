/*
 * Tests reading the update announcement from a logon reply, and the update offer that asks the
 * user about it and posts the accepted address. LogonReply builds a reply with the announcement
 * block at the announcement's offset. UpdateOffer::Settle is called on a worker thread, while the
 * test thread runs the GUI event loop where the question is asked. The offer posts
 * RWM_QMD_RESPOND_SOFTWARE_UPDATE with the address to a window, and Cancel releases a waiting
 * Settle.
 */
#include "updates/UpdateOffer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "platform/EventLoop.h"
#include "testing/Eventually.h"
#include "testing/RecordingSink.h"
#include "testing/ScopedServices.h"

namespace {

using namespace std::chrono_literals;
using Outcome = app::UpdateOffer::Outcome;
using Reply = std::array<std::uint8_t, 1172>;

// The block holds four version bytes least significant first, a four-byte float size at +4, the
// mandatory flag at +8, up to 128 address bytes at +9 and the description from +137 (9 + 128). The
// reply starts zeroed, so a shorter address ends in NUL, and a longer one is cut at 128 bytes with
// no NUL.
Reply LogonReply(std::array<std::uint8_t, 4> versionMsbFirst, float sizeKb, bool mandatory,
                 const std::string& address, const std::string& description) {
    Reply reply{};
    std::uint8_t* block = reply.data() + app::UpdateAnnouncement::kOffset;
    for (int i = 0; i < 4; ++i) {
        block[i] = versionMsbFirst[3 - i];  // little-endian on the wire
    }
    std::memcpy(block + 4, &sizeKb, 4);
    block[8] = mandatory ? 1 : 0;
    std::memcpy(block + 9, address.data(), std::min<std::size_t>(address.size(), 128));
    std::memcpy(block + 137, description.data(), description.size());
    return reply;
}

TEST(UpdateAnnouncement, VersionSizeAndTextsAreReadFromTheReply) {
    Reply reply = LogonReply({1, 4, 10, 5}, 5598.46f, true, "https://h/u.cab", "Fixes\r\nCaf\xe9");
    std::optional<app::UpdateAnnouncement> announcement = app::UpdateAnnouncement::Parse(reply);
    ASSERT_TRUE(announcement);
    EXPECT_EQ(announcement->VersionText(), "Version: 01.04.10.05");
    EXPECT_EQ(announcement->SizeText(), "5598.5K");
    EXPECT_TRUE(announcement->mandatory);
    EXPECT_EQ(announcement->address, "https://h/u.cab");
    EXPECT_EQ(announcement->description, "Fixes\r\nCaf\xc3\xa9") << "the wire's code page becomes UTF-8";

    reply = LogonReply({200, 0, 1, 255}, 0.0f, false, std::string(140, 'a'), "");
    announcement = app::UpdateAnnouncement::Parse(reply);
    ASSERT_TRUE(announcement);
    // Parts wider than two digits are shown in full, as 200 and 255 are here.
    EXPECT_EQ(announcement->VersionText(), "Version: 200.00.01.255");
    EXPECT_EQ(announcement->address, std::string(128, 'a'))
        << "an address without its NUL ends with its room";
    EXPECT_FALSE(announcement->mandatory);

    EXPECT_FALSE(app::UpdateAnnouncement::Parse(std::span(reply).first(204)));
}

class UpdateOfferTest : public ::testing::Test {
protected:
    UpdateOfferTest() { m_host.host = "download.example.test"; }

    // The offer as the data-service reader makes it, on a thread of its own,
    // while this thread serves as the GUI.
    Outcome Settle(app::UpdateOffer& offer, const Reply& reply, HWND window) {
        // settled is set on the worker after Settle returns, and the empty Post wakes RunUntil so
        // it rechecks the flag.
        std::atomic<bool> settled{false};
        std::future<Outcome> outcome = std::async(std::launch::async, [&] {
            const Outcome answer = offer.Settle(reply, window);
            settled = true;
            m_gui.Post([] {});  // wakes the loop to see the end
            return answer;
        });
        // The loop must run on this thread while Settle waits, because the question is asked on
        // the GUI thread; without it, Settle would not finish.
        EXPECT_TRUE(m_gui.RunUntil([&] { return settled.load(); }, testing_support::kEventBound));
        return outcome.get();
    }

    // The ask callback records each asked address and returns the given answer; the second
    // callback supplies the main window, which is empty by default.
    app::UpdateOffer MakeOffer(std::optional<bool> answer, HWND mainWindow = {}) {
        return app::UpdateOffer(
            m_gui, m_host,
            [this, answer](const app::UpdateAnnouncement& asked) {
                EXPECT_TRUE(m_gui.IsCurrentThread()) << "windows only on the GUI thread";
                m_asked.push_back(asked.address);
                return answer.value_or(false);
            },
            [mainWindow] { return mainWindow; });
    }

    // Every message the sink got must be the update response, and each payload carries the
    // accepted address.
    std::vector<std::string> Posted() const {
        std::vector<std::string> addresses;
        for (const auto& received : m_sink.Messages()) {
            EXPECT_EQ(received.message, RWM_QMD_RESPOND_SOFTWARE_UPDATE);
            addresses.push_back(*received.payload->Get<std::string>());
        }
        return addresses;
    }

    plat::EventLoop m_gui;
    testing_support::RecordingSink m_sink{m_gui};
    testing_support::ScopedServices m_services;
    app::UpdateHostSettings m_host;
    std::vector<std::string> m_asked;
};

TEST_F(UpdateOfferTest, OnlyAnHttpsAddressOnTheUpdateHostIsOffered) {
    const std::string addresses[] = {
        "http://download.example.test/kov.cab",
        "https://elsewhere.example.test/kov.cab",
        "https://download.example.test.evil.test/kov.cab",
        "https://download.example.test:8443/kov.cab",
        "https://download.example.test/kov.cab\" /CALLER=\"x",
        "https://download.example.test/kov cab",
        "file:///tmp/kov.cab",
        "",
    };
    // An address is offered only if it uses https, names the exact update host with no port, and
    // contains no quote or space; the last case is empty.
    app::UpdateOffer offer = MakeOffer(true);
    for (const std::string& address : addresses) {
        EXPECT_EQ(Settle(offer, LogonReply({2, 0, 0, 0}, 1.0f, true, address, ""), m_sink.Handle()),
                  Outcome::Refused)
            << address;
    }
    EXPECT_TRUE(m_asked.empty()) << "not even a mandatory offer asks";
    EXPECT_TRUE(Posted().empty());
}

TEST_F(UpdateOfferTest, TheAnswerDecidesWhetherTheAddressGoesToTheWindowThatLoggedOn) {
    // The host is in capitals, so the host match ignores letter case.
    const std::string address = "https://DOWNLOAD.example.test/updates/kov-2.0.cab";
    {
        app::UpdateOffer declined = MakeOffer(false);
        EXPECT_EQ(Settle(declined, LogonReply({2, 0, 0, 0}, 1.0f, false, address, ""), m_sink.Handle()),
                  Outcome::Declined);
        EXPECT_TRUE(Posted().empty()) << "declining lets the logon go on";
    }
    app::UpdateOffer accepted = MakeOffer(true);
    EXPECT_EQ(Settle(accepted, LogonReply({2, 0, 0, 0}, 1.0f, false, address, ""), m_sink.Handle()),
              Outcome::Accepted);
    // The post is delivered through the event loop, so pending events are pumped before Posted is
    // read.
    m_gui.PumpPending();
    EXPECT_EQ(Posted(), std::vector<std::string>{address});
    EXPECT_EQ(m_asked.size(), 2u);
}

TEST_F(UpdateOfferTest, WithoutAWindowToTellTheMainWindowIsToldOrUpdateFailedIsShown) {
    const Reply reply = LogonReply({2, 0, 0, 0}, 1.0f, false, "https://download.example.test/kov.cab", "");
    app::UpdateOffer toMain = MakeOffer(true, m_sink.Handle());
    // With no logon window, the address goes to the main window from the second callback.
    EXPECT_EQ(Settle(toMain, reply, HWND()), Outcome::Accepted);
    m_gui.PumpPending();
    EXPECT_EQ(Posted().size(), 1u);

    // With neither window, an Update failed message box with empty text is shown; the queued IDOK
    // answer lets it return.
    app::UpdateOffer nowhere = MakeOffer(true);
    m_services.Prompter().Answer(IDOK);
    EXPECT_EQ(Settle(nowhere, reply, HWND()), Outcome::Accepted);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Update failed");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text, "");
    EXPECT_EQ(Posted().size(), 1u) << "nothing more was posted";
}

TEST_F(UpdateOfferTest, ShutDownReleasesTheWaitingReaderAndTheQuestionIsNeverAsked) {
    app::UpdateOffer offer = MakeOffer(true);
    const Reply reply = LogonReply({2, 0, 0, 0}, 1.0f, true, "https://download.example.test/kov.cab", "");
    std::atomic<bool> started{false};
    std::future<Outcome> outcome = std::async(std::launch::async, [&] {
        started = true;
        return offer.Settle(reply, m_sink.Handle());
    });
    // The GUI thread is busy elsewhere (its loop is not run) when the program ends.
    while (!started) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(20ms);  // it would end at once without an answer: a short look
    EXPECT_EQ(outcome.wait_for(0s), std::future_status::timeout) << "the reader waits for the answer";
    // Cancel must release the reader even though the question was never shown.
    offer.Cancel();
    ASSERT_EQ(outcome.wait_for(testing_support::kEventBound), std::future_status::ready);
    EXPECT_EQ(outcome.get(), Outcome::Cancelled);
    // Pumping now runs the question the offer had queued; it is dropped, so the ask callback never
    // sees it.
    m_gui.PumpPending();
    EXPECT_TRUE(m_asked.empty()) << "the queued question is dropped";
    EXPECT_TRUE(Posted().empty());
    // After Cancel, Settle returns Cancelled straight away, even while the loop runs.
    EXPECT_EQ(Settle(offer, reply, m_sink.Handle()), Outcome::Cancelled) << "and no later one is asked";
}

}  // namespace
