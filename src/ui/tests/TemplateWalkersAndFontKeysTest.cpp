/*
 * Builds dialog templates byte by byte in both the standard and the extended resource layout and
 * checks that the walker finds where each item record starts. Malformed bytes must make it throw a
 * DialogTemplateError whose message names the part that could not be read. TemplateBytes records
 * each item's offset as it writes it, and WalkItems chains FindFirstDlgItem and FindNextDlgItem
 * over DlgItemCount items, so the two offset lists can be compared directly. The last tests check
 * that TextFontFromCaption turns a caption font's pixel height into tenths of a point, and that
 * InitDefaultTextFont takes the system title font's family.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gl/FontCache.h"
#include "ui/DialogTemplateWalker.h"
#include "ui/TextFontKeys.h"

namespace {

// Writes a template in the resource layout and remembers where each item
// record starts.
class TemplateBytes {
public:
    // Low byte first: Word(0x1234) appends 0x34, then 0x12.
    void Word(std::uint16_t value) {
        m_bytes.push_back(static_cast<std::byte>(value & 0xFF));
        m_bytes.push_back(static_cast<std::byte>(value >> 8));
    }
    void DoubleWord(std::uint32_t value) {
        Word(static_cast<std::uint16_t>(value & 0xFFFF));
        Word(static_cast<std::uint16_t>(value >> 16));
    }
    void Zeros(std::size_t count) { m_bytes.insert(m_bytes.end(), count, std::byte{0}); }
    // Each character is widened to one 16-bit word and closed by a zero word, so "OK" takes 6
    // bytes and "" takes 2.
    void Text(const std::string& text) {
        for (char c : text) {
            Word(static_cast<unsigned char>(c));
        }
        Word(0);
    }
    // An ordinal is the 0xFFFF marker followed by the value, 4 bytes in all.
    void Ordinal(std::uint16_t value) {
        Word(0xFFFF);
        Word(value);
    }
    // Pads to the next multiple of 4: at size 26 it adds 2 zeros, and at size 28 it adds none,
    // since (4 - 0) % 4 is 0.
    void Align() { Zeros((4 - m_bytes.size() % 4) % 4); }

    // DLGTEMPLATE: style, extended style, item count, x, y, cx, cy.
    void StandardHeader(std::uint32_t style, std::uint16_t items) {
        // 4 + 4 + 2 + 8 gives an 18-byte header.
        DoubleWord(style);
        DoubleWord(0);
        Word(items);
        Zeros(8);
    }
    // DLGTEMPLATEEX: version 1, 0xFFFF, help id, extended style, style, item count, x, y, cx, cy.
    void ExtendedHeader(std::uint32_t style, std::uint16_t items) {
        // 2 + 2 + 4 + 4 + 4 + 2 + 8 gives a 26-byte header.
        Word(1);
        Word(0xFFFF);
        DoubleWord(0);
        DoubleWord(0);
        DoubleWord(style);
        Word(items);
        Zeros(8);
    }
    // An item record's fixed part; the class, title and creation data follow.
    void ItemHeader(bool extended) {
        Align();
        // The offset is taken after alignment, because that aligned start is what the walker must
        // return for the item.
        m_items.push_back(m_bytes.size());
        Zeros(extended ? 24 : 18);
    }

    std::vector<std::byte> m_bytes;
    std::vector<std::size_t> m_items;
};

std::vector<std::size_t> WalkItems(std::span<const std::byte> bytes) {
    std::vector<std::size_t> items;
    // The layout is decided once from the header and passed to each step, since item records
    // differ in size between the two layouts.
    const bool extended = IsExtendedDlgTemplate(bytes);
    std::size_t item = FindFirstDlgItem(bytes);
    for (int i = 0; i < DlgItemCount(bytes); ++i) {
        items.push_back(item);
        item = FindNextDlgItem(bytes, item, extended);
    }
    return items;
}

// Header 18, then the menu and class ordinals at 4 each, reach 26, and the empty title's zero word
// reaches 28, already aligned. Without DS_SETFONT no font fields follow.
TEST(DialogTemplateWalkerTest, AnOrdinalMenuAndClassAndAnEmptyTitleEndAtByte28) {
    TemplateBytes t;
    t.StandardHeader(0, 1);
    t.Ordinal(1);
    t.Ordinal(0x0080);
    t.Text("");
    t.ItemHeader(false);
    t.Ordinal(0x0080);
    t.Text("OK");
    t.Word(0);
    EXPECT_FALSE(IsExtendedDlgTemplate(t.m_bytes));
    EXPECT_EQ(FindFirstDlgItem(t.m_bytes), 28u);
}

TEST(DialogTemplateWalkerTest, WalksEveryItemOfBothLayouts) {
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "standard");
        TemplateBytes t;
        if (extended) {
            // DS_SETFONT adds the point size and, in the extended layout only, a weight word and
            // an italic and character-set word before the face name.
            t.ExtendedHeader(DS_SETFONT, 4);
        } else {
            t.StandardHeader(DS_SETFONT, 4);
        }
        t.Text("MENU");
        t.Text("MyClass");
        t.Text("Set Date and Time");
        t.Word(8);
        if (extended) {
            t.Word(400);
            t.Word(0);  // italic and character set
        }
        t.Text("MS Shell Dlg");

        t.ItemHeader(extended);  // no creation data, followed directly by the next item
        t.Ordinal(0x0080);
        t.Text("OK");
        t.Word(0);
        t.ItemHeader(extended);  // named class, ordinal title (an icon), creation data
        t.Text("ClockCtrl");
        t.Ordinal(1132);
        // In the standard layout the 7 covers the size word itself plus the 5 data bytes, while
        // the extended 5 covers only the data.
        t.Word(extended ? 5 : 7);  // the standard size counts its own word
        t.Zeros(5);
        // The title "Date" is 10 bytes, so padding must come after it for the next record to start
        // on a 4-byte boundary.
        t.ItemHeader(extended);  // odd-length title
        t.Ordinal(0x0082);
        t.Text("Date");
        t.Word(0);
        t.ItemHeader(extended);
        t.Ordinal(0x0081);
        t.Text("");
        t.Word(extended ? 2 : 4);
        t.Zeros(2);

        EXPECT_EQ(IsExtendedDlgTemplate(t.m_bytes), extended);
        EXPECT_EQ(WalkItems(t.m_bytes), t.m_items);
        // Padding the buffer makes its size equal the offset past the last record, rounded up to
        // 4, which the step from the last item must return.
        t.Align();  // after the last record: its end, rounded up
        EXPECT_EQ(FindNextDlgItem(t.m_bytes, t.m_items.back(), extended), t.m_bytes.size());
    }
}

TEST(DialogTemplateWalkerTest, MalformedTemplatesFailClearly) {
    struct Case {
        const char* name;
        std::vector<std::byte> bytes;
        std::size_t item;  // the item to step from; npos: the first item
        const char* message;
    };
    const auto header = [](std::uint32_t style) {
        TemplateBytes t;
        t.StandardHeader(style, 1);
        return t;
    };
    std::vector<Case> cases;
    {
        TemplateBytes t = header(0);
        // One byte short of the 18-byte standard header.
        t.m_bytes.resize(17);
        cases.push_back({"short header", t.m_bytes, std::string::npos, "template header"});
    }
    {
        TemplateBytes t = header(0);
        t.Word(0xFFFF);  // the ordinal's word is missing
        cases.push_back({"cut ordinal", t.m_bytes, std::string::npos, "template menu"});
    }
    {
        TemplateBytes t = header(0);
        t.Ordinal(1);
        t.Ordinal(2);
        // The title starts after the two ordinals but its text never ends before the buffer does.
        t.Word('A');  // no terminating NUL
        cases.push_back({"unterminated title", t.m_bytes, std::string::npos, "template title"});
    }
    {
        // The font's point size is present, but the buffer ends where the face name should begin.
        TemplateBytes t = header(DS_SETFONT);
        t.Word(0);
        t.Word(0);
        t.Word(0);
        t.Word(8);
        cases.push_back({"missing face", t.m_bytes, std::string::npos, "template font face"});
    }
    {
        // Three zero words give an empty menu, a default class and an empty title, so the item is
        // what fails.
        TemplateBytes t = header(0);
        t.Word(0);
        t.Word(0);
        t.Word(0);
        t.ItemHeader(false);
        t.Ordinal(0x0080);
        t.Text("OK");
        // A creation-data size of 40 with only 10 bytes after it.
        t.Word(40);
        t.Zeros(10);
        cases.push_back({"creation data past the end", t.m_bytes, t.m_items[0], "item creation data"});
    }
    {
        TemplateBytes t = header(0);
        t.Word(0);
        t.Word(0);
        t.Word(0);
        t.ItemHeader(false);
        t.Ordinal(0x0080);
        t.Text("OK");
        // A standard-layout size of 1 cannot even cover its own 2-byte size word.
        t.Word(1);
        cases.push_back({"size below its own word", t.m_bytes, t.m_items[0], "below its own 2 bytes"});
        // A start offset 8 bytes past the end of the buffer.
        cases.push_back({"item beyond the end", t.m_bytes, t.m_bytes.size() + 8, "item header"});
    }
    cases.push_back({"empty", {}, std::string::npos, "template signature"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // npos selects the first-item search, and any other value is a step from that offset
            // in the standard layout.
            if (c.item == std::string::npos) {
                FindFirstDlgItem(c.bytes);
            } else {
                FindNextDlgItem(c.bytes, c.item, false);
            }
            // Reached only when neither call threw.
            ADD_FAILURE() << "no error";
        } catch (const DialogTemplateError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// Zero-initialisation plus copying at most LF_FACESIZE - 1 characters leaves the face name
// zero-terminated.
LOGFONT Font(const char* face, LONG height, LONG weight) {
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

TEST(FontKeyTextTest, TheDefaultFontKeepsTheCaptionFontInTenthsOfAPoint) {
    struct Case {
        LONG pixels;
        int pixelsPerInch;
        LONG tenths;
    };
    for (const Case c :
         {Case{-12, 96, 90}, Case{-13, 96, 98}, Case{-16, 120, 96}, Case{12, 96, -90}, Case{-12, 0, 90}}) {
        SCOPED_TRACE(c.pixels);
        const LOGFONT font = TextFontFromCaption(Font("Segoe UI", c.pixels, 700), c.pixelsPerInch);
        EXPECT_EQ(font.lfHeight, c.tenths) << c.pixelsPerInch;
        EXPECT_EQ(font.lfWeight, 700);
        EXPECT_STREQ(font.lfFaceName, "Segoe UI");
    }

    InitDefaultTextFont();
    const QFont caption = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    // The face must match the system title font's family cut to the LF_FACESIZE - 1 characters
    // that fit.
    EXPECT_EQ(std::string(GL::FontCache::DefaultFont.lfFaceName),
              caption.family().toStdString().substr(0, LF_FACESIZE - 1));
    EXPECT_GT(GL::FontCache::DefaultFont.lfHeight, 0);
}

}  // namespace
