#pragma once

#include <string>

// Reading of the web pages the broker sometimes answers order commands with
// (its older page interface, and error pages of the current one).
namespace drv {

struct OrderPageOutcome {
    // An acknowledgement (kind, text), or, when confirmStateId is not
    // empty, an order review form whose state id must be confirmed.
    std::string kind;
    std::string text;
    std::string confirmStateId;
    int confirmSecurityKind = 'S';
    // Set when the page held neither an error division nor a review form.
    bool noReviewForm = false;
};

// True when a reply is a web page rather than XML.
bool IsOrderPage(const std::string& reply);

// The outcome of a page. `viaOldInterface` says the command went through
// the older interface, where a review form is confirmed at once; otherwise
// the form is reported as ("confirmorder", state id).
OrderPageOutcome ReadOrderPage(const std::string& page, bool viaOldInterface);

}  // namespace drv
