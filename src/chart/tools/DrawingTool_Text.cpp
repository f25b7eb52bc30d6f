/*
 * Edits a text tool's UTF-8 text around a caret counted in characters. The helpers convert a
 * character index to a byte offset by skipping continuation bytes. Every edit calls Changed first.
 * Serialize writes the text, the overwrite flag and the caret before the closing tag, and the
 * reader clamps the caret to the text's length.
 */
#include "chart/tools/DrawingTool_Text.h"

#include <algorithm>
#include <utility>

#include "chart/tools/ToolBlockText.h"
#include "platform/Archive.h"

namespace {

// The text box is hit a little outside the drawn text.
constexpr int kTextMargin = 4;

bool IsContinuationByte(char byte) {
    // UTF-8 continuation bytes have the form 10xxxxxx.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The byte offset of character index i of UTF-8 text (its end for i past it).
std::size_t ByteOffset(std::string_view text, int i) {
    std::size_t offset = 0;
    // For example, "a", a two-byte character and "b" with i = 2 give offset 3; any i of 3 or more
    // gives 4.
    for (int n = 0; n < i && offset < text.size(); ++n) {
        ++offset;
        while (offset < text.size() && IsContinuationByte(text[offset])) {
            ++offset;
        }
    }
    return offset;
}

int CharCount(std::string_view text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

}  // namespace

DrawingTool_Text::DrawingTool_Text(std::unique_ptr<ToolChart> chart, int kind)
    : DrawingTool(std::move(chart), kind) {
    ApplyDefaults();
}

int DrawingTool_Text::HitTest(int x, int y) const {
    return HitTestBox(x, y, 1, kTextMargin);
}

void DrawingTool_Text::Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) const {
    DrawingTool::Serialize(out, fileVersion);
    WriteToolText(out, m_text);
    out.WriteUInt8(m_overwrite ? 1 : 0);
    out.WriteInt32(m_caret);
    WriteClosingTag(out);
}

void DrawingTool_Text::Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    Changed();
    DrawingTool::Serialize(in, fileVersion);
    // Values are read into locals and stored only after the closing tag is read.
    std::string text = ReadToolText(in, kMaxTextBytes);
    const bool overwrite = in.ReadUInt8() != 0;
    const std::int32_t caret = in.ReadInt32();
    ReadClosingTag(in);
    m_text = std::move(text);
    m_overwrite = overwrite;
    // For example, a stored caret of 10 on a four-character text becomes 4.
    m_caret = std::clamp(caret, 0, Length());
}

int DrawingTool_Text::Length() const {
    return CharCount(m_text);
}

void DrawingTool_Text::CaretHome() {
    Changed();
    m_caret = 0;
}

void DrawingTool_Text::CaretEnd() {
    Changed();
    m_caret = Length();
}

void DrawingTool_Text::CaretLeft() {
    Changed();
    if (m_caret > 0) {
        --m_caret;
    }
}

void DrawingTool_Text::CaretRight() {
    Changed();
    if (m_caret < Length()) {
        ++m_caret;
    }
}

void DrawingTool_Text::DeleteAtCaret() {
    Changed();
    if (m_caret < Length()) {
        const std::size_t begin = ByteOffset(m_text, m_caret);
        // Erases all bytes of the one character at the caret.
        m_text.erase(begin, ByteOffset(m_text, m_caret + 1) - begin);
    }
}

void DrawingTool_Text::DeleteBeforeCaret() {
    Changed();
    // Steps back one character and deletes it, so the caret ends where the removed character
    // began.
    if (!m_text.empty() && m_caret > 0) {
        --m_caret;
        DeleteAtCaret();
    }
}

void DrawingTool_Text::InsertAtCaret(std::string_view text) {
    Changed();
    if (m_overwrite) {
        // Overwrite removes the character at the caret first. The byte limit is checked after that
        // removal.
        DeleteAtCaret();
    }
    // A too-long insertion inserts nothing and leaves the caret where it was.
    if (m_text.size() + text.size() > kMaxTextBytes) {
        return;
    }
    m_text.insert(ByteOffset(m_text, m_caret), text);
    // The caret moves past the inserted characters, not bytes.
    m_caret += CharCount(text);
}
