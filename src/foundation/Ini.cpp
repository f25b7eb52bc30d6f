/*
 * Stores typed settings as text through the platform profile calls. Each Write method turns its
 * value into text and goes through the private Write, which first applies the section argument and
 * then records a failed store. Each Get method formats its default into the same text form, reads
 * through ReadText into m_text and parses the result, so a missing key parses back to the default.
 * The Exchange methods choose Get or Write by the load flag. The array forms run one Exchange call
 * per element, under keys built by ElementKey.
 */
#include "foundation/Ini.h"

#include <utility>

#include "foundation/IniText.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "platform/StrFormat.h"

namespace {

// Index 2 under "Width" gives "Width_2".
std::string ElementKey(std::string_view key, std::size_t index) {
    return std::string(key) + "_" + std::to_string(index);
}

// Used both to write a value and to build the default text for a read, so a default also passes
// through %g: 3.14159265 comes back as 3.14159.
std::string DoubleText(double value) {
    return plat::StrFormatWin("%g", value);
}

// Each element exchanged under its own key, with its default where the
// defaults hold one.
template <typename T, typename ExchangeOne>
void ExchangeEach(std::span<T> values, std::span<const T> defaults, std::string_view key,
                  const ExchangeOne& exchangeOne) {
    // A shorter defaults span leaves the later elements with T{}, which is zero or false. A longer
    // one is ignored past values.size(), since values alone sets how many keys are read or
    // written.
    for (std::size_t i = 0; i < values.size(); ++i) {
        exchangeOne(values[i], ElementKey(key, i), i < defaults.size() ? defaults[i] : T{});
    }
}

}  // namespace

bool WriteIniString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                    std::string_view value) {
    return plat::WriteProfileString(file, section, key, value);
}

std::string ReadIniString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          std::string_view defaultText) {
    // The returned text, whether stored or the default, is cut to kMaxIniText bytes before it is
    // copied.
    return std::string(plat::FitUtf8(plat::GetProfileString(file, section, key, defaultText), kMaxIniText));
}

CIni::CIni(std::filesystem::path file, std::string section)
    : m_file(std::move(file)), m_section(std::move(section)) {}

void CIni::SetSection(std::string section) {
    m_section = std::move(section);
}

void CIni::UseSection(const char* section) {
    // A null section keeps the current one; a given one replaces it for this call and every later
    // call.
    if (section != nullptr) {
        m_section = section;
    }
}

void CIni::Write(std::string_view key, std::string_view text, const char* section) {
    UseSection(section);
    // A failure is only remembered, never thrown. The flag is never cleared, so WriteFailed
    // reports any failed write since construction.
    if (!WriteIniString(m_file, m_section, key, text)) {
        m_writeFailed = true;
    }
}

const std::string& CIni::ReadText(std::string_view key, const char* section, std::string_view defaultText) {
    UseSection(section);
    // The returned reference is to m_text, which the next read replaces. Callers that keep the
    // text must copy it, as GetString does.
    m_text = ReadIniString(m_file, m_section, key, defaultText);
    return m_text;
}

void CIni::WriteInt(std::string_view key, int value, const char* section) {
    Write(key, std::to_string(value), section);
}

void CIni::WriteBOOL(std::string_view key, BOOL value, const char* section) {
    // BOOL is written as its full integer value, not reduced to 0 or 1, and GetBOOL reads it back
    // the same way.
    WriteInt(key, value, section);
}

void CIni::WriteLittleBool(std::string_view key, bool value, const char* section) {
    WriteInt(key, value ? 1 : 0, section);
}

void CIni::WriteByte(std::string_view key, BYTE value, const char* section) {
    WriteInt(key, value, section);
}

void CIni::WriteFloat(std::string_view key, float value, const char* section) {
    Write(key, DoubleText(value), section);
}

void CIni::WriteDouble(std::string_view key, double value, const char* section) {
    Write(key, DoubleText(value), section);
}

void CIni::WriteString(std::string_view key, std::string_view value, const char* section) {
    Write(key, value, section);
}

void CIni::WriteColor(std::string_view key, COLORREF value, const char* section) {
    Write(key, foundation::FormatColorText(value), section);
}

void CIni::WritePen(std::string_view key, const LOGPEN& value, const char* section) {
    Write(key, foundation::FormatPenText(value), section);
}

void CIni::WriteFont(std::string_view key, const LOGFONT& value, const char* section) {
    Write(key, foundation::FormatFontText(value), section);
}

int CIni::GetInt(std::string_view key, int defaultValue, const char* section) {
    // The default is handed over as decimal text, so a missing key parses back to exactly that
    // number.
    return plat::ParseLeadingInt(ReadText(key, section, std::to_string(defaultValue)));
}

BOOL CIni::GetBOOL(std::string_view key, BOOL defaultValue, const char* section) {
    return GetInt(key, defaultValue, section);
}

bool CIni::GetLittleBool(std::string_view key, bool defaultValue, const char* section) {
    // Any nonzero number reads as true, so "2" is true and "yes" is false.
    return GetInt(key, defaultValue ? 1 : 0, section) != 0;
}

float CIni::GetFloat(std::string_view key, float defaultValue, const char* section) {
    return static_cast<float>(GetDouble(key, defaultValue, section));
}

double CIni::GetDouble(std::string_view key, double defaultValue, const char* section) {
    return plat::ParseLeadingDouble(ReadText(key, section, DoubleText(defaultValue)));
}

std::string CIni::GetString(std::string_view key, std::string_view defaultValue, const char* section) {
    // Returned by value, so the result outlives the next read into m_text.
    return ReadText(key, section, defaultValue);
}

COLORREF CIni::GetColor(std::string_view key, COLORREF defaultValue, const char* section) {
    // The default is written in the colour text and parsed back, so a missing key gives it
    // unchanged. Text that parses only in part keeps the default's remaining channels.
    return foundation::ParseColorText(ReadText(key, section, foundation::FormatColorText(defaultValue)),
                                      defaultValue);
}

LOGPEN CIni::GetPen(std::string_view key, const LOGPEN& defaultValue, const char* section) {
    // The default also goes through ParsePenText, so its style and width are range-checked: a
    // default width of 8 comes back as 1.
    return foundation::ParsePenText(ReadText(key, section, foundation::FormatPenText(defaultValue)),
                                    defaultValue);
}

LOGFONT CIni::GetFont(std::string_view key, const LOGFONT& defaultValue, const char* section) {
    // ParseFontText keeps the default's value in every field where the text has no number.
    return foundation::ParseFontText(ReadText(key, section, foundation::FormatFontText(defaultValue)),
                                     defaultValue);
}

void CIni::ExchangeLittleBool(bool load, bool& value, std::string_view key, const char* section,
                              bool defaultValue) {
    if (load) {
        value = GetLittleBool(key, defaultValue, section);
    } else {
        WriteLittleBool(key, value, section);
    }
}

void CIni::ExchangeBOOL(bool load, BOOL& value, std::string_view key, const char* section,
                        BOOL defaultValue) {
    if (load) {
        value = GetBOOL(key, defaultValue, section);
    } else {
        WriteBOOL(key, value, section);
    }
}

void CIni::ExchangeByte(bool load, BYTE& value, std::string_view key, const char* section,
                        BYTE defaultValue) {
    if (load) {
        // The cast keeps the low eight bits: a stored 300 reads as 44.
        value = static_cast<BYTE>(GetInt(key, defaultValue, section));
    } else {
        WriteByte(key, value, section);
    }
}

void CIni::ExchangeShort(bool load, SHORT& value, std::string_view key, const char* section,
                         SHORT defaultValue) {
    if (load) {
        // The cast keeps the low 16 bits: a stored 70000 reads as 4464.
        value = static_cast<SHORT>(GetInt(key, defaultValue, section));
    } else {
        WriteInt(key, value, section);
    }
}

void CIni::ExchangeInt(bool load, int& value, std::string_view key, const char* section, int defaultValue) {
    if (load) {
        value = GetInt(key, defaultValue, section);
    } else {
        WriteInt(key, value, section);
    }
}

void CIni::ExchangeDword(bool load, DWORD& value, std::string_view key, const char* section,
                         DWORD defaultValue) {
    if (load) {
        value = static_cast<DWORD>(GetInt(key, static_cast<int>(defaultValue), section));
    } else {
        WriteInt(key, static_cast<int>(value), section);
    }
}

void CIni::ExchangeFloat(bool load, float& value, std::string_view key, const char* section,
                         float defaultValue) {
    if (load) {
        value = GetFloat(key, defaultValue, section);
    } else {
        WriteFloat(key, value, section);
    }
}

void CIni::ExchangeDouble(bool load, double& value, std::string_view key, const char* section,
                          double defaultValue) {
    if (load) {
        value = GetDouble(key, defaultValue, section);
    } else {
        WriteDouble(key, value, section);
    }
}

void CIni::ExchangeString(bool load, std::string& value, std::string_view key, const char* section,
                          std::string_view defaultValue) {
    if (load) {
        value = GetString(key, defaultValue, section);
    } else {
        WriteString(key, value, section);
    }
}

void CIni::ExchangePen(bool load, LOGPEN& value, std::string_view key, const char* section,
                       const LOGPEN& defaultValue) {
    if (load) {
        value = GetPen(key, defaultValue, section);
    } else {
        WritePen(key, value, section);
    }
}

void CIni::ExchangePenValue(bool load, LOGPEN& value, std::string_view key, const char* section) {
    // The current pen is copied first and used as the default. On load, a missing key gives the
    // pen back as it was, after ParsePenText's range checks.
    const LOGPEN defaultValue = value;
    ExchangePen(load, value, key, section, defaultValue);
}

void CIni::ExchangeFont(bool load, LOGFONT& value, std::string_view key, const char* section,
                        const LOGFONT& defaultValue) {
    if (load) {
        value = GetFont(key, defaultValue, section);
    } else {
        WriteFont(key, value, section);
    }
}

void CIni::ExchangeFontValue(bool load, LOGFONT& value, std::string_view key, const char* section) {
    // As for pens: on load, a missing key gives back the current font.
    const LOGFONT defaultValue = value;
    ExchangeFont(load, value, key, section, defaultValue);
}

void CIni::ExchangeDoubleArray(bool load, std::span<double> values, std::string_view key, const char* section,
                               std::span<const double> defaults) {
    // Each element goes through ExchangeDouble, so a write and a read of an array both make one
    // profile call per element.
    ExchangeEach(values, defaults, key,
                 [&](double& value, const std::string& elementKey, double defaultValue) {
                     ExchangeDouble(load, value, elementKey, section, defaultValue);
                 });
}

void CIni::ExchangeFloatArray(bool load, std::span<float> values, std::string_view key, const char* section,
                              std::span<const float> defaults) {
    ExchangeEach(values, defaults, key, [&](float& value, const std::string& elementKey, float defaultValue) {
        ExchangeFloat(load, value, elementKey, section, defaultValue);
    });
}

void CIni::ExchangeIntArray(bool load, std::span<int> values, std::string_view key, const char* section,
                            std::span<const int> defaults) {
    ExchangeEach(values, defaults, key, [&](int& value, const std::string& elementKey, int defaultValue) {
        ExchangeInt(load, value, elementKey, section, defaultValue);
    });
}

void CIni::ExchangeShortArray(bool load, std::span<SHORT> values, std::string_view key, const char* section,
                              std::span<const SHORT> defaults) {
    ExchangeEach(values, defaults, key, [&](SHORT& value, const std::string& elementKey, SHORT defaultValue) {
        ExchangeShort(load, value, elementKey, section, defaultValue);
    });
}

void CIni::ExchangeLittleBoolArray(bool load, std::span<bool> values, std::string_view key,
                                   const char* section, std::span<const bool> defaults) {
    ExchangeEach(values, defaults, key, [&](bool& value, const std::string& elementKey, bool defaultValue) {
        ExchangeLittleBool(load, value, elementKey, section, defaultValue);
    });
}

void CIni::ExchangeColorArray(bool load, std::span<COLORREF> values, std::string_view key,
                              const char* section, std::span<const COLORREF> defaults) {
    ExchangeEach(values, defaults, key,
                 [&](COLORREF& value, const std::string& elementKey, COLORREF defaultValue) {
                     ExchangeDword(load, value, elementKey, section, defaultValue);
                 });
}

void CIni::ExchangePenArray(bool load, std::span<LOGPEN> values, std::string_view key, const char* section) {
    // Pens have no defaults span; each element's current value serves as its own default through
    // ExchangePenValue.
    for (std::size_t i = 0; i < values.size(); ++i) {
        ExchangePenValue(load, values[i], ElementKey(key, i), section);
    }
}

void CIni::ExchangeByteArray(bool load, std::span<BYTE> values, std::string_view key, const char* section) {
    if (!load) {
        // The whole span is written as a single string under the key itself, not one key per
        // element.
        WriteString(key, foundation::FormatByteArrayText(values), section);
        return;
    }
    // A stored list with fewer fields than the span fills only its leading bytes and leaves the
    // rest; fields beyond the span are ignored.
    foundation::ParseByteArrayText(ReadText(key, section), values);
}
