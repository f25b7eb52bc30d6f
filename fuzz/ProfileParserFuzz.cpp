// Parses any text as a profile and checks the rules callers rely on: an
// unchanged document gives back its text, every listed key can be read, and
// an edit changes nothing but its own entry.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Profile.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

using Entries = std::map<std::pair<std::string, std::string>, std::string>;

Entries ListEntries(const plat::ProfileDocument& document) {
    Entries entries;
    for (const std::string& section : document.SectionNames()) {
        for (const std::string& key : document.KeyNames(section)) {
            const std::optional<std::string> value = document.Find(section, key);
            Check(value.has_value());
            entries[{section, key}] = *value;
        }
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    plat::ProfileDocument document = plat::ProfileDocument::Parse(text);
    Check(document.Text() == text);
    const Entries before = ListEntries(document);

    document.Write("Fuzz", "Key", "value");
    const plat::ProfileDocument edited = plat::ProfileDocument::Parse(document.Text());
    Check(edited.Find("fuzz", "key") == "value");
    for (const auto& [name, value] : before) {
        if (!SameName(name.first, "Fuzz") || !SameName(name.second, "Key")) {
            Check(edited.Find(name.first, name.second) == value);
        }
    }

    // Deleting a section removes every section of that name and nothing else.
    for (const std::string& section : edited.SectionNames()) {
        plat::ProfileDocument smaller = edited;
        try {
            smaller.Write(section, std::nullopt, std::nullopt);
        } catch (const std::invalid_argument&) {
            continue;  // a name holding a line break or zero byte cannot be written
        }
        const plat::ProfileDocument reread = plat::ProfileDocument::Parse(smaller.Text());
        for (const std::string& left : reread.SectionNames()) {
            Check(!SameName(left, section));
        }
        for (const auto& [name, value] : ListEntries(edited)) {
            if (!SameName(name.first, section)) {
                Check(reread.Find(name.first, name.second) == value);
            }
        }
        break;
    }
    return 0;
}
