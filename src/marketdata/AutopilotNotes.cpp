/*
 * Builds the Auto Pilot start and end notes by appending fixed markers, the caller's fields and
 * the server time, converted from UTC to the display zone and then formatted for the locale.
 */
#include "marketdata/AutopilotNotes.h"

#include "foundation/LocaleDateText.h"
#include "foundation/TimeZones.h"

namespace marketdata {

std::string AutopilotNoteTime(const plat::OleDate& serverTime, std::string_view displayZone,
                              std::string_view locale) {
    // The zone conversion comes before formatting, so the date and time written are those of the
    // display zone, not UTC.
    return foundation::FormatLocaleDateTime(UtcToZoneTime(serverTime, displayZone), locale);
}

// Built by appending: the description and symbol are data, never a format.
std::string AutopilotStartText(const plat::OleDate& serverTime, std::string_view displayZone,
                               std::string_view description, std::string_view locale) {
    if (description.empty()) {
        return {};
    }
    std::string text = "~igiXbF0F0F0~Start ";
    text += AutopilotNoteTime(serverTime, displayZone, locale);
    text += ": ";
    text += description;
    return text;
}

std::string AutopilotEndText(std::string_view symbol, int minutes, const plat::OleDate& serverTime,
                             std::string_view displayZone, std::string_view locale) {
    std::string text = "~iri~End Autopilot - ";
    text += symbol;
    text += " - ";
    // std::to_string writes the minutes in plain decimal whatever the locale, so 15 gives "- 15
    // min End Time: ".
    text += std::to_string(minutes);
    text += " min End Time: ";
    text += AutopilotNoteTime(serverTime, displayZone, locale);
    return text;
}

}  // namespace marketdata
