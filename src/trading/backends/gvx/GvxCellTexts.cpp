/*
 * Free helpers for the futures back-end: moving UTC date-times into a named zone for display or as
 * a bare time of day, the per-contract gain of a position, the broker's order-state names and a
 * checked truncation of double to int. None keeps state; the failure cases handled here return an
 * invalid date, an empty string or an empty optional.
 */
#include "trading/backends/gvx/GvxCellTexts.h"

#include <cmath>
#include <limits>

#include "foundation/LocaleDateText.h"
#include "foundation/TimeZones.h"

namespace TRAPI::GVX {

std::string ZoneDateTimeText(const plat::OleDate& utc, std::string_view zone) {
    return foundation::FormatLocaleDateOrTime(UtcToZoneTime(utc, zone));
}

// The time of day is rebuilt on the given day because a zone's offset can change with the date,
// then only the local hour and minute are kept on OLE day zero, 1899-12-30; seconds are dropped.
plat::OleDate ZoneTimeOfDay(const plat::OleDate& utcTime, const plat::OleDate& day, std::string_view zone) {
    if (!utcTime.IsValid() || !day.IsValid()) {
        return plat::OleDate(0.0, plat::OleStatus::Invalid);
    }
    const plat::OleDate onDay(day.GetYear(), day.GetMonth(), day.GetDay(), utcTime.GetHour(),
                              utcTime.GetMinute(), 0);
    const plat::OleDate local = UtcToZoneTime(onDay, zone);
    if (!local.IsValid()) {
        return local;
    }
    return plat::OleDate(1899, 12, 30, local.GetHour(), local.GetMinute(), 0);
}

std::optional<double> GainPerContract(double last, double average, double minimumMove, double contractSize,
                                      bool buy) {
    if (minimumMove == 0.0) {
        return std::nullopt;
    }
    const double tickValue = minimumMove * contractSize;
    // (last - average) / minimumMove counts moves and tickValue prices each, so a buy at average
    // 100.0, last 100.5, move 0.25 and size 50 gains 2 * 12.5 = 25.0; mathematically this equals
    // (last - average) * contractSize.
    const double gain =
        buy ? (last - average) / minimumMove * tickValue : (average - last) / minimumMove * tickValue;
    // NaN or infinite inputs, or an overflowing product, give nothing.
    if (!std::isfinite(gain)) {
        return std::nullopt;
    }
    return gain;
}

std::string BrokerStateText(int state) {
    static constexpr const char* kStates[] = {"None",      "Sent",      "Accepted", "Held",   "Working",
                                              "Completed", "Cancelled", "Rejected", "Unknown"};
    // Bounds the index into the nine names.
    if (state < 0 || state > 8) {
        return {};
    }
    return kStates[state];
}

std::optional<int> TruncatedInt(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double whole = std::trunc(value);
    // Checked after truncation, so 2147483647.9 truncates to the int maximum and passes, while a
    // value outside the range never reaches the cast, whose result would be undefined.
    if (whole < static_cast<double>(std::numeric_limits<int>::min()) ||
        whole > static_cast<double>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(whole);
}

}  // namespace TRAPI::GVX
