#pragma once

#include <span>
#include <string_view>

namespace foundation {

// A region/city zone id and the Windows zone name whose rules it takes.
struct ZoneIdRow {
    std::string_view id;
    std::string_view zoneName;
};

// A Windows zone name the system knows, and the id under which the time-zone
// database's Windows mapping knows that zone today (the same name, or its
// newer name where Windows renamed the zone).
struct KnownZone {
    std::string_view name;
    std::string_view windowsId;
};

// The 80 zone ids in the order the table is built (four of them both with an
// underscore and with a blank).
std::span<const ZoneIdRow> ZoneIdRows();

// The 75 Windows zone names; each is also a key of the table in upper case.
std::span<const KnownZone> KnownZones();

}  // namespace foundation
