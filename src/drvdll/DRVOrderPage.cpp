/*
 * Classifies the broker's HTML replies to order commands into an OrderPageOutcome. PageReader
 * keeps an upper-cased copy of the page for case-insensitive marker searches and one forward
 * reading position, while texts are cut from the page as written, with tags removed and blanks
 * trimmed. ReadOrderPage tries an error division, then an order review form, then a chain of
 * acknowledgement patterns, and the first one found decides the outcome; noReviewForm is set only
 * on that last path.
 */
#include "DRVOrderPage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "DRVTextHelpers.h"

namespace drv {
namespace {

std::string WithoutTags(std::string_view text) {
    std::string plain;
    bool inTag = false;
    // Drops everything from '<' to the next '>'; a '>' outside a tag is kept, and an unclosed tag
    // swallows the rest of the text.
    for (char c : text) {
        if (c == '<')
            inTag = true;
        else if (c == '>' && inTag)
            inTag = false;
        else if (!inTag)
            plain += c;
    }
    return plain;
}

// A reading position over a page; markers are found in the upper-case copy
// and texts taken from the page as written.
class PageReader {
public:
    explicit PageReader(const std::string& page) : m_page(page), m_upper(UpperCase(page)) {}

    // Holds searches the whole page regardless of position, and its marker is compared with the
    // upper-cased copy as given, so it must be upper case; TextBefore and TextUpToTag compare
    // theirs the same way.
    bool Holds(std::string_view marker) const { return m_upper.find(marker) != std::string::npos; }

    void SkipPast(std::string_view marker) {
        // SkipPast upper-cases its marker, so mixed case works; a missing marker leaves the
        // position unchanged and later reads start from the old place.
        const auto at = m_upper.find(UpperCase(marker), m_at);
        if (at != std::string::npos)
            m_at = at + marker.size();
    }
    void SkipPastTag(std::string_view tag) {
        SkipPast("<" + std::string(tag));
        SkipPast(">");
    }
    // The text up to the marker's next occurrence, tags removed and trimmed;
    // empty when the marker does not occur. Reading goes on behind it.
    std::string TextBefore(std::string_view marker) {
        const auto at = m_upper.find(marker, m_at);
        if (at == std::string::npos)
            return "";
        std::string text = TrimText(WithoutTags(std::string_view(m_page).substr(m_at, at - m_at)));
        m_at = at + marker.size();
        return text;
    }
    std::string TextUpToTag(std::string_view tag) {
        const std::string marker = "<" + std::string(tag);
        const auto at = m_upper.find(marker, m_at);
        if (at == std::string::npos)
            return "";
        std::string text = TrimText(WithoutTags(std::string_view(m_page).substr(m_at, at - m_at)));
        // Unlike TextBefore, the position stops just after the '<', so the tag found can still be
        // skipped or searched for.
        m_at = at + 1;
        return text;
    }
    bool FollowsWithin(std::string_view marker, size_t reach) const {
        const auto at = m_upper.find(marker, m_at);
        // reach counts characters from the current position to the marker's start: with 29 the
        // marker must begin within 29 characters.
        return at != std::string::npos && at < m_at + reach;
    }
    // True when one of the phrases occurs before the next "<TABLE" (or the
    // end of the page when no table follows).
    template <size_t N>
    bool AnyBeforeNextTable(const std::array<std::string_view, N>& phrases) const {
        const auto table = m_upper.find("<TABLE", m_at);
        for (std::string_view phrase : phrases) {
            const auto at = m_upper.find(phrase, m_at);
            if (at != std::string::npos && (table == std::string::npos || at < table))
                return true;
        }
        return false;
    }

private:
    const std::string& m_page;
    const std::string m_upper;
    size_t m_at = 0;
};

OrderPageOutcome AckOutcome(std::string kind, std::string text) {
    OrderPageOutcome outcome;
    outcome.kind = std::move(kind);
    outcome.text = std::move(text);
    return outcome;
}

std::string Unquoted(std::string text) {
    if (!text.empty() && text.front() == '"')
        text.erase(0, 1);
    if (!text.empty() && text.back() == '"')
        text.pop_back();
    return text;
}

}  // namespace

bool IsOrderPage(const std::string& reply) {
    return UpperCase(reply).find("<HTML") != std::string::npos;
}

OrderPageOutcome ReadOrderPage(const std::string& page, bool viaOldInterface) {
    PageReader reader(page);
    // Searched in upper case but skipped with mixed case; SkipPast upper-cases it, so both reach
    // the same place.
    if (reader.Holds("DIV ID=\"ERRORTEXT")) {
        reader.SkipPast("div id=\"errorText\"");
        reader.SkipPast(">");
        return AckOutcome("error", reader.TextBefore("</DIV>"));
    }
    if (reader.Holds("<FORM NAME=\"PLACE\"")) {
        reader.SkipPast("<FORM NAME=\"PLACE\"");
        reader.SkipPast("ACTION=");
        // 'O' when OPTIONT begins within 29 characters after ACTION=, otherwise 'S'.
        const int securityKind = reader.FollowsWithin("OPTIONT", 29) ? 'O' : 'S';
        reader.SkipPast("name=\"stateid\"");
        reader.SkipPast("value=");
        OrderPageOutcome outcome;
        // The value attribute up to the tag's closing '>', with its surrounding quotes removed.
        outcome.confirmStateId = Unquoted(reader.TextBefore(">"));
        if (outcome.confirmStateId.empty()) {
            // Nothing to confirm: the sender hears of it rather than an acknowledgement of no kind.
            return AckOutcome("error", "The order review form names no state id.");
        }
        outcome.confirmSecurityKind = securityKind;
        // The state id moves into text under kind "confirmorder" and confirmStateId is emptied, so
        // a non-empty confirmStateId tells the caller to confirm the form itself.
        if (!viaOldInterface) {
            outcome.kind = "confirmorder";
            outcome.text = outcome.confirmStateId;
            outcome.confirmStateId.clear();
        }
        return outcome;
    }

    // The remaining checks sit in a lambda so each branch returns its outcome and noReviewForm is
    // then set once on whichever one comes back.
    OrderPageOutcome outcome = [&] {
        if (reader.Holds("RESPONSE NOT READ"))
            return AckOutcome("error",
                              "\"Response not Read\" - the request may have gone through - please check "
                              "transaction history before resubmitting.");
        if (reader.Holds("CONFIRMATION<") || reader.Holds("ORDER NOTIFICATION")) {
            // A confirmation is judged by whether a sending phrase occurs before the next table
            // after the notification heading's table.
            reader.SkipPast("Order Notification");
            reader.SkipPastTag("TABLE");
            static constexpr std::array<std::string_view, 5> kSent = {
                "YOUR ORDER NUMBER IS", "TRACKING", "CONFIRMED AND ENTERED", "PLACED", "WILL BE SUBMITTED"};
            return reader.AnyBeforeNextTable(kSent) ? AckOutcome("ok", "Order sent")
                                                    : AckOutcome("error", "Order submission failed");
        }
        // accepted looks at the whole page; the message found below only supplies the text.
        const bool accepted = reader.Holds("WILL BE SUBMITTED") || reader.Holds("WAS RECEIVED") ||
                              reader.Holds("WAS CANCELLED");
        std::string message;
        if (reader.Holds("CLASS=\"BOXSYSTEMALERTTEXT\"")) {
            reader.SkipPast("CLASS=\"BOXSYSTEMALERTTEXT\"");
            reader.SkipPast(">");
            message = reader.TextUpToTag("/DIV");
            // Cancellation gets its own kind only when the message came from the alert division;
            // an accepted cancellation read from another block reports "ok".
            if (accepted && reader.Holds("WAS CANCELLED"))
                return AckOutcome("cancel ok", message);
        } else if (reader.Holds("ERROR MESSAGE")) {
            reader.SkipPast("ERROR MESSAGE");
            reader.SkipPastTag("TABLE");
            message = reader.TextUpToTag("/TABLE");
        } else if (reader.Holds("\"CONFIRMMESSAGE\"")) {
            reader.SkipPast("\"CONFIRMMESSAGE\"");
            reader.SkipPastTag("/TD");
            message = reader.TextUpToTag("/TR");
        } else if (reader.Holds("CLASS=\"ERROR\"")) {
            reader.SkipPast("CLASS=\"ERROR\"");
            reader.SkipPast(">");
            message = reader.TextUpToTag("/TABLE");
        } else if (reader.Holds(">ORDER ENTRY<")) {
            reader.SkipPast(">ORDER ENTRY<");
            reader.SkipPastTag("TABLE");
            message = reader.TextUpToTag("/TABLE");
        } else if (reader.Holds("UNAVAILABLE")) {
            return AckOutcome("error",
                              "Request cannot be fulfilled at this time. This is a temporary condition.");
        } else {
            return AckOutcome(
                "error",
                "If you are not sure if the request went through, please check directly on the web site.");
        }
        return accepted ? AckOutcome("ok", message)
                        : AckOutcome("error", "Request submission FAILED! \"" + message + "\"");
    }();
    // Set on every outcome of the acknowledgement chain, errors included.
    outcome.noReviewForm = true;
    return outcome;
}

}  // namespace drv
