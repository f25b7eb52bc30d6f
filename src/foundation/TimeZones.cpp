#include "foundation/TimeZones.h"

#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>

#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "foundation/GDate.h"
#include "foundation/ZoneTable.h"

namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

// Offsets east of UTC in milliseconds become biases west of it in minutes.
int BiasFromOffset(std::int32_t offsetMs) {
    return -static_cast<int>(std::lround(offsetMs / 60000.0));
}

UDate ToUDate(std::time_t seconds) {
    return static_cast<UDate>(seconds) * 1000.0;
}

// The rules of one Windows zone.
class ZoneRules {
public:
    explicit ZoneRules(std::string_view windowsId) {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString ianaId;
        const icu::StringPiece name(windowsId.data(), static_cast<int32_t>(windowsId.size()));
        icu::TimeZone::getIDForWindowsID(icu::UnicodeString::fromUTF8(name), nullptr, ianaId, status);
        if (U_FAILURE(status) || ianaId.isEmpty()) {
            return;
        }
        std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(ianaId));
        auto* basic = dynamic_cast<icu::BasicTimeZone*>(zone.get());
        icu::UnicodeString createdId;
        if (basic != nullptr) {
            basic->getID(createdId);
        }
        // A zone missing from ICU's data comes back as the unknown zone.
        if (basic == nullptr || createdId == UNICODE_STRING_SIMPLE(UCAL_UNKNOWN_ZONE_ID)) {
            return;
        }
        zone.release();
        m_zone.reset(basic);
        m_ianaId = ToUtf8(ianaId);
    }

    bool IsKnown() const { return m_zone != nullptr; }
    const std::string& IanaId() const { return m_ianaId; }

    int BiasAtUtc(std::time_t utc) const {
        std::int32_t raw = 0;
        std::int32_t daylight = 0;
        UErrorCode status = U_ZERO_ERROR;
        std::lock_guard<std::mutex> lock(m_lock);
        m_zone->getOffset(ToUDate(utc), false, raw, daylight, status);
        return U_SUCCESS(status) ? BiasFromOffset(raw + daylight) : 0;
    }

    int BiasAtLocal(std::time_t local) const {
        std::int32_t raw = 0;
        std::int32_t daylight = 0;
        UErrorCode status = U_ZERO_ERROR;
        std::lock_guard<std::mutex> lock(m_lock);
        m_zone->getOffsetFromLocal(ToUDate(local), UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, raw, daylight,
                                   status);
        return U_SUCCESS(status) ? BiasFromOffset(raw + daylight) : 0;
    }

private:
    std::unique_ptr<icu::BasicTimeZone> m_zone;
    std::string m_ianaId;
    // ICU zones fill their transition rules lazily, without a lock of their own.
    mutable std::mutex m_lock;
};

// Zone texts in upper case to Windows zone names; built once, then only read.
const std::unordered_map<std::string, std::string>& ZoneNames() {
    static const std::unordered_map<std::string, std::string> names = [] {
        std::unordered_map<std::string, std::string> table;
        for (const foundation::ZoneIdRow& row : foundation::ZoneIdRows()) {
            table.emplace(std::string(row.id), std::string(row.zoneName));
        }
        for (const foundation::KnownZone& zone : foundation::KnownZones()) {
            const std::string name = Upper(zone.name);
            table.emplace(name, name);
        }
        return table;
    }();
    return names;
}

// Upper-case Windows zone names to their rules; built on the first conversion.
const std::unordered_map<std::string, ZoneRules>& ZoneRuleTable() {
    static const std::unordered_map<std::string, ZoneRules> rules = [] {
        std::unordered_map<std::string, ZoneRules> table;
        for (const foundation::KnownZone& zone : foundation::KnownZones()) {
            table.try_emplace(Upper(zone.name), zone.windowsId);
        }
        return table;
    }();
    return rules;
}

const ZoneRules* RulesFor(std::string_view zone) {
    const std::string name = ZoneRegistryName(zone);
    if (name.empty()) {
        return nullptr;
    }
    const auto& table = ZoneRuleTable();
    const auto found = table.find(Upper(name));
    return found != table.end() && found->second.IsKnown() ? &found->second : nullptr;
}

int SundayBasedWeekday(const GDate& date) {
    return (date.DayOfWeek() + 6) % 7;  // GDate counts from Saturday
}

}  // namespace

std::string ZoneRegistryName(std::string_view zone) {
    const std::string key = Upper(zone);
    if (key == "AMERICA/NEW_YORK" || key == "EASTERN STANDARD TIME") {
        return "Eastern Standard Time";
    }
    const auto& names = ZoneNames();
    const auto found = names.find(key);
    return found != names.end() ? found->second : std::string();
}

plat::OleDate TransitionDate(int year, int month, int week, int weekday) {
    // A weekday outside the week would never be met.
    if (month < 1 || month > 12 || weekday < 0 || weekday > 6) {
        return plat::OleDate(0.0, plat::OleStatus::Invalid);
    }
    GDate day;
    if (week >= 0 && week <= 4) {
        day.SetYMD(year, month, 1);
        if (week >= 2) {
            day.AddDays((week - 1) * 7);
        }
        while (SundayBasedWeekday(day) != weekday) {
            day.AddDays(1);
        }
    } else {
        if (month == 12) {
            day.SetYMD(year + 1, 1, 1);
        } else {
            day.SetYMD(year, month + 1, 1);
        }
        do {
            day.AddDays(-1);
        } while (SundayBasedWeekday(day) != weekday);
    }
    int y = 0;
    int m = 0;
    int d = 0;
    day.GetYMD(y, m, d);
    return plat::OleDate(y, m, d);
}

int GetTimeZoneBias(std::string_view zone, const plat::OleDate& utc) {
    const std::optional<std::time_t> seconds = utc.ToTimeTUtc();
    const ZoneRules* rules = RulesFor(zone);
    return seconds && rules ? rules->BiasAtUtc(*seconds) : 0;
}

plat::OleDate UtcToZoneTime(const plat::OleDate& utc, std::string_view zone) {
    const std::optional<std::time_t> seconds = utc.ToTimeTUtc();
    if (!seconds) {
        return utc;
    }
    const ZoneRules* rules = RulesFor(zone);
    const int bias = rules ? rules->BiasAtUtc(*seconds) : 0;
    return plat::OleDate::FromTimeTUtc(*seconds - static_cast<std::time_t>(bias) * 60);
}

plat::OleDate ZoneTimeToUtc(const plat::OleDate& local, std::string_view zone) {
    // The local clock reading counted as if it were UTC.
    const std::optional<std::time_t> seconds = local.ToTimeTUtc();
    if (!seconds) {
        return local;
    }
    const ZoneRules* rules = RulesFor(zone);
    const int bias = rules ? rules->BiasAtLocal(*seconds) : 0;
    return plat::OleDate::FromTimeTUtc(*seconds + static_cast<std::time_t>(bias) * 60);
}

namespace foundation {

std::string ZoneIanaId(std::string_view zone) {
    const ZoneRules* rules = RulesFor(zone);
    return rules ? rules->IanaId() : std::string();
}

namespace {

std::string DetectSystemTimeZoneName() {
    const std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    if (!host) {
        return {};
    }
    icu::UnicodeString id;
    host->getID(id);
    icu::UnicodeString windowsId;
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone::getWindowsID(id, windowsId, status);
    return U_SUCCESS(status) ? ToUtf8(windowsId) : std::string();
}

// The TZ variable (none when unset) and the identity of /etc/localtime:
// what the machine's zone is read from.
std::optional<std::string> TzVariable() {
    const char* tz = std::getenv("TZ");
    return tz ? std::optional<std::string>(tz) : std::nullopt;
}

std::array<long long, 4> LocaltimeFileId() {
    struct stat file {};
    if (::stat("/etc/localtime", &file) != 0) {
        return {};
    }
    return {static_cast<long long>(file.st_dev), static_cast<long long>(file.st_ino),
            static_cast<long long>(file.st_mtim.tv_sec), static_cast<long long>(file.st_mtim.tv_nsec)};
}

// The zone name last detected and what it was detected from.
struct DetectedZone {
    std::mutex mutex;
    std::string name;
    bool detected = false;
    std::optional<std::string> tz;
    std::array<long long, 4> file{};
    std::chrono::steady_clock::time_point fileChecked;
};

}  // namespace

std::string SystemTimeZoneName() {
    // ICU's detection reads the zone file and walks its tables, and every
    // value a chart draws asks for the zone through the session hours: the
    // name is detected again only when TZ has changed, or /etc/localtime,
    // which is looked at once a second at most.
    static DetectedZone zone;
    const auto now = std::chrono::steady_clock::now();
    std::optional<std::string> tz = TzVariable();
    std::lock_guard lock(zone.mutex);
    bool changed = !zone.detected || zone.tz != tz;
    if (changed || now - zone.fileChecked >= std::chrono::seconds(1)) {
        const std::array<long long, 4> file = LocaltimeFileId();
        changed = changed || file != zone.file;
        zone.file = file;
        zone.fileChecked = now;
    }
    if (changed) {
        zone.name = DetectSystemTimeZoneName();
        zone.tz = std::move(tz);
        zone.detected = true;
    }
    return zone.name;
}

}  // namespace foundation
