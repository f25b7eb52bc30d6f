/*
 * Builds the login messages from a data-service status or a broker's error text, and tells which
 * statuses let the user correct the account and which server times fall in the weekend break.
 * DataServiceFailureText wraps DataServiceReason and asks IsDataServiceRefusal whether the offline
 * notice follows. The broker texts name the broker by the type name of its code.
 */
#include "app/login/LoginTexts.h"

#include "foundation/TimeZones.h"
#include "trading/Conn.h"

std::string DataServiceReason(std::int32_t status, const std::string& email) {
    // Statuses 1 and 6 share one reason. Any status not listed, 0 included, falls to the
    // server-error text.
    switch (status) {
        case 1:
        case 6:
            return "Server Response: Try Again Later\nWe are currently experiencing technical difficulties "
                   "with "
                   "the data servers. We appologize for the inconvenience, and ask that you try connecting "
                   "again later.";
        case 2:
            return "Server Response: Account Disabled ( " + email +
                   " )\nYour account has been disabled by Talvo Software. Please call Talvo Software "
                   "at 1-800-555-0142 or 1-303-555-0178 to resolve the problem with this account as soon as "
                   "possible.";
        case 3:
            return "Server Response: Not Connected";
        case 7:
            return "Server Response: Duplicate User\nSomeone else is logged in with these credentials.";
        case 404:
            return "Server Response: Bad Credentials\nThe email address and/or password you provided do not "
                   "match any known account. Please ensure your email and password are entered correctly.";
        default:
            return "Server Response: Server Error";
    }
}

bool IsDataServiceRefusal(std::int32_t status) {
    return status == 2 || status == 404;
}

std::string DataServiceFailureText(std::int32_t status, const std::string& email) {
    std::string text =
        "Could not connect to Talvo Software servers.\n\n" + DataServiceReason(status, email) + "\n";
    // For example, status 3 gives the reason and then the offline line, while 404 gives the reason
    // alone, ending in a single newline.
    if (!IsDataServiceRefusal(status)) {
        text += "\nWill be opening software in offline mode.";
    }
    return text;
}

std::string BrokerFailureText(int broker, const std::string& errorText) {
    return "Could not connect to " + TRAPI::GetConnTypeName(broker) + " servers.\n\n" + errorText + "\n";
}

std::string BrokerLostText(int broker, const std::string& errorText) {
    return "The connection to " + TRAPI::GetConnTypeName(broker) +
           " servers was lost and could not be made again.\n\n" + errorText +
           "\n\nRetry to connect again now, or Cancel to stay disconnected.";
}

bool IsWeekendBreak(const plat::OleDate& serverTimeUtc) {
    if (!serverTimeUtc.IsValid()) {
        return false;
    }
    const plat::OleDate mountain = UtcToZoneTime(serverTimeUtc, "Mountain Standard Time");
    // An invalid converted date is also taken as no break.
    if (!mountain.IsValid()) {
        return false;
    }
    const int weekday = mountain.GetDayOfWeek();
    const int hour = mountain.GetHour();
    // With the days as the header gives them (6 Friday, 7 Saturday, 1 Sunday), Friday 18:30 is a
    // break and so is Sunday 12:59, but Sunday 13:00 and Friday 16:59 are not.
    return (weekday == 6 && hour >= 17) || weekday == 7 || (weekday == 1 && hour <= 12);
}
