/*
 * Stores an Auto Pilot strategy as separate settings keys under "AP_STRATEGY_<name>_" and reads it
 * back. StrategyKeys builds each key from the name and sends each field through one Walk that
 * either writes the field or reads the stored value over it. WalkKeys therefore lists every key
 * once for both directions, so saving and loading use the same keys in the same order. The start
 * and end times travel as four hour and minute integers that the callers split and rebuild. Names
 * are checked before any key is built.
 */
#include "autopilot/StrategyStore.h"

#include <cstdint>
#include <string>

#include "foundation/Setting.h"
#include "foundation/StrategySettings.h"

namespace autopilot {

namespace {

// The time of day of a strategy's start or end; -1 each when invalid.
void SplitTime(const plat::OleDate& time, std::int32_t& hour, std::int32_t& minute) {
    // Hour and minute come from the same validity test, so they are -1 together or valid together.
    hour = time.IsValid() ? time.GetHour() : -1;
    minute = time.IsValid() ? time.GetMinute() : -1;
}

class StrategyKeys {
public:
    explicit StrategyKeys(std::string_view name) : m_prefix("AP_STRATEGY_" + std::string(name) + "_") {}

    std::string Key(std::string_view own) const { return m_prefix + std::string(own); }

    bool Flag(bool saving, std::string_view own, bool& value) const { return Walk(saving, own, value); }
    // The Type parameter lets an int field be stored under another setting type; WalkKeys uses
    // Bools for the trailing kind and the sides.
    template <SettingType Type = SettingType::Ints>
    bool Int(bool saving, std::string_view own, std::int32_t& value) const {
        return Walk<std::int32_t, Type>(saving, own, value);
    }
    bool Double(bool saving, std::string_view own, double& value) const { return Walk(saving, own, value); }

private:
    // Saving writes the value; loading reads the stored one over it.
    template <class T, SettingType Type = foundation::SettingTypeOf<T>()>
    bool Walk(bool saving, std::string_view own, T& value) const {
        const foundation::Setting<T, Type> setting(Key(own), value);
        if (saving) {
            return setting.Write(value);
        }
        // Loading reads over the field in place and always reports success, whatever the file
        // holds.
        setting.ReadOver(value);
        return true;
    }

    std::string m_prefix;
};

// Every key of the strategy in the stored order; saving writes the fields,
// loading reads into them (the times go through the four hour and minute
// values, which the caller turns into dates).
bool WalkKeys(bool saving, const StrategyKeys& keys, Auto_Pilot_Strategy& s, std::int32_t (&times)[4]) {
    // Each key is visited even after a failure; the result is false if any write returned false.
    bool ok = true;
    ok &= keys.Flag(saving, "BOOL_TRAILING", s.stop);
    ok &= keys.Flag(saving, "BOOL_LIMIT", s.limit);
    ok &= keys.Flag(saving, "BOOL_USE_TIME", s.useTime);
    ok &= keys.Flag(saving, "BOOL_USE_MKT_SIGNAL", s.marketOnSignal);
    ok &= keys.Flag(saving, "BOOL_REVERSAL", s.reversal);
    ok &= keys.Flag(saving, "BOOL_USE_PERCENT_QTY", s.percentSizing);
    ok &= keys.Flag(saving, "BOOL_USE_BREAK_EVEN", s.breakEven);
    ok &= keys.Flag(saving, "BOOL_USE_BB_FILTER", s.barStopFilter);
    ok &= keys.Flag(saving, "BOOL_USE_TRV_EXIT", s.trvExit);
    ok &= keys.Flag(saving, "BOOL_USE_COND", s.useCondition);
    ok &= keys.Flag(saving, "BOOL_LIMIT_STYLE", s.limitInPips);
    ok &= keys.Flag(saving, "BOOL_USE_THRUST", s.thrustFilter);
    ok &= keys.Flag(saving, "BOOL_USE_GAP", s.gapRule);
    ok &= keys.Flag(saving, "BOOL_USE_PROFIT", s.profitFilter);
    ok &= keys.Int(saving, "VAL_STOP_STYLE", s.stopStyle);
    ok &= keys.Int(saving, "VAL_START_HOUR", times[0]);
    ok &= keys.Int(saving, "VAL_START_MIN", times[1]);
    ok &= keys.Int(saving, "VAL_END_HOUR", times[2]);
    ok &= keys.Int(saving, "VAL_END_MIN", times[3]);
    ok &= keys.Double(saving, "VAL_TRAILING_AMOUNT", s.stopAmount);
    ok &= keys.Double(saving, "VAL_LIMIT_AMOUNT", s.limitAmount);
    ok &= keys.Int<SettingType::Bools>(saving, "BOOL_TRAILING_STOP", s.trailingKind);
    ok &= keys.Int<SettingType::Bools>(saving, "BOOL_TAKE_SIDES", s.sides);
    ok &= keys.Int(saving, "VAL_ABOVEBELOW", s.entryOffset);
    ok &= keys.Int(saving, "VAL_QTY", s.quantity);
    ok &= keys.Int(saving, "VAL_PERCENT_QTY_MAX", s.percentMax);
    ok &= keys.Int(saving, "VAL_SYSTEM", s.system);
    ok &= keys.Int(saving, "VAL_EXITXMIN", s.barsBeforeClose);
    // One key per weekday, BOOL_TIMEDAY0 for Sunday up to BOOL_TIMEDAY5 for Friday.
    for (std::size_t day = 0; day < s.weekdays.size(); ++day) {
        ok &= keys.Flag(saving, "BOOL_TIMEDAY" + std::to_string(day), s.weekdays[day]);
    }
    ok &= keys.Flag(saving, "BOOL_REMAININ", s.remainIn);
    ok &= keys.Flag(saving, "BOOL_EXITXMIN", s.exitBeforeClose);
    ok &= keys.Int(saving, "VAL_SYSTEM_2", s.conditionSystem);
    ok &= keys.Int(saving, "VAL_WITHIN_BARS", s.conditionBarsAfter);
    ok &= keys.Int(saving, "VAL_WITHIN_BARS2", s.conditionBarsBefore);
    ok &= keys.Int(saving, "VAL_THRUST_PTS", s.thrustPoints);
    ok &= keys.Int(saving, "VAL_THRUST_BARS", s.thrustBars);
    ok &= keys.Int(saving, "VAL_GAP_PTS", s.gapPoints);
    ok &= keys.Int(saving, "VAL_PROFIT_PTS", s.profitPoints);
    ok &= keys.Int(saving, "VAL_PROFIT_BARS", s.profitBars);
    return ok;
}

bool IsForbidden(unsigned char c) {
    // Rejects control bytes, DEL and the characters '=', '[', ']' and ';'. Bytes 0x80 and above
    // pass, which lets UTF-8 names through.
    return c < 0x20 || c == 0x7F || c == '=' || c == '[' || c == ']' || c == ';';
}

}  // namespace

std::string TrimStrategyName(std::string_view name) {
    // Only spaces and tabs are trimmed: "  ab\t" becomes "ab", and a name of blanks only becomes
    // empty.
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::string();
    }
    const auto last = name.find_last_not_of(" \t");
    return std::string(name.substr(first, last - first + 1));
}

bool IsValidStrategyName(std::string_view name) {
    // Comparing with the trimmed form rejects a name with a leading or trailing blank instead of
    // trimming it here.
    if (name.empty() || name.size() > kMaxStrategyNameBytes || name != TrimStrategyName(name)) {
        return false;
    }
    for (const char c : name) {
        if (IsForbidden(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

bool SaveStrategy(const Auto_Pilot_Strategy& strategy, std::string_view name) {
    if (!IsValidStrategyName(name)) {
        return false;
    }
    // WalkKeys takes the strategy by non-const reference in both directions, so saving works on a
    // copy.
    Auto_Pilot_Strategy copy = strategy;
    std::int32_t times[4];
    SplitTime(copy.startTime, times[0], times[1]);
    SplitTime(copy.endTime, times[2], times[3]);
    return WalkKeys(true, StrategyKeys(name), copy, times);
}

bool LoadStrategy(Auto_Pilot_Strategy& strategy, std::string_view name) {
    // On loading, an empty name is not an error: it resets the strategy to the factory values.
    if (name.empty()) {
        strategy = Auto_Pilot_Strategy{};
        return true;
    }
    if (!IsValidStrategyName(name)) {
        return false;
    }
    // These stay when the time keys are missing, giving 06:00 and 16:00.
    std::int32_t times[4] = {6, 0, 16, 0};
    // The walk's result is ignored; a missing key leaves its field unchanged.
    WalkKeys(false, StrategyKeys(name), strategy, times);
    strategy.startTime = plat::OleDate(1970, 1, 1, times[0], times[1], 0);
    strategy.endTime = plat::OleDate(1970, 1, 1, times[2], times[3], 0);
    return true;
}

std::string DefaultStrategyName() {
    // A negative index means no default; otherwise the name is read from that slot's setting.
    const std::int32_t index = foundation::kDefaultStrategySetting.Read();
    return index >= 0 ? foundation::StrategySlotSetting(index).Read() : std::string();
}

}  // namespace autopilot
