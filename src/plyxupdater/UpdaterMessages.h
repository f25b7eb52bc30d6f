#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plyx {

// Every text the updater shows comes by message id from one provider.
class IUpdaterLocalization {
public:
    virtual ~IUpdaterLocalization() = default;
    // 0: the texts are UTF-8, the system's own code page here.
    virtual unsigned GetCodePage() const = 0;
    // False when no text has that id; the string is then left as it was.
    virtual bool LoadString(std::uint16_t id, std::string& text) const = 0;
};

// The built-in texts, or those of a language file given with "lng".
//
// A language file is read as data, never loaded as code. Its layout:
//   the 8 bytes "KOVLNG1\n", then resources to the end of the file, each
//   u16 length of the type name, the type name (ASCII), u16 id, u32 size, size bytes
// (little-endian). The resource "MSGTBL" with id 1 is the message table: u16 count,
// then per entry u16 message id, u16 length L in UTF-16 units, L units ending in a zero.
// A resource "STRING" carries the UTF-8 text of the message whose id it has.
// Other resources are skipped. A file that breaks the layout is ignored whole.
class CDefaultUpdaterLocalization : public IUpdaterLocalization {
public:
    static constexpr std::size_t kMaxTextLength = 2047;

    CDefaultUpdaterLocalization() = default;
    // A file that cannot be read, or breaks the layout, leaves the built-in texts.
    explicit CDefaultUpdaterLocalization(const std::filesystem::path& languageFile);

    unsigned GetCodePage() const override { return 0; }
    bool LoadString(std::uint16_t id, std::string& text) const override;

    bool HasLanguageFile() const { return m_hasLanguage; }

private:
    bool ReadLanguageFile(std::string_view bytes);

    bool m_hasLanguage = false;
    std::map<std::uint16_t, std::string> m_messageTable;  // from MSGTBL
    std::map<std::uint16_t, std::string> m_strings;       // from STRING resources
};

// The provider that LoadUpdaterMessage asks; the built-in texts until one is set.
// Set it before the update thread starts and keep it until that thread has ended.
void SetUpdaterLocalization(std::shared_ptr<const IUpdaterLocalization> provider);
std::shared_ptr<const IUpdaterLocalization> GetUpdaterLocalization();

struct MessageArgument {
    std::string name;
    std::string value;
};
using MessageArgumentList = std::vector<MessageArgument>;

bool LoadUpdaterMessage(std::uint16_t id, std::string& text);
bool FormatUpdaterMessage(std::uint16_t id, std::string& text, const std::string& arg0);
bool FormatUpdaterMessage(std::uint16_t id, std::string& text, const std::string& arg0,
                          const std::string& arg1);
// False at once for an empty list.
bool FormatUpdaterMessage(std::uint16_t id, std::string& text, const std::vector<std::string>& args);

// Fills {name} placeholders (names compared without regard to case); a backslash
// takes the next byte literally, "\n", "\r" and "\t" give control characters.
std::string FormatMessageTemplate(std::string_view templ, const MessageArgumentList& args);

// The message's text, or an empty text when there is none.
std::string UpdaterMessage(std::uint16_t id);
std::string UpdaterMessage(std::uint16_t id, const std::vector<std::string>& args);

}  // namespace plyx
