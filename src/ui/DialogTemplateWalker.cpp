/*
 * Finds the byte offsets of a dialog template's item records by stepping over each variable-length
 * field with a bounds-checked little-endian reader. FindFirstDlgItem skips the fixed header, the
 * menu, class and title fields and, when the style has DS_SETFONT, the font fields;
 * FindNextDlgItem skips one item's fixed header, class, title and creation data. Both round the
 * offset up to a multiple of 4 at the end. A caller walks the items by feeding each answer back
 * in, as many times as DlgItemCount reads, passing along the IsExtendedDlgTemplate answer.
 */
#include "ui/DialogTemplateWalker.h"

#include <string>

namespace {

// 18 bytes: style and extended style (4 each), item count (2), then x, y, cx and cy (2 each); the
// extended header's 26 put a version word, a signature word and a help id ahead of the same
// fields.
constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kExtendedHeaderSize = 26;
// Item headers: style, extended style, the four coordinates and a 2-byte id make 18; the extended
// record's 24 add a help id and widen the id to 4 bytes.
constexpr std::size_t kItemSize = 18;
constexpr std::size_t kExtendedItemSize = 24;
constexpr std::uint16_t kOrdinalMark = 0xFFFF;

// Reads little-endian words from the template, refusing to read past its end.
class TemplateReader {
public:
    TemplateReader(std::span<const std::byte> bytes, std::size_t at) : m_bytes(bytes), m_at(at) {}

    std::size_t Offset() const { return m_at; }

    void Skip(std::size_t count, const char* what) {
        Need(count, what);
        m_at += count;
    }

    std::uint16_t Word(const char* what) {
        Need(2, what);
        // Low byte first: bytes 0x34, 0x12 give 0x1234.
        const auto value = static_cast<std::uint16_t>(std::to_integer<unsigned>(m_bytes[m_at]) |
                                                      (std::to_integer<unsigned>(m_bytes[m_at + 1]) << 8));
        m_at += 2;
        return value;
    }

    std::uint32_t DoubleWord(const char* what) {
        const std::uint32_t low = Word(what);
        // The low word is read in its own statement, so the two reads happen in a fixed order.
        return low | (std::uint32_t{Word(what)} << 16);
    }

    // An ordinal (0xFFFF and a word) or a NUL-terminated UTF-16 string.
    void SkipNameOrOrdinal(const char* what) {
        if (PeekWord(what) == kOrdinalMark) {
            Skip(4, what);
            return;
        }
        SkipString(what);
    }

    void SkipString(const char* what) {
        while (Word(what) != 0) {
        }
    }

    // An offset of 22 gains (4 - 2) % 4 = 2 and becomes 24; 24 gains (4 - 0) % 4 = 0 and stays. No
    // bound is checked here; the next read's Need catches an offset carried past the end.
    void AlignTo4() { m_at += (4 - m_at % 4) % 4; }

private:
    std::uint16_t PeekWord(const char* what) {
        const std::size_t at = m_at;
        const std::uint16_t value = Word(what);
        // Restoring the offset makes this a look-ahead, but it still throws when fewer than 2
        // bytes remain.
        m_at = at;
        return value;
    }

    void Need(std::size_t count, const char* what) const {
        // m_at is tested first because AlignTo4 can carry it past the end, where size - m_at would
        // wrap around; with 12 bytes held and m_at at 14, it throws.
        if (m_at > m_bytes.size() || count > m_bytes.size() - m_at) {
            throw DialogTemplateError("dialog template ends inside the " + std::string(what) + " at byte " +
                                      std::to_string(m_at) + " of " + std::to_string(m_bytes.size()));
        }
    }

    std::span<const std::byte> m_bytes;
    std::size_t m_at;
};

}  // namespace

bool IsExtendedDlgTemplate(std::span<const std::byte> dialogTemplate) {
    TemplateReader reader(dialogTemplate, 2);
    return reader.Word("template signature") == kOrdinalMark;
}

int DlgItemCount(std::span<const std::byte> dialogTemplate) {
    // The count word sits at offset 16 in the extended header and at 8 in the standard one.
    TemplateReader reader(dialogTemplate, IsExtendedDlgTemplate(dialogTemplate) ? 16 : 8);
    return reader.Word("item count");
}

std::size_t FindFirstDlgItem(std::span<const std::byte> dialogTemplate) {
    const bool extended = IsExtendedDlgTemplate(dialogTemplate);
    // The style doubleword sits at 12 in the extended header and first in the standard one; only
    // it tells whether font fields follow the title.
    TemplateReader styleReader(dialogTemplate, extended ? 12 : 0);
    const std::uint32_t style = styleReader.DoubleWord("template style");

    TemplateReader reader(dialogTemplate, 0);
    reader.Skip(extended ? kExtendedHeaderSize : kHeaderSize, "template header");
    reader.SkipNameOrOrdinal("template menu");
    reader.SkipNameOrOrdinal("template class");
    reader.SkipString("template title");
    if (style & DS_SETFONT) {
        // Extended templates carry point size, weight, italic and charset (6 bytes) before the
        // face name; standard ones carry only the point size.
        reader.Skip(extended ? 6 : 2, "template font size");
        reader.SkipString("template font face");
    }
    reader.AlignTo4();
    return reader.Offset();
}

std::size_t FindNextDlgItem(std::span<const std::byte> dialogTemplate, std::size_t item, bool extended) {
    TemplateReader reader(dialogTemplate, item);
    reader.Skip(extended ? kExtendedItemSize : kItemSize, "item header");
    reader.SkipNameOrOrdinal("item class");
    reader.SkipNameOrOrdinal("item title");
    std::size_t extra = reader.Word("item creation-data size");
    if (!extended && extra != 0) {
        // The standard form's size counts its own word.
        if (extra < 2) {
            throw DialogTemplateError("item creation-data size " + std::to_string(extra) + " at byte " +
                                      std::to_string(reader.Offset() - 2) + " is below its own 2 bytes");
        }
        // With the word's own 2 bytes removed, a size of 6 leaves 4 bytes of data; extended
        // records count only the data and skip it as read.
        extra -= 2;
    }
    reader.Skip(extra, "item creation data");
    reader.AlignTo4();
    return reader.Offset();
}
