/*
 * Loads the updater's texts through one process-wide provider and fills their placeholders.
 * CDefaultUpdaterLocalization reads a language file with ByteReader into two maps, converting
 * message-table entries from UTF-16 to UTF-8 and clipping every text to kMaxTextLength bytes.
 * LoadString then answers from the file's message table, its STRING resources or the built-in
 * texts. LoadUpdaterMessage and the format functions ask whichever provider GetUpdaterLocalization
 * returns, and that function creates the built-in one on first use. FormatMessageTemplate
 * substitutes arguments that are named by their position in the list.
 */
#include "plyxupdater/UpdaterMessages.h"

#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/StrFormat.h"
#include "plyxupdater/BuiltInMessages.h"
#include "plyxupdater/Util.h"

namespace plyx {

namespace {

constexpr std::string_view kLanguageMagic = "KOVLNG1\n";

// Reads little-endian fields, refusing to pass the end.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}

    bool AtEnd() const { return m_pos == m_bytes.size(); }
    bool U16(std::uint16_t& value) {
        // The check subtracts from the size instead of adding to m_pos, so it cannot overflow.
        // Because m_pos never passes the size, the difference is never negative.
        if (m_bytes.size() - m_pos < 2) {
            return false;
        }
        // Low byte first: the bytes 01 02 give 0x0201, which is 513.
        value = static_cast<std::uint16_t>(Byte(0) | (Byte(1) << 8));
        m_pos += 2;
        return true;
    }
    bool U32(std::uint32_t& value) {
        if (m_bytes.size() - m_pos < 4) {
            return false;
        }
        value = Byte(0) | (Byte(1) << 8) | (Byte(2) << 16) | (static_cast<std::uint32_t>(Byte(3)) << 24);
        m_pos += 4;
        return true;
    }
    bool Take(std::size_t count, std::string_view& out) {
        if (m_bytes.size() - m_pos < count) {
            return false;
        }
        out = m_bytes.substr(m_pos, count);
        m_pos += count;
        return true;
    }

private:
    // Every caller checks the remaining length first, so m_pos + at stays within the bytes.
    std::uint32_t Byte(std::size_t at) const { return static_cast<unsigned char>(m_bytes[m_pos + at]); }

    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

// The code point's range decides whether it takes one, two, three or four bytes. For example,
// U+00E9 is below 0x800 and becomes 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 units up to the first zero; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::vector<std::uint16_t>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        std::uint32_t cp = units[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            // A high surrogate followed by a low one makes a single code point. D83D DE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low unit is then skipped.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// Texts are read into a buffer of 2,048 characters.
std::string Clip(std::string text) {
    if (text.size() > CDefaultUpdaterLocalization::kMaxTextLength) {
        std::size_t cut = CDefaultUpdaterLocalization::kMaxTextLength;
        // The cut moves back past UTF-8 continuation bytes (10xxxxxx), so a text never ends inside
        // a character. If a three-byte character starts at byte 2046, the cut moves from 2047 back
        // to 2046.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text.resize(cut);
    }
    return text;
}

bool ReadMessageTable(std::string_view data, std::map<std::uint16_t, std::string>& table) {
    ByteReader reader(data);
    std::uint16_t count = 0;
    if (!reader.U16(count)) {
        return false;
    }
    // An entry or unit that runs past the resource's data fails the whole table, and the
    // constructor then drops the file.
    for (std::uint16_t n = 0; n < count; ++n) {
        std::uint16_t id = 0;
        std::uint16_t length = 0;
        if (!reader.U16(id) || !reader.U16(length)) {
            return false;
        }
        std::vector<std::uint16_t> units(length);
        for (auto& unit : units) {
            if (!reader.U16(unit)) {
                return false;
            }
        }
        table.emplace(id, Clip(Utf16ToUtf8(units)));  // an earlier entry of the id stays
    }
    return true;
}

std::mutex g_providerMutex;
// A caller that already got the provider keeps it alive through the shared_ptr, even if
// SetUpdaterLocalization replaces it in the meantime.
std::shared_ptr<const IUpdaterLocalization> g_provider;

}  // namespace

CDefaultUpdaterLocalization::CDefaultUpdaterLocalization(const std::filesystem::path& languageFile) {
    std::ifstream in(languageFile, std::ios::binary);
    if (!in) {
        return;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!ReadLanguageFile(bytes)) {
        // A failure can come after some resources were already stored. Both maps are therefore
        // emptied and m_hasLanguage stays false, so the file counts for nothing.
        m_messageTable.clear();
        m_strings.clear();
        return;
    }
    m_hasLanguage = true;
}

bool CDefaultUpdaterLocalization::ReadLanguageFile(std::string_view bytes) {
    // substr clamps to the bytes that are there, so a file shorter than the magic compares unequal
    // instead of throwing.
    if (bytes.substr(0, kLanguageMagic.size()) != kLanguageMagic) {
        return false;
    }
    ByteReader reader(bytes.substr(kLanguageMagic.size()));
    // Resources follow each other up to the exact end. A trailing fragment shorter than a header
    // fails the whole read.
    while (!reader.AtEnd()) {
        std::uint16_t typeLength = 0;
        std::string_view type;
        std::uint16_t id = 0;
        std::uint32_t size = 0;
        std::string_view data;
        if (!reader.U16(typeLength) || !reader.Take(typeLength, type) || !reader.U16(id) ||
            !reader.U32(size) || !reader.Take(size, data)) {
            return false;
        }
        // A MSGTBL with another id is skipped like any unknown resource. A second MSGTBL with id 1
        // adds only the ids the first one lacked, because emplace keeps existing entries.
        if (type == "MSGTBL" && id == 1) {
            if (!ReadMessageTable(data, m_messageTable)) {
                return false;
            }
        } else if (type == "STRING") {
            // The bytes are kept as UTF-8 without conversion. When an id repeats, the first text
            // stays.
            m_strings.emplace(id, Clip(std::string(data)));
        }
    }
    return true;
}

bool CDefaultUpdaterLocalization::LoadString(std::uint16_t id, std::string& text) const {
    const auto fromMap = [&](const auto& table) {
        const auto found = table.find(id);
        if (found == table.end()) {
            return false;
        }
        text = std::string(found->second);
        return true;
    };
    if (m_hasLanguage && !m_messageTable.empty()) {
        return fromMap(m_messageTable);  // a table of its own answers alone
    }
    // This step runs only when the file has no message table: its STRING resources first, then the
    // built-in texts for ids the file lacks. A default-constructed provider goes straight to the
    // built-in texts.
    if (m_hasLanguage && fromMap(m_strings)) {
        return true;
    }
    return fromMap(BuiltInMessages());
}

void SetUpdaterLocalization(std::shared_ptr<const IUpdaterLocalization> provider) {
    std::lock_guard guard(g_providerMutex);
    g_provider = std::move(provider);
}

std::shared_ptr<const IUpdaterLocalization> GetUpdaterLocalization() {
    std::lock_guard guard(g_providerMutex);
    // The provider is created lazily under the mutex, so concurrent first calls share one default
    // provider.
    if (!g_provider) {
        g_provider = std::make_shared<CDefaultUpdaterLocalization>();
    }
    return g_provider;
}

bool LoadUpdaterMessage(std::uint16_t id, std::string& text) {
    return GetUpdaterLocalization()->LoadString(id, text);
}

bool FormatUpdaterMessage(std::uint16_t id, std::string& text, const std::vector<std::string>& args) {
    if (args.empty()) {
        return false;
    }
    std::string templ;
    if (!LoadUpdaterMessage(id, templ)) {
        return false;
    }
    MessageArgumentList list;
    // Arguments are named by their position: args[0] fills {0} and args[1] fills {1}.
    for (std::size_t i = 0; i < args.size(); ++i) {
        list.push_back({std::to_string(i), args[i]});
    }
    text = FormatMessageTemplate(templ, list);
    return true;
}

bool FormatUpdaterMessage(std::uint16_t id, std::string& text, const std::string& arg0) {
    return FormatUpdaterMessage(id, text, std::vector<std::string>{arg0});
}

bool FormatUpdaterMessage(std::uint16_t id, std::string& text, const std::string& arg0,
                          const std::string& arg1) {
    return FormatUpdaterMessage(id, text, std::vector<std::string>{arg0, arg1});
}

std::string FormatMessageTemplate(std::string_view templ, const MessageArgumentList& args) {
    // UTF-8 has no lead bytes whose trail could be a brace or a backslash, so
    // a walk over the bytes is safe.
    std::string out;
    std::size_t i = 0;
    while (i < templ.size()) {
        const char c = templ[i];
        if (c == '{') {
            const std::size_t close = templ.find('}', i + 1);
            // An unmatched '{' ends the output at that point, and the rest of the template is
            // dropped.
            if (close == std::string_view::npos) {
                return out;
            }
            const std::string_view name = templ.substr(i + 1, close - i - 1);
            const MessageArgument* match = nullptr;
            for (const auto& arg : args) {
                if (plat::EqualsIgnoringCase(arg.name, name)) {
                    match = &arg;
                    break;
                }
            }
            if (match != nullptr) {
                out += match->value;
            } else {
                // An unknown name is copied with its braces, so "{2}" stays as written when there
                // are two arguments.
                out += templ.substr(i, close - i + 1);
            }
            i = close + 1;
        } else if (c == '\\') {
            if (i + 1 >= templ.size()) {
                // A lone backslash at the very end is dropped.
                return out;
            }
            const char next = templ[i + 1];
            // Any other escaped byte is copied as itself, so "\{" gives a literal brace that no
            // placeholder takes.
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
            i += 2;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Failure is ignored here: the text stays empty when the provider has no such id.
std::string UpdaterMessage(std::uint16_t id) {
    std::string text;
    LoadUpdaterMessage(id, text);
    return text;
}

std::string UpdaterMessage(std::uint16_t id, const std::vector<std::string>& args) {
    std::string text;
    FormatUpdaterMessage(id, text, args);
    return text;
}

}  // namespace plyx
