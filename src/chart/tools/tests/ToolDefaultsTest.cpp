// Factory defaults, "My Default" in the settings store, the kinds' own
// settings, and the flag's picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/DrawingTool_PitchFork.h"
#include "chart/tools/DrawingTool_Rectangle.h"
#include "chart/tools/ToolDefaults.h"
#include "chart/tools/tests/FakeToolChart.h"
#include "foundation/Folders.h"
#include "foundation/Setting.h"

namespace tools_test {
namespace {

// COLORREF keeps red in the low byte, so 0x00FFFF is full red and green, yellow, the line colour
// every listed kind starts with.
constexpr COLORREF kYellow = 0x00FFFF;

// One row of expected factory values for a kind; values not in the row are checked alike for all
// kinds.
struct DefaultCase {
    int kind;
    std::uint32_t flags;
    std::int32_t option1;
    COLORREF fill;
    LONG fontHeight;
    UINT lineStyle;
};

TEST_F(ToolTest, FactoryDefaultsByKind) {
    // Flags and fill differ by kind; the arrow, the dollar calculator and risk-reward start
    // option1 at 1, text uses font height 140, and of the kinds listed only zoom draws its line
    // dashed.
    const DefaultCase cases[] = {
        {kToolCrosshair, 0x81881, 0, 0x002323, 80, PS_SOLID},
        {kToolLine, 0xC0001, 0, 0x002323, 80, PS_SOLID},
        {kToolMultiLine, 0xA0000, 0, 0x002323, 80, PS_SOLID},
        {kToolOneTwoThree, 0x1E080003, 0, 0x002323, 80, PS_SOLID},
        {kToolHeadShoulders, 0x80003, 0, 0x002323, 80, PS_SOLID},
        {kToolHorizontalChannel, 0x1, 0, 0x002323, 80, PS_SOLID},
        {kToolTrendChannel, 0x80001, 0, 0x002323, 80, PS_SOLID},
        {kToolElliottWave, 0xA0003, 0, 0x002323, 80, PS_SOLID},
        {kToolDart, 0x80001, 0, kYellow, 80, PS_SOLID},
        {kToolPitchFork, 0x20A0000, 0, 0x0000B4, 80, PS_SOLID},
        {kToolFibRuler, 0x201, 0, 0x002323, 80, PS_SOLID},
        {kToolFibArc, 0x80001, 0, 0x002323, 80, PS_SOLID},
        {kToolDayCalculator, 0x8E001, 0, 0x002323, 80, PS_SOLID},
        {kToolArc, 0x1, 0, 0x002323, 80, PS_SOLID},
        {kToolArrow, 0x80001, 1, kYellow, 80, PS_SOLID},
        {kToolFlag, 0x80001, 0, 0x002323, 80, PS_SOLID},
        {kToolText, 0x80001, 0, 0x002323, 140, PS_SOLID},
        {kToolCircle, 0x1, 0, 0x002323, 80, PS_SOLID},
        {kToolDollarCalculator, 0x80001, 1, 0x002323, 80, PS_SOLID},
        {kToolRiskReward, 0x80011, 1, 0x002323, 80, PS_SOLID},
        {kToolZoom, 0x1, 0, 0x002323, 80, PS_DASH},
    };
    for (const DefaultCase& c : cases) {
        std::unique_ptr<DrawingTool> tool = Make(c.kind);
        const DrawingToolSettings& s = tool->Settings();
        const std::string tag = DrawingToolXmlTag(c.kind);
        EXPECT_EQ(s.flags, c.flags) << tag;
        EXPECT_EQ(s.option1, c.option1) << tag;
        EXPECT_EQ(s.fillPen.lopnColor, c.fill) << tag;
        EXPECT_EQ(s.font.lfHeight, c.fontHeight) << tag;
        // Every kind in the table shares the Arial font, a yellow one-pixel line pen, text colour
        // 0xF5F5F5, the daily flag and place code 0.
        EXPECT_STREQ(s.font.lfFaceName, "Arial") << tag;
        EXPECT_EQ(s.linePen.lopnStyle, c.lineStyle) << tag;
        EXPECT_EQ(s.linePen.lopnColor, kYellow) << tag;
        EXPECT_EQ(s.linePen.lopnWidth.x, 1) << tag;
        EXPECT_EQ(s.textColor, 0xF5F5F5u) << tag;
        EXPECT_TRUE(tool->IsDailyTool()) << tag;
        EXPECT_EQ(tool->GetPlaceCode(), 0) << tag;
    }
    const std::unique_ptr<DrawingTool> pattern = Make(kToolOneTwoThree);
    EXPECT_EQ(pattern->Settings().option2, 2);
    EXPECT_EQ(pattern->Settings().option4, 2);
    // Kind options outside the table: the 1-2-3 starts option2 and option4 at 2, the fork option2
    // at 0xFF00FF.
    EXPECT_EQ(Make(kToolPitchFork)->Settings().option2, 0xFF00FF);
    // Kind numbers outside the factory's range give no tool, and the tag lookup answers
    // TOOL_UNKNOWN for them.
    EXPECT_EQ(Make(27), nullptr);
    EXPECT_EQ(Make(-1), nullptr);
    EXPECT_EQ(DrawingToolXmlTag(27), "TOOL_UNKNOWN");
    EXPECT_EQ(DrawingToolClosingTag(kToolFibTimeZone), "</TOOL_FibTimeZone>");
}

TEST_F(ToolTest, MyDefaultComesBackIntoANewToolOfTheKind) {
    std::unique_ptr<DrawingTool> saved = Make(kToolGannFan);
    DrawingToolSettings& s = saved->Settings();
    s.linePen = LOGPEN{PS_DOT, POINT{3, 3}, RGB(10, 20, 30)};
    s.fillPen = LOGPEN{PS_SOLID, POINT{2, 2}, RGB(40, 50, 60)};
    s.font.lfHeight = 120;
    s.font.lfWeight = 700;
    s.font.lfItalic = 1;
    std::strcpy(s.font.lfFaceName, "Tahoma");
    s.textColor = RGB(70, 80, 90);
    s.flags = 0x200801;
    s.option1 = 6;
    // Saves the Gann fan's settings as the kind's "My Default"; the call reports success.
    ASSERT_TRUE(SaveToolDefaults(*saved));

    // A new tool of the same kind starts from the saved default rather than the factory table.
    const std::unique_ptr<DrawingTool> loaded = Make(kToolGannFan);

    const DrawingToolSettings& l = loaded->Settings();
    // A pen keeps its style, width and colour (the store keeps one width).
    for (const auto& [got, want] : {std::pair{l.linePen, s.linePen}, std::pair{l.fillPen, s.fillPen}}) {
        EXPECT_EQ(got.lopnStyle, want.lopnStyle);
        EXPECT_EQ(got.lopnWidth.x, want.lopnWidth.x);
        EXPECT_EQ(got.lopnColor, want.lopnColor);
    }
    // The font must come back byte for byte, face name, weight and italic included.
    EXPECT_EQ(std::memcmp(&l.font, &s.font, sizeof(LOGFONT)), 0);
    EXPECT_EQ(l.textColor, s.textColor);
    EXPECT_EQ(l.flags, s.flags);
    EXPECT_EQ(l.option1, s.option1);
    // Another kind keeps its factory defaults.
    EXPECT_EQ(Make(kToolRectangle)->Settings().flags, 0x1u);
}

TEST_F(ToolTest, KindsReadTheirOwnSettings) {
    // Written before the tools are made, since each kind takes its own settings when built.
    foundation::Setting<std::array<std::int32_t, 8>>("TOOL_Line_EXTS", {}).Write({4, 8, 12, 0, 0, 0, 0, 0});
    foundation::Setting<std::int32_t>("TOOL_PITCHFORK_EXTS", 0).Write(0x81);
    foundation::Setting<COLORREF>("TOOL_RiskReward_RISK_COLOR", 0).Write(RGB(1, 2, 3));

    EXPECT_EQ(MakeAs<DrawingTool_Line>(kToolLine)->GetParallels()[2], 12);
    // The arrow is built as a DrawingTool_Line too, yet does not take the line's distances
    // setting.
    EXPECT_EQ(MakeAs<DrawingTool_Line>(kToolArrow)->GetParallels()[2], 0);
    const auto fork = MakeAs<DrawingTool_PitchFork>(kToolPitchFork);
    // Mask 0x81 sets bits 0 and 7, so those two extensions are on and the rest off.
    EXPECT_TRUE(fork->IsExtensionOn(0));
    EXPECT_TRUE(fork->IsExtensionOn(7));
    EXPECT_FALSE(fork->IsExtensionOn(1));
    const auto calculator = MakeAs<DrawingTool_Line>(kToolRiskReward);
    EXPECT_EQ(calculator->GetRiskColor(), RGB(1, 2, 3));
    // Only the risk colour was written; the reward colour keeps its default 0x578B2E.
    EXPECT_EQ(calculator->GetRewardColor(), 0x578B2Eu);
}

class FlagPictureTest : public ToolTest {
protected:
    std::filesystem::path Flags() {
        // With no path setting, a flag searches this folder under the data folder for its picture;
        // creating it up front gives each case a folder to fill.
        const std::filesystem::path folder = GetDataFolder(false) / "Flags";
        std::filesystem::create_directories(folder);
        return folder;
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::unique_ptr<DrawingTool_Rectangle> Flag() { return MakeAs<DrawingTool_Rectangle>(kToolFlag); }
};

TEST_F(FlagPictureTest, WithoutASettingOrFilesTheFlagShowsTheBuiltInPicture) {
    Flags();
    auto flag = Flag();
    // With no setting and no files there is no path to take, so InitPicturePath fails and leaves
    // the path empty.
    EXPECT_FALSE(flag->InitPicturePath());
    EXPECT_TRUE(flag->GetPicturePath().empty());
    // Loading still succeeds for a flag by falling back to the built-in picture, which has no
    // bytes, so the placeholder shows; a plain rectangle has no picture to load.
    EXPECT_TRUE(flag->LoadPicture());
    EXPECT_FALSE(flag->IsPictureFromFile());
    EXPECT_EQ(flag->GetPicture(), nullptr);
    EXPECT_TRUE(flag->ShowsPlaceholder());
    EXPECT_FALSE(MakeAs<DrawingTool_Rectangle>(kToolRectangle)->LoadPicture());
}

TEST_F(FlagPictureTest, TheFirstFileOfTheFlagsFolderIsTaken) {
    const std::filesystem::path folder = Flags();
    // A directory named to sort first is passed over, and blue.png is taken over red.png though
    // red.png was written first.
    std::filesystem::create_directory(folder / "0-folder");
    WriteFile(folder / "red.png", "RED");
    WriteFile(folder / "blue.png", "BLUE");
    auto flag = Flag();
    ASSERT_TRUE(flag->InitPicturePath());
    EXPECT_EQ(flag->GetPicturePath(), folder / "blue.png");
    ASSERT_TRUE(flag->LoadPicture());
    EXPECT_TRUE(flag->IsPictureFromFile());
    // The picture holds the file's bytes as read.
    EXPECT_EQ(*flag->GetPicture(), "BLUE");
}

TEST_F(FlagPictureTest, OnlyRegularFilesWithinTheCapAreRead) {
    const std::filesystem::path folder = Flags();
    const std::filesystem::path big = folder / "big.png";
    // A file one byte over kMaxPictureBytes, a named pipe, the folder itself, a missing file and a
    // device each get a path but fall back to the placeholder when loaded.
    WriteFile(big, "");
    std::filesystem::resize_file(big, DrawingTool_Rectangle::kMaxPictureBytes + 1);
    const std::filesystem::path pipe = folder / "pipe.png";
    // mkfifo makes a named pipe, which is not a regular file.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path exact = folder / "exact.png";
    WriteFile(exact, "");
    std::filesystem::resize_file(exact, DrawingTool_Rectangle::kMaxPictureBytes);

    for (const std::filesystem::path& path :
         {big, pipe, folder, folder / "missing.png", std::filesystem::path("/dev/zero")}) {
        // A stored path setting is taken as the path, so InitPicturePath succeeds for every one of
        // these paths.
        foundation::Setting<std::string>("TOOL_PATH", "").Write(path.string());
        auto flag = Flag();
        ASSERT_TRUE(flag->InitPicturePath()) << path;
        EXPECT_TRUE(flag->LoadPicture()) << path;
        EXPECT_FALSE(flag->IsPictureFromFile()) << path;
        EXPECT_TRUE(flag->ShowsPlaceholder()) << path;
    }
    foundation::Setting<std::string>("TOOL_PATH", "").Write(exact.string());
    auto flag = Flag();
    flag->InitPicturePath();
    flag->LoadPicture();
    EXPECT_TRUE(flag->IsPictureFromFile());
    // A file of exactly the cap is read in full.
    EXPECT_EQ(flag->GetPicture()->size(), DrawingTool_Rectangle::kMaxPictureBytes);
}

}  // namespace
}  // namespace tools_test
