#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

// One key of an INI file: its text, or the default when the key is missing,
// at most kMaxIniText bytes (cut at a character boundary).
inline constexpr std::size_t kMaxIniText = 767;

// Writes one key through plat::WriteProfileString (locked, by temporary file
// and rename); false when it could not be written.
bool WriteIniString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                    std::string_view value);
std::string ReadIniString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          std::string_view defaultText);

// Typed values as text in one section of one INI file; the text forms are
// those of the settings files. Every operation is one profile call (arrays
// one per element) and nothing is cached here. A section argument, when
// given, becomes the object's section for this and every later operation.
// A read of a missing key gives the default; a write that fails is lost but
// remembered (WriteFailed). An object is used by one thread.
//
// Element i of an array under key K is the key K + "_" + i (from 0), except
// byte arrays, which are one value under K: each byte in decimal followed by
// a comma.
class CIni {
public:
    CIni(std::filesystem::path file, std::string section);

    void SetSection(std::string section);
    const std::string& GetSection() const { return m_section; }
    // Whether any write of this object could not be stored.
    bool WriteFailed() const { return m_writeFailed; }

    // The key's text, or defaultText when it is missing, into the object's
    // text buffer.
    const std::string& ReadText(std::string_view key, const char* section = nullptr,
                                std::string_view defaultText = {});

    // "%d"; shorts and DWORDs go through WriteInt as 32-bit values.
    void WriteInt(std::string_view key, int value, const char* section = nullptr);
    void WriteBOOL(std::string_view key, BOOL value, const char* section = nullptr);
    // "0" or "1".
    void WriteLittleBool(std::string_view key, bool value, const char* section = nullptr);
    void WriteByte(std::string_view key, BYTE value, const char* section = nullptr);
    // "%g" with Windows' three-digit exponent: 1234567.0 is "1.23457e+006".
    void WriteFloat(std::string_view key, float value, const char* section = nullptr);
    void WriteDouble(std::string_view key, double value, const char* section = nullptr);
    void WriteString(std::string_view key, std::string_view value, const char* section = nullptr);
    void WriteColor(std::string_view key, COLORREF value, const char* section = nullptr);
    void WritePen(std::string_view key, const LOGPEN& value, const char* section = nullptr);
    void WriteFont(std::string_view key, const LOGFONT& value, const char* section = nullptr);

    // Numbers read with atoi and atof rules: blanks, then the leading number,
    // 0 when there is none; both exponent forms read.
    int GetInt(std::string_view key, int defaultValue, const char* section = nullptr);
    BOOL GetBOOL(std::string_view key, BOOL defaultValue, const char* section = nullptr);
    bool GetLittleBool(std::string_view key, bool defaultValue, const char* section = nullptr);
    float GetFloat(std::string_view key, float defaultValue, const char* section = nullptr);
    double GetDouble(std::string_view key, double defaultValue, const char* section = nullptr);
    std::string GetString(std::string_view key, std::string_view defaultValue, const char* section = nullptr);
    COLORREF GetColor(std::string_view key, COLORREF defaultValue, const char* section = nullptr);
    LOGPEN GetPen(std::string_view key, const LOGPEN& defaultValue, const char* section = nullptr);
    LOGFONT GetFont(std::string_view key, const LOGFONT& defaultValue, const char* section = nullptr);

    // With load set, read the key into the value (the default applies when
    // the key is missing); else write the value.
    void ExchangeLittleBool(bool load, bool& value, std::string_view key, const char* section,
                            bool defaultValue);
    void ExchangeBOOL(bool load, BOOL& value, std::string_view key, const char* section, BOOL defaultValue);
    void ExchangeByte(bool load, BYTE& value, std::string_view key, const char* section, BYTE defaultValue);
    void ExchangeShort(bool load, SHORT& value, std::string_view key, const char* section,
                       SHORT defaultValue);
    void ExchangeInt(bool load, int& value, std::string_view key, const char* section, int defaultValue);
    // As a signed decimal: 0xFFFFFFFF is "-1".
    void ExchangeDword(bool load, DWORD& value, std::string_view key, const char* section,
                       DWORD defaultValue);
    void ExchangeFloat(bool load, float& value, std::string_view key, const char* section,
                       float defaultValue);
    void ExchangeDouble(bool load, double& value, std::string_view key, const char* section,
                        double defaultValue);
    void ExchangeString(bool load, std::string& value, std::string_view key, const char* section,
                        std::string_view defaultValue);
    void ExchangePen(bool load, LOGPEN& value, std::string_view key, const char* section,
                     const LOGPEN& defaultValue);
    // The pen's own value is the default.
    void ExchangePenValue(bool load, LOGPEN& value, std::string_view key, const char* section);
    void ExchangeFont(bool load, LOGFONT& value, std::string_view key, const char* section,
                      const LOGFONT& defaultValue);
    void ExchangeFontValue(bool load, LOGFONT& value, std::string_view key, const char* section);

    // Element i has the default defaults[i], or 0 (false) where defaults
    // holds no such element.
    void ExchangeDoubleArray(bool load, std::span<double> values, std::string_view key, const char* section,
                             std::span<const double> defaults);
    void ExchangeFloatArray(bool load, std::span<float> values, std::string_view key, const char* section,
                            std::span<const float> defaults);
    void ExchangeIntArray(bool load, std::span<int> values, std::string_view key, const char* section,
                          std::span<const int> defaults);
    void ExchangeShortArray(bool load, std::span<SHORT> values, std::string_view key, const char* section,
                            std::span<const SHORT> defaults);
    void ExchangeLittleBoolArray(bool load, std::span<bool> values, std::string_view key, const char* section,
                                 std::span<const bool> defaults);
    // Elements as DWORDs in decimal, not in the colour form.
    void ExchangeColorArray(bool load, std::span<COLORREF> values, std::string_view key, const char* section,
                            std::span<const COLORREF> defaults);
    // Each pen's own value is its default.
    void ExchangePenArray(bool load, std::span<LOGPEN> values, std::string_view key, const char* section);
    // One value; a missing key leaves the bytes as they are.
    void ExchangeByteArray(bool load, std::span<BYTE> values, std::string_view key, const char* section);

private:
    void UseSection(const char* section);
    void Write(std::string_view key, std::string_view text, const char* section);

    std::filesystem::path m_file;
    std::string m_section;
    std::string m_text;  // the text of the last read
    bool m_writeFailed = false;
};
