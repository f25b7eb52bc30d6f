/*
 * Checks the login message helpers. DataServiceReason turns a data-service status into a reason
 * line. IsDataServiceRefusal tells which statuses stop the login. DataServiceFailureText wraps the
 * reason in the connection-failure text and adds the offline-mode notice only when the status is
 * not a refusal. BrokerFailureText and IsWeekendBreak are checked as well, the latter against UTC
 * times at the edges of the Mountain-time weekend window.
 */
#include "app/login/LoginTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LoginTextsTest, DataServiceStatusesGiveTheirReasonAndTheOfflineNoticeWhereTheLoginGoesOn) {
    // Each row gives a status, the prefix its reason must start with, and whether it refuses the
    // login; statuses 5, 403 and 500 all share the Server Error reason.
    const struct {
        std::int32_t status;
        const char* reasonStart;
        bool refusal;
    } cases[] = {
        {1, "Server Response: Try Again Later\n", false},
        {6, "Server Response: Try Again Later\n", false},
        {2, "Server Response: Account Disabled ( someone.with.a.long.address@example.com )\n", true},
        {3, "Server Response: Not Connected", false},
        {7, "Server Response: Duplicate User\n", false},
        {404, "Server Response: Bad Credentials\n", true},
        {5, "Server Response: Server Error", false},
        {403, "Server Response: Server Error", false},
        {500, "Server Response: Server Error", false},
    };
    const std::string email = "someone.with.a.long.address@example.com";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string reason = DataServiceReason(c.status, email);
        // rfind with position 0 tests only for a prefix; the rows for statuses 3 and 5 carry no
        // trailing newline, so more text may follow the reason.
        EXPECT_EQ(reason.rfind(c.reasonStart, 0), 0u) << reason;
        EXPECT_EQ(IsDataServiceRefusal(c.status), c.refusal);
        const std::string text = DataServiceFailureText(c.status, email);
        // The full text is the header, a blank line, the reason and a newline; only non-refusals
        // add a further blank line and the offline notice, so status 404 ends right after its
        // reason.
        const std::string expected = "Could not connect to Talvo Software servers.\n\n" + reason + "\n" +
                                     (c.refusal ? "" : "\nWill be opening software in offline mode.");
        EXPECT_EQ(text, expected);
    }
    // Statuses 1 and 6 must give the same whole reason, not just the same prefix.
    EXPECT_EQ(DataServiceReason(1, email), DataServiceReason(6, email));
    // The broker text puts the given message in place of a reason and has no offline notice; the
    // status 3 shows nowhere in it.
    EXPECT_EQ(BrokerFailureText(3, "timeout"), "Could not connect to Dravik Stocks servers.\n\ntimeout\n");
}

TEST(LoginTextsTest, TheWeekendBreakRunsFromFridayFivePmToSundayNoonInMountainTime) {
    // January: Mountain time is UTC-7.
    const struct {
        plat::OleDate utc;
        bool weekend;
    } cases[] = {
        {plat::OleDate(2024, 1, 5, 23, 59, 0), false},  // Friday 16:59
        {plat::OleDate(2024, 1, 6, 0, 0, 0), true},     // Friday 17:00
        {plat::OleDate(2024, 1, 6, 14, 0, 0), true},    // Saturday
        {plat::OleDate(2024, 1, 7, 6, 30, 0), true},    // Saturday 23:30
        {plat::OleDate(2024, 1, 7, 19, 59, 0), true},   // Sunday 12:59
        {plat::OleDate(2024, 1, 7, 20, 0, 0), false},   // Sunday 13:00
        {plat::OleDate(2024, 1, 10, 15, 0, 0), false},  // Wednesday
        {plat::OleDate(2024, 2, 30, 12, 0, 0), false},  // no such day: invalid
    };
    for (const auto& c : cases) {
        // The failure message prints year, day, hour and minute but not the month.
        EXPECT_EQ(IsWeekendBreak(c.utc), c.weekend)
            << c.utc.GetYear() << "-" << c.utc.GetDay() << " " << c.utc.GetHour() << ":" << c.utc.GetMinute();
    }
}

}  // namespace
