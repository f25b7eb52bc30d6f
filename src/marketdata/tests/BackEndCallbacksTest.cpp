/*
 * Tests the back-end callbacks: how a notification's type code picks the message box icon and
 * buttons, and how the pressed button maps back to an answer. Further tests check that a box asked
 * for from a worker is shown on the GUI event loop or given up, the severity words of error
 * reports, and the shared id counter that broker ids raise.
 */
#include "marketdata/BackEndCallbacks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/EventLoop.h"
#include "testing/Eventually.h"
#include "testing/ScopedServices.h"

namespace {

using TRAPI::detail::kovError;
using TRAPI::detail::kovNotification;

// The icon follows the groups of seven that SeverityWord names: 0 to 6 error, 7 to 13 information,
// 14 to 20 warning, 21 to 27 question. 28 and 1000 get a plain OK with no icon.
TEST(BackEndCallbacks, TypeCodesPickIconAndButtons) {
    struct Case {
        unsigned type;
        UINT style;
    };
    const Case cases[] = {
        {0, MB_ICONERROR | MB_OK},
        {3, MB_ICONERROR | 0x6},  // Cancel, Try Again, Continue
        {8, MB_ICONINFORMATION | MB_OKCANCEL},
        {12, MB_ICONINFORMATION | MB_YESNO},
        {16, MB_ICONWARNING | MB_ABORTRETRYIGNORE},
        {25, MB_ICONQUESTION | MB_RETRYCANCEL},
        {27, MB_ICONQUESTION | MB_YESNOCANCEL},
        {28, MB_OK},
        {1000, MB_OK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TRAPI::detail::NotificationStyle(c.type), c.style) << c.type;
    }
    // 10 and 11 are the Windows Try Again and Continue results; 0 and an unknown result both
    // answer 0, as OK does.
    const int answers[][2] = {{IDOK, 0},  {IDCANCEL, 1}, {IDRETRY, 2}, {IDABORT, 3}, {IDIGNORE, 4}, {10, 5},
                              {IDYES, 6}, {IDNO, 7},     {11, 8},      {0, 0},       {99, 0}};
    for (const auto& answer : answers) {
        EXPECT_EQ(TRAPI::detail::NotificationAnswer(answer[0]), answer[1]) << answer[0];
    }
}

TEST(BackEndCallbacks, OnTheGuiThreadTheUserIsAskedAtOnce) {
    testing_support::ScopedServices services;
    plat::EventLoop gui;
    const kovNotification notify(gui);
    // The scripted answers are given out in order, one per prompt: IDNO becomes 7 and IDOK 0.
    services.Prompter().Answer(IDNO);
    EXPECT_EQ(notify(12, "Order", "Send it?"), 7);
    services.Prompter().Answer(IDOK);
    EXPECT_EQ(notify(28, "Plain", "text"), 0);
    const auto& prompts = services.Prompter().Prompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].caption, "Order");
    EXPECT_EQ(prompts[0].text, "Send it?");
    EXPECT_EQ(prompts[0].icon, plat::PromptIcon::Information);
    EXPECT_EQ(prompts[0].buttons, plat::PromptButtons::YesNo);
    EXPECT_EQ(prompts[1].icon, plat::PromptIcon::None);
}

TEST(BackEndCallbacks, AWorkersBoxRunsOnTheGuiThread) {
    testing_support::ScopedServices services;
    plat::EventLoop gui;
    const kovNotification notify(gui, testing_support::kEventBound);
    services.Prompter().Answer(IDRETRY);
    std::atomic<int> answer{-1};
    // The worker's call blocks until the GUI loop has shown the box and taken its answer.
    std::thread worker([&] {
        answer = notify(4, "Connection", "Lost");
        gui.Post([] {});  // wakes the loop to see the answer
    });
    // RunUntil pumps the loop, which shows the posted box, and stops once the predicate holds or
    // the bound passes.
    EXPECT_TRUE(gui.RunUntil([&] { return answer != -1; }, testing_support::kEventBound));
    worker.join();
    EXPECT_EQ(answer, 2);
    ASSERT_EQ(services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(services.Prompter().Prompts()[0].icon, plat::PromptIcon::Error);
}

TEST(BackEndCallbacks, AWorkerIsReleasedWhenTheGuiStopsOrTheBoundPasses) {
    testing_support::ScopedServices services;
    {
        plat::EventLoop gui;
        // With a 20 ms bound and no one running the loop, the first call returns 0 once the bound
        // passes.
        const kovNotification notify(gui, std::chrono::milliseconds(20));
        int answer = -1;
        std::thread([&] { answer = notify(5, "Slow", "nobody pumps the GUI"); }).join();
        EXPECT_EQ(answer, 0);
        gui.Quit();  // drops the box never shown
        std::thread([&] { answer = notify(5, "Gone", "the GUI has stopped"); }).join();
        EXPECT_EQ(answer, 0);
    }
    // Neither box was ever shown to the prompter.
    EXPECT_TRUE(services.Prompter().Prompts().empty());
}

TEST(BackEndCallbacks, ErrorReportsNameTheirSeverityAndAnswerZero) {
    const std::pair<unsigned, const char*> cases[] = {
        {0, "Error"},    {6, "Error"},     {7, "Information"}, {13, "Information"}, {14, "Warning"},
        {20, "Warning"}, {21, "Question"}, {27, "Question"},   {99, "Error"}};
    for (const auto& [type, word] : cases) {
        // Outside 0 to 27, as with 99, the word falls back to Error.
        EXPECT_STREQ(kovError::SeverityWord(type), word) << type;
        EXPECT_EQ(kovError()(type, "%s%n", "%s"), 0);
    }
}

TEST(BackEndCallbacks, IdsSeenFromABrokerRaiseTheCounter) {
    struct Case {
        const char* id;
        std::int32_t before;
        std::int32_t after;
    };
    // The counter becomes one above the id when that is higher: 42 gives 43, 10 gives 11, 7 leaves
    // 10, and -1 lifts -5 to 0. Leading digits count ("99x" reads as 99); text without digits and
    // the largest 32-bit id leave it as it was.
    const Case cases[] = {
        {"42", 10, 43}, {"7", 10, 10},          {"abc", 10, 10},  {"10", 10, 11},
        {"", 10, 10},   {"2147483647", 10, 10}, {"99x", 10, 100}, {"-1", -5, 0},
    };
    for (const Case& c : cases) {
        marketdata::SetNextId(c.before);
        marketdata::RaiseNextIdAbove(c.id);
        EXPECT_EQ(marketdata::GetNextId(), c.after) << c.id;
    }
    marketdata::SetNextId(5);
    // NextIdText gives the current value and then advances the counter by one.
    EXPECT_EQ(marketdata::NextIdText(), "5");
    EXPECT_EQ(marketdata::GetNextId(), 6);
    EXPECT_EQ(marketdata::UnknownErrorText(-5), "Unknown error code (-5)");
}

}  // namespace
