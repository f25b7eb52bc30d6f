#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "foundation/SettingsStore.h"
#include "platform/WinTypes.h"

namespace foundation {

// The settings-store type of a value type; an array of N elements is N
// keys of the element's array type. Texts are kept in "STRINGS", which has no
// type code: Setting does not use the code given for them.
template <class T>
constexpr SettingType SettingTypeOf() {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return SettingType::Ints;
    } else if constexpr (std::is_same_v<T, double>) {
        return SettingType::Doubles;
    } else if constexpr (std::is_same_v<T, bool>) {
        return SettingType::LittleBools;
    } else if constexpr (std::is_same_v<T, COLORREF>) {
        return SettingType::ColorRefs;
    } else if constexpr (std::is_same_v<T, LOGPEN>) {
        return SettingType::LogPens;
    } else if constexpr (std::is_same_v<T, LOGFONT>) {
        return SettingType::LogFonts;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return SettingType::ByteArrays;
    } else {
        using Element = typename T::value_type;
        static_assert(std::is_same_v<T, std::array<Element, std::tuple_size_v<T>>>, "no settings type");
        constexpr SettingType element = SettingTypeOf<Element>();
        static_assert(element == SettingType::Ints || element == SettingType::Doubles ||
                          element == SettingType::LittleBools || element == SettingType::LogPens,
                      "no settings array type");
        // Each of these array codes follows its single value's code.
        return static_cast<SettingType>(static_cast<int>(element) + 1);
    }
}

// The values a number setting can use, both ends included. A stored value
// outside it is not taken: the reader keeps the default (or its own value),
// as an indicator keeps its settings when the file's are out of range. NaN
// lies in no range.
template <class T>
struct SettingRange {
    T low;
    T high;

    bool Contains(T value) const { return value >= low && value <= high; }
};

// Every finite double: what a stored amount must be.
inline constexpr SettingRange<double> kFiniteRange{std::numeric_limits<double>::lowest(),
                                                   std::numeric_limits<double>::max()};

// One entry of the settings store: its key, its value type, its default and,
// for a number, the range of values it can use, so a caller reads or writes
// it in one line and every use of the key agrees on its type. Texts go to
// "STRINGS"; Type overrides the store type of the value type where a key
// keeps another form (a bool kept as a whole BOOL in "BOOLS", of which only
// the low byte counts).
template <class T, SettingType Type = SettingTypeOf<T>()>
class Setting {
public:
    static constexpr bool kRanged = std::is_same_v<T, std::int32_t> || std::is_same_v<T, double>;

    Setting(std::string key, T defaultValue) : m_key(std::move(key)), m_default(std::move(defaultValue)) {}
    Setting(std::string key, T defaultValue, SettingRange<T> range)
        requires kRanged
        : m_key(std::move(key)), m_default(defaultValue), m_range(range) {}

    const std::string& Key() const { return m_key; }
    const T& Default() const { return m_default; }

    // The stored value, or the default when the key is missing or its value
    // lies outside the range.
    T Read() const {
        T value = m_default;
        ReadOver(value);
        return value;
    }
    // The stored value into value; a missing key leaves value as it is, after
    // the text round trip of its type, and a value outside the range leaves
    // it as it is.
    void ReadOver(T& value) const {
        if constexpr (kRanged) {
            if (m_range) {
                T stored = value;
                ReadStored(stored);
                if (m_range->Contains(stored)) {
                    value = stored;
                }
                return;
            }
        }
        ReadStored(value);
    }
    // Whether the settings file took the value.
    bool Write(const T& value) const {
        if constexpr (std::is_same_v<T, std::string>) {
            return StoreStringSetting(m_key, value);
        } else if constexpr (std::is_same_v<T, bool> && Type == SettingType::Bools) {
            const std::int32_t whole = value ? 1 : 0;
            return WriteSetting(m_key, &whole, 1, Type, 1);
        } else {
            return WriteSetting(m_key, &value, sizeof value, Type, Count());
        }
    }

private:
    static constexpr int Count() {
        if constexpr (requires { std::tuple_size<T>::value; }) {
            return static_cast<int>(std::tuple_size<T>::value);
        } else {
            return 1;
        }
    }

    void ReadStored(T& value) const {
        if constexpr (std::is_same_v<T, std::string>) {
            ReadStringSetting(m_key, value);
        } else if constexpr (std::is_same_v<T, bool> && Type == SettingType::Bools) {
            std::int32_t whole = value ? 1 : 0;
            ReadSetting(m_key, &whole, 1, Type, 1);
            value = (whole & 0xFF) != 0;
        } else {
            ReadSetting(m_key, &value, sizeof value, Type, Count());
        }
    }

    std::string m_key;
    T m_default;
    std::optional<SettingRange<T>> m_range;
};

}  // namespace foundation
