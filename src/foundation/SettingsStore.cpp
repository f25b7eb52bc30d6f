/*
 * Reads and writes program settings in an INI file chosen by edition, scrambling each key through
 * a fixed table before use. Typed reads and writes go through ExchangeSetting, which finds the
 * section and array flag for the type. Exchange then copies the caller's bytes into a typed value,
 * lets the matching CIni method load or store it, and copies a loaded value back. Texts go
 * straight to "STRINGS". Secrets go to the platform secret store under an account built from the
 * file and the raw key; a secret still in the file is copied to the store on first read and
 * blanked in the file.
 */
#include "foundation/SettingsStore.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "foundation/Edition.h"
#include "foundation/Folders.h"
#include "foundation/Ini.h"
#include "platform/SecretStore.h"
#include "platform/Services.h"

namespace {

// The stored form of every key depends on this table: changing it makes
// every settings file unreadable. Entries i and i + 32 are the same letter or
// digit (the file ignores case) except at 3, 16, 17 and 23, so that all 36
// letters and digits are used and fewer keys meet.
constexpr std::string_view kKeyTable = "0m2SU1IG4EOpr835FZnbdT79hAk6XJqV0M2YU1IG4EoPR835clNBdt7WHAK6XJqV";
// MapSettingKey takes each index modulo this size, so the table must keep exactly 64 entries.
static_assert(kKeyTable.size() == 64);
// Keys of this length or longer are used as given, without mapping.
constexpr std::size_t kUnmappedKeyLength = 260;

constexpr const char* kStrings = "STRINGS";
constexpr const char* kLogPens = "LOGPENS";
constexpr const char* kColorRefs = "COLORREFS";
constexpr const char* kLogFonts = "LOGFONTS";
constexpr const char* kDwords = "DWORDS";
constexpr const char* kInts = "INTS";

// The secret store's service name for every secret this file stores, looks up or removes.
constexpr const char* kSecretService = "settings";

// A type's INI section and whether it needs an element count.
struct TypeInfo {
    const char* section;
    bool array;
};

// Answers null only for a value outside the enumeration. Tools gives LOGPENS as the opened
// section, but ExchangeToolStyle names a section for each of its parts.
std::optional<TypeInfo> Describe(SettingType type) {
    switch (type) {
        case SettingType::Doubles:
            return TypeInfo{"DOUBLES", false};
        case SettingType::DoubleArrays:
            return TypeInfo{"DOUBLE ARRAYS", true};
        case SettingType::Floats:
            return TypeInfo{"FLOATS", false};
        case SettingType::FloatArrays:
            return TypeInfo{"FLOAT ARRAYS", true};
        case SettingType::Ints:
            return TypeInfo{kInts, false};
        case SettingType::IntArrays:
            return TypeInfo{"INT ARRAYS", true};
        case SettingType::Shorts:
            return TypeInfo{"SHORTS", false};
        case SettingType::ShortArrays:
            return TypeInfo{"SHORT ARRAYS", true};
        case SettingType::Bytes:
            return TypeInfo{"BYTES", false};
        case SettingType::ByteArrays:
            return TypeInfo{"BYTES ARRAYS", true};
        case SettingType::Bools:
            return TypeInfo{"BOOLS", false};
        case SettingType::LittleBools:
            return TypeInfo{"LITTLE_BOOLS", false};
        case SettingType::LittleBoolArrays:
            return TypeInfo{"LITTLE_BOOL ARRAYS", true};
        case SettingType::LogPens:
            return TypeInfo{kLogPens, false};
        case SettingType::LogPenArrays:
            return TypeInfo{"LOGPEN ARRAYS", true};
        case SettingType::LogFonts:
            return TypeInfo{kLogFonts, false};
        case SettingType::ColorRefs:
            return TypeInfo{kColorRefs, false};
        case SettingType::ColorRefArrays:
            return TypeInfo{"COLORREF ARRAYS", true};
        case SettingType::Tools:
            return TypeInfo{kLogPens, false};
    }
    return std::nullopt;
}

// Where a value comes from and, for a read, where it goes back to.
struct Place {
    const void* source;
    void* destination;  // null for a write
    std::size_t size;
    std::size_t count;
};

// A single value from the first size bytes at the source, the rest zero.
template <typename T>
void ExchangeSingle(const Place& place, const auto& exchange) {
    // Only the first min(size, sizeof(T)) bytes are copied in and out. For example, a BOOL read
    // with size 1 takes the caller's one byte into the low byte of a zeroed BOOL and writes one
    // byte back, so the caller's other bytes are never touched.
    T value{};
    const std::size_t width = std::min(place.size, sizeof(T));
    std::memcpy(&value, place.source, width);
    exchange(value);
    if (place.destination != nullptr) {
        std::memcpy(place.destination, &value, width);
    }
}

template <typename T>
void ExchangeArray(const Place& place, const auto& exchange) {
    // Copies count elements whatever size says, so the source and destination must each hold count
    // values of T.
    std::vector<T> values(place.count);
    std::memcpy(values.data(), place.source, place.count * sizeof(T));
    exchange(std::span<T>(values));
    if (place.destination != nullptr) {
        std::memcpy(place.destination, values.data(), place.count * sizeof(T));
    }
}

// 1-byte bools may hold any byte: stored as 0 or 1, read back as 0 or 1.
void ExchangeLittleBools(const Place& place, const auto& exchange) {
    ExchangeArray<BYTE>(place, [&](std::span<BYTE> bytes) {
        // A bool array is built because std::vector<bool> packs its bits and cannot give a span of
        // bool.
        const auto flags = std::make_unique<bool[]>(bytes.size());
        std::transform(bytes.begin(), bytes.end(), flags.get(), [](BYTE byte) { return byte != 0; });
        exchange(std::span<bool>(flags.get(), bytes.size()));
        std::transform(flags.get(), flags.get() + bytes.size(), bytes.begin(),
                       [](bool flag) { return static_cast<BYTE>(flag ? 1 : 0); });
    });
}

// Each part has its own key, the mapped key plus a suffix, in its own section. On load each part's
// current value is the default, so a missing part keeps what the style held.
void ExchangeToolStyle(bool load, CIni& ini, const std::string& key, ToolStyle& style) {
    ini.ExchangePenValue(load, style.foregroundPen, key + "_Foreground", kLogPens);
    ini.ExchangePenValue(load, style.backgroundPen, key + "_Background", kLogPens);
    if (load) {
        style.color = ini.GetColor(key + "_Color", style.color, kColorRefs);
    } else {
        ini.WriteColor(key + "_Color", style.color, kColorRefs);
    }
    ini.ExchangeFontValue(load, style.font, key + "_Font", kLogFonts);
    ini.ExchangeDword(load, style.optionalValue, key + "_Optional", kDwords, style.optionalValue);
    ini.ExchangeInt(load, style.flags, key + "_Flags", kInts, style.flags);
}

// Answers whether every write reached the file.
bool Exchange(bool load, std::string_view key, const Place& place, SettingType type, const char* section) {
    // The key is mapped once and the file is opened per call, on the path for the current edition.
    const std::string mapped = MapSettingKey(key);
    CIni ini(GetSettingsFilePath(), section);
    switch (type) {
        case SettingType::Doubles:
            ExchangeSingle<double>(place,
                                   [&](double& v) { ini.ExchangeDouble(load, v, mapped, nullptr, v); });
            break;
        case SettingType::DoubleArrays:
            ExchangeArray<double>(
                place, [&](std::span<double> v) { ini.ExchangeDoubleArray(load, v, mapped, nullptr, v); });
            break;
        case SettingType::Floats:
            ExchangeSingle<float>(place, [&](float& v) { ini.ExchangeFloat(load, v, mapped, nullptr, v); });
            break;
        case SettingType::FloatArrays:
            ExchangeArray<float>(
                place, [&](std::span<float> v) { ini.ExchangeFloatArray(load, v, mapped, nullptr, v); });
            break;
        case SettingType::Ints:
            ExchangeSingle<int>(place, [&](int& v) { ini.ExchangeInt(load, v, mapped, nullptr, v); });
            break;
        case SettingType::IntArrays:
            ExchangeArray<int>(place,
                               [&](std::span<int> v) { ini.ExchangeIntArray(load, v, mapped, nullptr, v); });
            break;
        case SettingType::Shorts:
            ExchangeSingle<SHORT>(place, [&](SHORT& v) { ini.ExchangeShort(load, v, mapped, nullptr, v); });
            break;
        case SettingType::ShortArrays:
            ExchangeArray<SHORT>(
                place, [&](std::span<SHORT> v) { ini.ExchangeShortArray(load, v, mapped, nullptr, v); });
            break;
        case SettingType::Bytes:
            ExchangeSingle<BYTE>(place, [&](BYTE& v) { ini.ExchangeByte(load, v, mapped, nullptr, v); });
            break;
        case SettingType::ByteArrays:
            ExchangeArray<BYTE>(place,
                                [&](std::span<BYTE> v) { ini.ExchangeByteArray(load, v, mapped, nullptr); });
            break;
        case SettingType::Bools:
            ExchangeSingle<BOOL>(place, [&](BOOL& v) { ini.ExchangeBOOL(load, v, mapped, nullptr, v); });
            break;
        case SettingType::LittleBools:
            // The byte is normalised both ways: a caller's byte of 7 is exchanged as true and
            // comes back as 1.
            ExchangeSingle<BYTE>(place, [&](BYTE& v) {
                bool flag = v != 0;
                ini.ExchangeLittleBool(load, flag, mapped, nullptr, flag);
                v = flag ? 1 : 0;
            });
            break;
        case SettingType::LittleBoolArrays:
            ExchangeLittleBools(
                place, [&](std::span<bool> v) { ini.ExchangeLittleBoolArray(load, v, mapped, nullptr, v); });
            break;
        case SettingType::LogPens:
            ExchangeSingle<LOGPEN>(place, [&](LOGPEN& v) { ini.ExchangePenValue(load, v, mapped, nullptr); });
            break;
        case SettingType::LogPenArrays:
            ExchangeArray<LOGPEN>(
                place, [&](std::span<LOGPEN> v) { ini.ExchangePenArray(load, v, mapped, nullptr); });
            break;
        case SettingType::LogFonts:
            ExchangeSingle<LOGFONT>(place,
                                    [&](LOGFONT& v) { ini.ExchangeFontValue(load, v, mapped, nullptr); });
            break;
        case SettingType::ColorRefs:
            ExchangeSingle<COLORREF>(place, [&](COLORREF& v) {
                if (load) {
                    v = ini.GetColor(mapped, v);
                } else {
                    ini.WriteColor(mapped, v);
                }
            });
            break;
        case SettingType::ColorRefArrays:
            ExchangeArray<COLORREF>(
                place, [&](std::span<COLORREF> v) { ini.ExchangeColorArray(load, v, mapped, nullptr, v); });
            break;
        case SettingType::Tools:
            ExchangeSingle<ToolStyle>(place, [&](ToolStyle& v) { ExchangeToolStyle(load, ini, mapped, v); });
            break;
    }
    // The answer comes only from CIni's write state, so it does not tell a read whether the key
    // was found.
    return !ini.WriteFailed();
}

bool ExchangeSetting(bool load, std::string_view key, const void* source, void* destination, std::size_t size,
                     SettingType type, int count) {
    const std::optional<TypeInfo> info = Describe(type);
    // Rejects an unknown type, an array with a count below 1, or a null source. Single types
    // ignore count, which is why callers pass -1 or 0.
    if (!info || (info->array && count < 1) || source == nullptr) {
        return false;
    }
    const std::size_t elements = info->array ? static_cast<std::size_t>(count) : 0;
    // Tools ignores the caller's size and always uses the whole ToolStyle.
    const std::size_t width = type == SettingType::Tools ? sizeof(ToolStyle) : size;
    return Exchange(load, key, Place{source, destination, width, elements}, type, info->section);
}

// Joins the file's folder name, its file name and the unmapped key with a colon. For example,
// folder "Data", file "KOVQX.INI" and key "PASS" give "Data\KOVQX.INI:PASS" on Windows.
std::string SecretAccount(const std::filesystem::path& file, std::string_view key) {
    return (file.parent_path().filename() / file.filename()).string() + ":" + std::string(key);
}

bool ReadSecret(const std::filesystem::path& file, std::string_view key, std::string& secret) {
    CIni ini(file, kStrings);
    const std::string mapped = MapSettingKey(key);
    plat::SecretStore* store = plat::Services::FindSecretStore();
    // A non-empty text still in the file wins over the store.
    const std::string legacy = ini.GetString(mapped, "");
    if (!legacy.empty()) {
        if (store != nullptr) {
            store->Store(kSecretService, SecretAccount(file, key), legacy);
        }
        // The file entry is blanked even when there is no store, so the returned secret is then
        // its only copy.
        ini.WriteString(mapped, "");
        secret = legacy;
        return true;
    }
    if (store == nullptr) {
        return false;
    }
    std::optional<std::string> found = store->Lookup(kSecretService, SecretAccount(file, key));
    if (!found) {
        return false;
    }
    secret = std::move(*found);
    return true;
}

// Each search resumes after the inserted text, so a replacement that contains from is not replaced
// again.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
    return text;
}

}  // namespace

bool WriteSetting(std::string_view key, const void* data, std::size_t size, SettingType type, int count) {
    return ExchangeSetting(false, key, data, nullptr, size, type, count);
}

// The caller's buffer is both source and destination, so its current contents are the default for
// a missing key.
bool ReadSetting(std::string_view key, void* data, std::size_t size, SettingType type, int count) {
    return ExchangeSetting(true, key, data, data, size, type, count);
}

// Answers whether text is non-empty, not whether the file took it.
bool WriteStringSetting(std::string_view key, std::string_view text) {
    StoreStringSetting(key, text);
    return !text.empty();
}

bool StoreStringSetting(std::string_view key, std::string_view text) {
    CIni ini(GetSettingsFilePath(), kStrings);
    ini.WriteString(MapSettingKey(key), text);
    return !ini.WriteFailed();
}

// The current text is the default. False both for a missing key with empty text and for a stored
// empty text.
bool ReadStringSetting(std::string_view key, std::string& text) {
    text = CIni(GetSettingsFilePath(), kStrings).GetString(MapSettingKey(key), text);
    return !text.empty();
}

// A count of -1 is ignored for a single type.
void WriteBoolSetting(bool value, std::string_view key) {
    WriteSetting(key, &value, 1, SettingType::LittleBools, -1);
}

void ReadBoolSetting(bool* value, std::string_view key) {
    ReadSetting(key, value, 1, SettingType::LittleBools, -1);
}

void WritePenSetting(const LOGPEN* pen, std::string_view key) {
    WriteSetting(key, pen, sizeof(LOGPEN), SettingType::LogPens, -1);
}

void ReadPenSetting(LOGPEN* pen, std::string_view key) {
    ReadSetting(key, pen, sizeof(LOGPEN), SettingType::LogPens, -1);
}

void WriteFontSetting(const LOGFONT* font, std::string_view key) {
    WriteSetting(key, font, sizeof(LOGFONT), SettingType::LogFonts, 0);
}

void ReadFontSetting(LOGFONT* font, std::string_view key) {
    ReadSetting(key, font, sizeof(LOGFONT), SettingType::LogFonts, -1);
}

void WriteColorSetting(const COLORREF* color, std::string_view key) {
    WriteSetting(key, color, sizeof(COLORREF), SettingType::ColorRefs, -1);
}

void ReadColorSetting(COLORREF* color, std::string_view key) {
    ReadSetting(key, color, sizeof(COLORREF), SettingType::ColorRefs, -1);
}

// Any edition other than forex and stocks uses KOVQX.INI.
std::filesystem::path GetSettingsFilePath() {
    const char* name = "KOVQX.INI";
    switch (GetEdition()) {
        case foundation::kEditionForex:
            name = "KOVFX.INI";
            break;
        case foundation::kEditionStocks:
            name = "KOVSTK.INI";
            break;
    }
    return GetDataFolder(false) / name;
}

// The output keeps the input's length, and each character depends on its byte and position. For
// example, an 'A' (65) at position 1 takes table index (65 + 5) % 64 = 6.
std::string MapSettingKey(std::string_view key) {
    if (key.size() >= kUnmappedKeyLength) {
        return std::string(key);
    }
    std::string mapped(key.size(), '\0');
    for (std::size_t i = 0; i < key.size(); ++i) {
        mapped[i] = kKeyTable[(static_cast<unsigned char>(key[i]) + 5 * i) % kKeyTable.size()];
    }
    return mapped;
}

// Always reads KOVQX.INI in GetDataFolder(true), whatever the edition. A stored user name is
// returned even when the last login was not 0, though the answer is then false.
bool ReadRememberedForexLogin(std::string& userName, std::string& accountName, std::string& password) {
    const std::filesystem::path file = GetDataFolder(true) / "KOVQX.INI";
    CIni ini(file, kInts);
    const int lastLogin = ini.GetInt(MapSettingKey("LASTPLYXLOGIN"), -1);
    if (lastLogin == -1) {
        return false;
    }
    const std::string user = ini.GetString(MapSettingKey("USERNAME"), "", kStrings);
    if (user.empty()) {
        return false;
    }
    userName = user;
    if (lastLogin != 0) {
        return false;
    }
    const std::string nameKey = "DEMOUSER:" + user + ":PLYX_NAME";
    const std::string account = ini.GetString(MapSettingKey(nameKey), "");
    if (account.empty()) {
        return false;
    }
    accountName = account;
    std::string secret;
    // The password key is the name key with PLYX_NAME replaced by PLYX_PASS. ReadSecret's answer
    // is ignored, so a missing secret still gives true with an empty password.
    ReadSecret(file, ReplaceAll(nameKey, "PLYX_NAME", "PLYX_PASS"), secret);
    password = secret;
    return true;
}

namespace foundation {

bool WriteSecretSetting(std::string_view key, std::string_view secret) {
    const std::filesystem::path file = GetSettingsFilePath();
    // The file's copy is blanked before the store is reached, so it is cleared even when there is
    // no store and the call answers false.
    CIni(file, kStrings).WriteString(MapSettingKey(key), "");
    plat::SecretStore* store = plat::Services::FindSecretStore();
    if (store == nullptr) {
        return false;
    }
    const std::string account = SecretAccount(file, key);
    // An empty secret removes the store's entry instead of storing an empty one.
    return secret.empty() ? store->Remove(kSecretService, account)
                          : store->Store(kSecretService, account, std::string(secret));
}

bool ReadSecretSetting(std::string_view key, std::string& secret) {
    return ReadSecret(GetSettingsFilePath(), key, secret);
}

}  // namespace foundation
