#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "foundation/SettingsStore.h"
#include "platform/WinTypes.h"

namespace foundation {

// The settings-store type of a value type; arrays of N elements are stored
// as N keys of the element's array type.
template <class T>
struct SettingTypeOf;
template <>
struct SettingTypeOf<std::int32_t> {
    static constexpr SettingType kType = SettingType::Ints;
};
template <>
struct SettingTypeOf<double> {
    static constexpr SettingType kType = SettingType::Doubles;
};
template <>
struct SettingTypeOf<bool> {
    static constexpr SettingType kType = SettingType::LittleBools;
};
template <>
struct SettingTypeOf<COLORREF> {
    static constexpr SettingType kType = SettingType::ColorRefs;
};
template <>
struct SettingTypeOf<LOGPEN> {
    static constexpr SettingType kType = SettingType::LogPens;
};
template <>
struct SettingTypeOf<LOGFONT> {
    static constexpr SettingType kType = SettingType::LogFonts;
};
// Texts are kept in "STRINGS", which has no type code; Setting does not use
// this one for them.
template <>
struct SettingTypeOf<std::string> {
    static constexpr SettingType kType = SettingType::ByteArrays;
};
template <std::size_t N>
struct SettingTypeOf<std::array<std::int32_t, N>> {
    static constexpr SettingType kType = SettingType::IntArrays;
};
template <std::size_t N>
struct SettingTypeOf<std::array<double, N>> {
    static constexpr SettingType kType = SettingType::DoubleArrays;
};
template <std::size_t N>
struct SettingTypeOf<std::array<bool, N>> {
    static constexpr SettingType kType = SettingType::LittleBoolArrays;
};
template <std::size_t N>
struct SettingTypeOf<std::array<LOGPEN, N>> {
    static constexpr SettingType kType = SettingType::LogPenArrays;
};

// One entry of the settings store: its key, its value type and its default,
// so a caller reads or writes it in one line and every use of the key agrees
// on its type. Texts go to "STRINGS"; Type overrides the store type of the
// value type where a key keeps another form (a bool kept as a whole BOOL in
// "BOOLS", of which only the low byte counts).
template <class T, SettingType Type = SettingTypeOf<T>::kType>
class Setting {
public:
    Setting(std::string key, T defaultValue) : m_key(std::move(key)), m_default(std::move(defaultValue)) {}

    const std::string& Key() const { return m_key; }
    const T& Default() const { return m_default; }

    // The stored value, or the default when the key is missing.
    T Read() const {
        T value = m_default;
        ReadOver(value);
        return value;
    }
    // The stored value into value; a missing key leaves value as it is, after
    // the text round trip of its type.
    void ReadOver(T& value) const {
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

    std::string m_key;
    T m_default;
};

}  // namespace foundation
