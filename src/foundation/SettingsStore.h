#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/ToolStyle.h"
#include "platform/WinTypes.h"

namespace plat {
class SecretStore;
}

// The user's defaults and saved choices, in one INI file per edition in the
// data folder. Every call opens, reads or writes, and closes the file (reads
// come from plat::Profile's parsed copy, checked against the file on each
// call), so what one call writes the next call reads, from any thread or
// process. Writes are locked and go by temporary file and rename, so
// concurrent writers of different keys lose nothing.
//
// Reads never fail: the caller's value is the default, and a missing key
// leaves it as it is after the text round trip of its type (a double comes
// back with six significant digits, a colour without its top byte).
//
// Keys are stored mapped (MapSettingKey), in every section; suffixes that the
// store appends ("_0", "_Foreground") follow the mapped key.

// The type of a value, which also chooses its section ("DOUBLES" ...). Codes
// 10 and 14 and codes above 20 are no types.
enum class SettingType : int {
    Doubles = 0,            // "DOUBLES": "%g", Windows' three-digit exponent
    DoubleArrays = 1,       // "DOUBLE ARRAYS": element i under key + "_" + i
    Floats = 2,             // "FLOATS"
    FloatArrays = 3,        // "FLOAT ARRAYS"
    Ints = 4,               // "INTS": "%d"
    IntArrays = 5,          // "INT ARRAYS"
    Shorts = 6,             // "SHORTS"
    ShortArrays = 7,        // "SHORT ARRAYS"
    Bytes = 8,              // "BYTES": 0 .. 255
    ByteArrays = 9,         // "BYTES ARRAYS": one value, "1,2,3,"
    Bools = 11,             // "BOOLS": the whole 32-bit BOOL
    LittleBools = 12,       // "LITTLE_BOOLS": "0" or "1"
    LittleBoolArrays = 13,  // "LITTLE_BOOL ARRAYS"
    LogPens = 15,           // "LOGPENS": "rrggbb,style,width"
    LogPenArrays = 16,      // "LOGPEN ARRAYS"
    LogFonts = 17,          // "LOGFONTS": thirteen numbers and the face name
    ColorRefs = 18,         // "COLORREFS": "rrggbb" in lower-case hexadecimal
    ColorRefArrays = 19,    // "COLORREF ARRAYS": each the decimal COLORREF
    Tools = 20,             // a ToolStyle, in "LOGPENS", "COLORREFS", "LOGFONTS", "DWORDS", "INTS"
};

// For a single value, the first size bytes of data (at most the type's
// width; a shorter size gives the low-order bytes) are the value and count is
// ignored; for an array type, count elements of the type's width and size is
// ignored; for Tools, data is a ToolStyle. False, touching nothing, for a
// code that is no type, an array count below 1 or null data; false also when
// the file could not be written.
bool WriteSetting(std::string_view key, const void* data, std::size_t size, SettingType type, int count);
// The value at data is both the default and the destination; only size bytes
// of a single value are copied back. False, touching nothing, for a code
// that is no type, an array count below 1 or null data.
bool ReadSetting(std::string_view key, void* data, std::size_t size, SettingType type, int count);

// Texts in "STRINGS"; read back at most 767 bytes. Line breaks and zero
// bytes cannot be stored: such a write is lost. Write answers whether the
// text is not empty; the value is written in either case.
bool WriteStringSetting(std::string_view key, std::string_view text);
// The same write, answering whether the file took it.
bool StoreStringSetting(std::string_view key, std::string_view text);
// The caller's text is the default; answers whether the result is not empty.
bool ReadStringSetting(std::string_view key, std::string& text);

void WriteBoolSetting(bool value, std::string_view key);
void ReadBoolSetting(bool* value, std::string_view key);
void WritePenSetting(const LOGPEN* pen, std::string_view key);
void ReadPenSetting(LOGPEN* pen, std::string_view key);
void WriteFontSetting(const LOGFONT* font, std::string_view key);
void ReadFontSetting(LOGFONT* font, std::string_view key);
void WriteColorSetting(const COLORREF* color, std::string_view key);
void ReadColorSetting(COLORREF* color, std::string_view key);

// The edition's settings file in the data folder: "KOVFX.INI" for the forex
// edition, "KOVSTK.INI" for stocks, "KOVQX.INI" for futures and any other
// number.
std::filesystem::path GetSettingsFilePath();

// The stored form of a key, of the same length: the byte at position i
// becomes entry (byte + 5 x i) mod 64 of a fixed table of letters and digits.
// A key of 260 bytes or more stays as it is. One-way, and not one-to-one:
// bytes 64 apart ("a" and "!", "p" and "0") always map alike, and bytes 32
// apart ("1" and "Q") at most positions, since the file ignores letter case.
std::string MapSettingKey(std::string_view key);

// The forex login an older release remembered, from "KOVQX.INI" in the
// legacy folder (GetDataFolder(true)): true only when a demonstration
// account's name is found. The user name is set whenever a login is
// remembered and has one, even when the answer is false; the account name
// and password only with a true answer. The password comes from the secret
// store (see foundation::ReadSecretSetting); it is empty when none is bound.
bool ReadRememberedForexLogin(std::string& userName, std::string& accountName, std::string& password);

namespace foundation {

// Passwords and session secrets that belong with the settings are kept in the
// desktop's secret store (plat::Services::FindSecretStore), never in the
// settings file. Without a store the program does not remember secrets.

// Stores the secret of a key of the edition's settings file in the secret
// store (an empty secret forgets it) and writes the key's value in
// "STRINGS" empty, wiping a value an older release kept in the clear.
// Answers whether the secret store took it.
bool WriteSecretSetting(std::string_view key, std::string_view secret);

// The secret of a key; false, leaving secret as it is, when there is none.
// A value that an older release kept in the clear under the key in "STRINGS"
// is answered once, moved to the secret store and wiped from the file, even
// when no store is bound or it refuses: the file never keeps it.
bool ReadSecretSetting(std::string_view key, std::string& secret);

}  // namespace foundation
