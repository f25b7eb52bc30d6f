// The tool block of the workspace file: byte-exact round trips of every
// kind, the layout of the kinds' extras, older files and hostile blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/DrawingTool_MultiLine.h"
#include "chart/tools/DrawingTool_PitchFork.h"
#include "chart/tools/DrawingTool_Rectangle.h"
#include "chart/tools/DrawingTool_Text.h"
#include "chart/tools/tests/FakeToolChart.h"
#include "foundation/Setting.h"
#include "platform/Archive.h"

namespace tools_test {
namespace {

// Archive version every block here is written with and, unless a case passes another, read with;
// at version 11 the reader expects no place code.
constexpr std::uint8_t kVersion = 17;

// Every field of the fixed part set to a value of its own.
void Fill(DrawingTool& tool, const plat::OleDate& time) {
    // Snap is turned off so each press keeps the pixel it was given; in the fake chart the first
    // press, (100, 300), becomes bar 0 at price 70, which the layout check relies on.
    tool.SetFlag(ToolFlag::kSnap, false);
    for (const POINT p : {POINT{100, 300}, POINT{150, 200}, POINT{203, 250}}) {
        // Handle -1 with a press adds a point, so the three presses leave a placed count of 3 and
        // three stored points.
        tool.OnDrag(-1, p.x, p.y, time, true);
    }
    DrawingToolSettings& s = tool.Settings();
    s.linePen = LOGPEN{PS_DOT, POINT{2, 2}, RGB(1, 2, 3)};
    s.fillPen = LOGPEN{PS_SOLID, POINT{3, 3}, RGB(4, 5, 6)};
    std::strcpy(s.font.lfFaceName, "Tahoma");
    s.font.lfWeight = 700;
    s.font.lfItalic = 1;
    s.textColor = RGB(7, 8, 9);
    // Set on top of the kind's default flags so the flags field differs from what a fresh tool
    // would write.
    s.flags |= 0x40000000;
    s.option2 = -7;
    s.option3 = 11;
    s.option4 = 0x12345678;
    // Factory tools are daily tools, so false here shows the daily byte is written and read back.
    tool.SetDailyTool(false);
    // The place code packs both arguments as first * 4 + second: ('A' + 1) * 4 + 2 = 66 * 4 + 2 =
    // 266, the value the round trip checks.
    tool.SetPlace('A' + 1, 2);
}

// The 1-2-3's level lists as its preference page stores them.
void SettingsLevels() {
    // Written before the 1-2-3 is made, so the new tool takes them; no value is written for the
    // list between BC and CD2, and the block stores that one as an empty string.
    foundation::Setting<std::string>("123_AB_USER_SETTINGS", "").Write("20.3,40,50");
    foundation::Setting<std::string>("123_BC_USER_SETTINGS", "").Write("38.2");
    foundation::Setting<std::string>("123_CD2_USER_SETTINGS", "").Write("161.8,261.8");
}

std::string Block(const DrawingTool& tool) {
    plat::ArchiveWriter out;
    tool.Serialize(out, kVersion);
    // Take hands back the serialized bytes, one complete block from opening tag to closing tag.
    return out.Take();
}

std::string Text(std::string_view text) {
    plat::ArchiveWriter out;
    // A string in the archive is a 4-byte length followed by its bytes with no terminator, so
    // "<TOOL_GannFan>" (14 characters) takes 18 bytes.
    out.WriteUInt32(static_cast<std::uint32_t>(text.size()));
    out.WriteBytes(text);
    return out.Take();
}

class ToolBlockTest : public ToolTest {
protected:
    std::unique_ptr<DrawingTool> Read(const std::string& bytes, std::uint8_t version = kVersion) {
        plat::ArchiveReader in(bytes);
        std::unique_ptr<DrawingTool> tool =
            ReadDrawingTool(in, version, std::make_unique<FakeToolChart>(m_chart));
        // Each block must be consumed to its last byte; a reader that stops early or leaves a
        // field unread fails here.
        EXPECT_TRUE(in.AtEnd());
        return tool;
    }

    // A filled tool of each kind a file may hold, with its extras.
    std::unique_ptr<DrawingTool> Filled(int kind) {
        std::unique_ptr<DrawingTool> tool = Make(kind);
        Fill(*tool, m_time);
        if (kind == kToolLine) {
            auto& line = static_cast<DrawingTool_Line&>(*tool);
            // Sets the line's eight parallel distances, which the block writes as eight 4-byte
            // integers after the fixed part.
            line.WriteXml("<TOOL_LINE_EXT>3,6,9,12,15,18,21,24</TOOL_LINE_EXT>");
        } else if (kind == kToolText) {
            auto& text = static_cast<DrawingTool_Text&>(*tool);
            // The text holds the two-byte UTF-8 é; the block stores it as the one byte 0xE9, so
            // the written text is 12 bytes.
            text.InsertAtCaret("Caf\xC3\xA9 au lait");
            // The caret counts characters, so from the end of the 12-character text it moves to
            // 11, the caret value the block holds.
            text.CaretLeft();
        } else if (kind == kToolFlag) {
            // The path names no file; only the string is written, so loading a picture plays no
            // part in these blocks.
            static_cast<DrawingTool_Rectangle&>(*tool).SetPicturePath("/no/such/flag.png");
        } else if (kind == kToolPitchFork) {
            // Extension 5 sets bit 5 of the fork's mask, written as the 4-byte value 0x20.
            static_cast<DrawingTool_PitchFork&>(*tool).ToggleExtension(5);
        }
        return tool;
    }
};

TEST_F(ToolBlockTest, EveryKindReadsBackToTheSameBytes) {
    // Kinds below kToolZoom are those a file may hold; a block claiming kToolZoom is refused in
    // the hostile cases.
    for (int kind = 0; kind < kToolZoom; ++kind) {
        const std::unique_ptr<DrawingTool> written = Filled(kind);
        const std::string bytes = Block(*written);
        std::unique_ptr<DrawingTool> read = Read(bytes);
        ASSERT_NE(read, nullptr) << DrawingToolXmlTag(kind);
        EXPECT_EQ(read->GetType(), kind);
        // Writing the read tool again must give the very same bytes, so any field lost or changed
        // on reading shows here.
        EXPECT_EQ(Block(*read), bytes) << DrawingToolXmlTag(kind);
        EXPECT_EQ(read->GetPlacedCount(), written->GetPlacedCount()) << DrawingToolXmlTag(kind);
        EXPECT_EQ(read->GetPointCount(), written->GetPointCount()) << DrawingToolXmlTag(kind);
        EXPECT_EQ(read->GetPlaceCode(), ('A' + 1) * 4 + 2) << DrawingToolXmlTag(kind);
        EXPECT_FALSE(read->IsDailyTool()) << DrawingToolXmlTag(kind);
        // Screen points are never written; a read tool has none until it is drawn.
        EXPECT_TRUE(read->ScreenPoints().empty()) << DrawingToolXmlTag(kind);
    }
}

TEST_F(ToolBlockTest, TheFixedPartIsLaidOutField) {
    std::unique_ptr<DrawingTool> fan = Filled(kToolGannFan);
    const std::string bytes = Block(*fan);
    // tag, kind, placed count, count, 3 points, pens, font, colour, flags,
    // options, daily, place code, closing tag.
    ASSERT_EQ(bytes.size(), (4 + 14) + 4 + 4 + 4 + 3 * 48 + 16 + 16 + 60 + 4 + 4 + 16 + 1 + 4 + (4 + 15));
    EXPECT_EQ(bytes.substr(0, 18), Text("<TOOL_GannFan>"));
    EXPECT_EQ(bytes.substr(bytes.size() - 19), Text("</TOOL_GannFan>"));
    plat::ArchiveReader in(bytes);
    // Skips the 18-byte opening tag already checked above.
    in.Skip(18);
    EXPECT_EQ(in.ReadInt32(), kToolGannFan);
    // The placed count is read as signed and the point count as unsigned.
    EXPECT_EQ(in.ReadInt32(), 3);
    EXPECT_EQ(in.ReadUInt32(), 3u);
    // The first point: offset, edit time and status, zero padding, price,
    // bar date and status, valid byte, zero padding.
    const std::string_view point = in.ReadBytes(48);
    double offset;
    double edit;
    double price;
    double bar;
    std::memcpy(&offset, point.data(), 8);
    std::memcpy(&edit, point.data() + 8, 8);
    std::memcpy(&price, point.data() + 24, 8);
    std::memcpy(&bar, point.data() + 32, 8);
    EXPECT_EQ(offset, 0.0);
    EXPECT_EQ(edit, m_time.Raw());
    // Row 300 of the first press is price 70 in the fake chart, and column 100 is bar 0.
    EXPECT_EQ(price, 70.0);
    EXPECT_EQ(bar, FakeToolChart::BarDate(0).Raw());
    EXPECT_EQ(point.substr(16, 8), std::string(8, '\0'));  // status 0 and the padding
    // Four zero bytes of bar-date status, the valid byte 1, then three bytes of padding.
    EXPECT_EQ(point.substr(40, 8), std::string("\0\0\0\0\1\0\0\0", 8));
}

TEST_F(ToolBlockTest, KindExtrasComeBeforeTheClosingTag) {
    const std::string line = Block(*Filled(kToolLine));
    std::string distances;
    for (const std::int32_t d : {3, 6, 9, 12, 15, 18, 21, 24}) {
        distances.append(reinterpret_cast<const char*>(&d), 4);
    }
    // The line ends with its 32 bytes of distances in memory order, then the 16-byte
    // "</TOOL_Line>".
    EXPECT_EQ(line.substr(line.size() - 16 - 32), distances + Text("</TOOL_Line>"));

    auto fork = Filled(kToolPitchFork);
    const std::string forkBytes = Block(*fork);
    // The fork's extension mask is the last 4 bytes before the 21-byte closing tag.
    EXPECT_EQ(forkBytes.substr(forkBytes.size() - 21 - 4),
              std::string("\x20\0\0\0", 4) + Text("</TOOL_PitchFork>"));

    const std::string text = Block(*Filled(kToolText));
    // The text's extras are the 16-byte text, one zero byte, then the caret 11 as 4 bytes, before
    // the 16-byte closing tag.
    EXPECT_EQ(text.substr(text.size() - 16 - 5 - 16),
              Text("Caf\xE9 au lait") + std::string("\0\x0B\0\0\0", 5) + Text("</TOOL_Text>"));

    const std::string flag = Block(*Filled(kToolFlag));
    // The flag's extra is its picture path, 4 + 17 = 21 bytes.
    EXPECT_EQ(flag.substr(flag.size() - 16 - 21), Text("/no/such/flag.png") + Text("</TOOL_Flag>"));
}

TEST_F(ToolBlockTest, TheOneTwoThreeCarriesItsClosingTagTwice) {
    SettingsLevels();
    auto pattern = Filled(kToolOneTwoThree);
    const std::string bytes = Block(*pattern);
    const std::string closing = Text("</TOOL_OneTwoThree>");
    const std::string lists = Text("20.3,40,50") + Text("38.2") + Text("") + Text("161.8,261.8");
    // The 1-2-3 writes its closing tag, then the four level lists, then the closing tag again; the
    // reader must take all of it.
    EXPECT_EQ(bytes.substr(bytes.size() - closing.size() * 2 - lists.size()), closing + lists + closing);
    auto read = Read(bytes);
    // Reading restores the lists from the block, so the CD2 list comes back as written.
    EXPECT_EQ(static_cast<DrawingTool_MultiLine&>(*read).GetUserLevelsCD2(), "161.8,261.8");
}

TEST_F(ToolBlockTest, AVersionElevenBlockHasNoPlaceCode) {
    const std::string bytes = Block(*Filled(kToolRectangle));
    const std::size_t closing = 4 + std::strlen("</TOOL_Rectangle>");
    std::string old = bytes;
    // Removes the 4-byte place code that sits just before the 21-byte closing tag, giving the
    // version 11 layout.
    old.erase(old.size() - closing - 4, 4);

    // Reading as version 11 must not expect a place code; Read still requires every byte to be
    // consumed.
    std::unique_ptr<DrawingTool> read = Read(old, 11);

    EXPECT_EQ(read->GetPlaceCode(), 0);
    EXPECT_EQ(read->GetPointCount(), 3);
    // The options come before the removed field, so they are still read in place.
    EXPECT_EQ(read->Settings().option4, 0x12345678);
}

TEST_F(ToolBlockTest, ReadingACalculatorClearsTypedPricesAndAForkItsSlidExtensions) {
    auto fork = Filled(kToolPitchFork);
    const std::string bytes = Block(*fork);
    auto read = Read(bytes);
    // Only bit 5 was set, so only extension 5 comes back on.
    EXPECT_TRUE(static_cast<DrawingTool_PitchFork&>(*read).IsExtensionOn(5));
    EXPECT_FALSE(static_cast<DrawingTool_PitchFork&>(*read).IsExtensionOn(4));
    auto calculator = Read(Block(*Filled(kToolRiskReward)));
    // A risk-reward block read back reports its prices as not typed.
    EXPECT_FALSE(static_cast<DrawingTool_Line&>(*calculator).ArePricesTyped());
}

// One way to damage a block: the name labels the generated case, kind picks the tool whose valid
// block is built, and damage rewrites its bytes.
struct HostileCase {
    const char* name;
    int kind;
    // Changes a valid block of the kind.
    std::function<void(std::string&)> damage;
};

void PutInt(std::string& bytes, std::size_t at, std::uint32_t value) {
    // Writes value in memory order over four bytes; at + 4 must not pass the end of bytes.
    std::memcpy(bytes.data() + at, &value, 4);
}

class HostileBlockTest : public ToolBlockTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileBlockTest, IsRefusedWithAnArchiveError) {
    const HostileCase& c = GetParam();
    std::string bytes = Block(*Filled(c.kind));
    c.damage(bytes);
    plat::ArchiveReader in(bytes);
    // Each damaged block must end in ArchiveError, not in a null tool or a crash.
    EXPECT_THROW(ReadDrawingTool(in, kVersion, std::make_unique<FakeToolChart>(m_chart)), plat::ArchiveError);
}

// Offsets in a line block: tag 4 + 11, kind, placed count, point count.
constexpr std::size_t kLineKind = 15;
// The tag "<TOOL_Line>" is 11 characters, so with its 4-byte length the kind starts at 15, the
// placed count at 19 and the point count at 23.
constexpr std::size_t kLinePlaced = 19;
constexpr std::size_t kLineCount = 23;

INSTANTIATE_TEST_SUITE_P(
    Blocks, HostileBlockTest,
    ::testing::Values(
        HostileCase{"ZoomKind", kToolLine, [](std::string& b) { PutInt(b, kLineKind, kToolZoom); }},
        HostileCase{"NegativeKind", kToolLine, [](std::string& b) { PutInt(b, kLineKind, 0xFFFFFFFF); }},
        HostileCase{"HugeKind", kToolLine, [](std::string& b) { PutInt(b, kLineKind, 100000); }},
        HostileCase{"HugePointCount", kToolLine, [](std::string& b) { PutInt(b, kLineCount, 0x7FFFFFFF); }},
        HostileCase{"PointCountPastTheEnd", kToolLine, [](std::string& b) { PutInt(b, kLineCount, 40); }},
        HostileCase{"PointCountAboveTheCap", kToolLine,
                    [](std::string& b) {
                        // One point above the cap, with all its 48-byte points appended, so the
                        // data is complete and only the cap can refuse it.
                        PutInt(b, kLineCount, DrawingTool::kMaxPoints + 1);
                        b.append(48 * (DrawingTool::kMaxPoints + 1), '\0');
                    }},
        HostileCase{"NegativePlacedCount", kToolLine,
                    [](std::string& b) { PutInt(b, kLinePlaced, 0xFFFFFFFF); }},
        HostileCase{"HugePlacedCount", kToolLine, [](std::string& b) { PutInt(b, kLinePlaced, 1u << 30); }},
        HostileCase{"HugeTagLength", kToolLine, [](std::string& b) { PutInt(b, 0, 0xFFFFFFF0); }},
        HostileCase{"TagLongerThanATag", kToolLine,
                    [](std::string& b) {
                        // The length 200 is made true by the 189 bytes inserted after it, so the
                        // tag is whole yet longer than any tag.
                        PutInt(b, 0, 200);
                        b.insert(4, std::string(200 - 11, 'x'));
                    }},
        HostileCase{"HugeTextLength", kToolText,
                    [](std::string& b) { PutInt(b, b.size() - 16 - 5 - 16, 0xFFFFFFFF); }},
        HostileCase{"HugeClosingTag", kToolGannFan,
                    [](std::string& b) { PutInt(b, b.size() - 19, 1u << 31); }},
        HostileCase{"HugePicturePath", kToolFlag,
                    [](std::string& b) { PutInt(b, b.size() - 16 - 21, 0x10000000); }}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(ToolBlockTest, EveryCutOfABlockIsRefused) {
    for (const int kind : {kToolLine, kToolText, kToolOneTwoThree, kToolPitchFork, kToolFlag, kToolGannFan}) {
        const std::string bytes = Block(*Filled(kind));
        // Every prefix from empty up to one byte short of the whole block must be refused,
        // whichever field it cuts.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            const std::string cut = bytes.substr(0, size);
            plat::ArchiveReader in(cut);
            EXPECT_THROW(ReadDrawingTool(in, kVersion, std::make_unique<FakeToolChart>(m_chart)),
                         plat::ArchiveError)
                << DrawingToolXmlTag(kind) << " cut at " << size;
        }
    }
}

TEST_F(ToolBlockTest, ValuesThatWouldBreakEditingAreHeldInRange) {
    auto text = Filled(kToolText);
    std::string bytes = Block(*text);
    // The caret is the 4 bytes just before the closing tag; 5000 lies far beyond the text.
    PutInt(bytes, bytes.size() - 16 - 4, 5000);  // the caret
    auto read = Read(bytes);
    auto& typed = static_cast<DrawingTool_Text&>(*read);
    // The caret is held to the text's 12 characters, so typing after it appends.
    EXPECT_EQ(typed.GetCaret(), 12);
    typed.InsertAtCaret("!");
    EXPECT_EQ(typed.GetText(), "Caf\xC3\xA9 au lait!");

    // A text cut at a zero byte ends there.
    std::string zero = Block(*Filled(kToolText));
    // The offset skips the text's 4-byte length and the three bytes "Caf", putting a zero where é
    // was stored.
    zero[zero.size() - 16 - 5 - 16 + 4 + 3] = '\0';
    EXPECT_EQ(static_cast<DrawingTool_Text&>(*Read(zero)).GetText(), "Caf");

    // A parallel count no line can draw.
    auto line = Filled(kToolLine);
    // Option 1 holds the parallel count; 1000 is written to the block unchanged.
    line->Settings().option1 = 1000;
    auto readLine = Read(Block(*line));
    // Reading holds the count to 8, the number of distances a line keeps.
    EXPECT_EQ(static_cast<DrawingTool_Line&>(*readLine).GetParallelCount(), 8);
    readLine->ScreenPoints() = {POINT{100, 200}, POINT{300, 200}};
    // Hit testing still works with the held count; the pointer on the line itself is a hit.
    EXPECT_EQ(readLine->HitTest(200, 200), 1);

    // A point whose offset is not a number still converts to a pixel.
    auto box = Filled(kToolRectangle);
    std::string nan = Block(*box);
    const double notANumber = std::nan("");
    // Offset 32 is the first point's offset: the 4-byte length plus the 16-character
    // "<TOOL_Rectangle>" is 20, then 12 bytes of kind and counts.
    std::memcpy(nan.data() + 4 + 16 + 12, &notANumber, 8);
    auto readBox = Read(nan);
    readBox->UpdateGeometry(10, 10, 0, 0, m_time);
    // UpdateGeometry with the NaN offset returns normally and leaves the three points in place.
    EXPECT_EQ(readBox->GetPointCount(), 3);
}

}  // namespace
}  // namespace tools_test
