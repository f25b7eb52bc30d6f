#pragma once

#include <cstdint>
#include <string>

#include "platform/OleDate.h"

// The texts and tests the three login dialogs and the login without a dialog
// share.

inline constexpr char kNeedUserCaption[] = "Need User Name and/or Password";
inline constexpr char kNeedServiceUser[] = "Please enter a Talvo Software user name and/or password.";
inline constexpr char kConnectionFailedCaption[] = "Connection Failed";
inline constexpr char kUnableToConnectCaption[] = "Unable to Connect";
inline constexpr char kServiceAccountName[] = "Talvo Software Account Manager";

// The reason the data service gave for refusing a logon of status (not 0);
// email stands in the account-disabled reason.
std::string DataServiceReason(std::int32_t status, const std::string& email);

// The message for a refused data-service logon: the reason, and for every
// status but 2 and 404 (which let the user correct the account) the notice
// that the program opens offline.
std::string DataServiceFailureText(std::int32_t status, const std::string& email);

// Whether the status lets the user correct the account and connect again
// (2 account disabled, 404 bad credentials) rather than go on offline.
bool IsDataServiceRefusal(std::int32_t status);

// "Could not connect to <broker> servers.\n\n<error>\n".
std::string BrokerFailureText(int broker, const std::string& errorText);

// The notice of a broker connection that was lost and could not be made
// again, with its Retry and Cancel answers explained.
inline constexpr char kConnectionLostCaption[] = "Connection Lost";
std::string BrokerLostText(int broker, const std::string& errorText);

// Whether the server's UTC time falls in the markets' weekend break, taken in
// "Mountain Standard Time": Friday from 17:00, all Saturday, Sunday to 12:59.
// An invalid time is no break.
bool IsWeekendBreak(const plat::OleDate& serverTimeUtc);
