// The tools' figures kept from draw to draw: built once while nothing they
// are built from changes, built again after any change of the tool, its
// place, its screen points or the scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/DrawingTool_MultiLine.h"
#include "chart/tools/DrawingTool_PitchFork.h"
#include "chart/tools/DrawingTool_Rectangle.h"
#include "chart/tools/DrawingTool_Text.h"
#include "chart/tools/ToolBlockText.h"
#include "chart/tools/tests/FakeToolChart.h"
#include "platform/Archive.h"
#include "platform/StrFormat.h"
#include "render/ToolFigure.h"
#include "render/ToolFigureCache.h"

namespace tools_test {
namespace {

using render::ToolFigure;

// The same version is passed to Serialize for writing and for reading, so a block read back is
// laid out as it was written.
constexpr std::uint8_t kFileVersion = 17;

// The cast is unchecked: the caller must pass a tool built as a text kind.
DrawingTool_Text& AsText(DrawingTool& tool) {
    return static_cast<DrawingTool_Text&>(tool);
}

// A one-pixel 24-bit bitmap file in the folder, for a flag's picture.
std::filesystem::path OnePixelBitmap(const std::filesystem::path& folder) {
    std::string bytes(58, '\0');
    // put writes size bytes of value low byte first, starting at offset at; put(2, 58, 4), for
    // instance, stores 58, 0, 0, 0 at offsets 2 to 5.
    const auto put = [&bytes](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    // Only the bytes set below are written; every other byte of the buffer stays zero.
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, 58, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 1, 4);
    put(22, 1, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    bytes[56] = static_cast<char>(0xFF);
    const std::filesystem::path file = folder / "flag.bmp";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, and the
    // file is complete before its path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

class ToolFigureCacheTest : public ToolTest {
protected:
    // The scene's callbacks all give fixed results: text is measured as 6 pixels per character by
    // 11 high (so "1.00" is 24 by 11), and every span of bars counts as {4, 2, 1}. Figures then
    // depend only on the tool, its place, its points and the scene's plain fields.
    render::ToolScene Scene() {
        return render::ToolScene{m_view,
                                 render::ToolView::Gdi,
                                 m_priceArea,
                                 RGB(0, 0, 0),
                                 [](double price) { return plat::StrFormat("%.2f", price); },
                                 [](std::string_view text) {
                                     return SIZE{static_cast<LONG>(6 * text.size()), 11};
                                 },
                                 700,
                                 [](const plat::OleDate&) { return std::string("2/1/26"); },
                                 std::nullopt,
                                 5,
                                 0,
                                 [](const plat::OleDate&, const plat::OleDate&) {
                                     return render::BarSpanCounts{4, 2, 1};
                                 }};
    }

    // A placed tool of the kind, its screen points those of its anchors.
    std::unique_ptr<DrawingTool> Placed(int kind) {
        // Four points are offered by drag; Draw then sets the tool's screen points from its
        // anchors.
        std::unique_ptr<DrawingTool> tool = MakeUnsnapped(kind);
        for (const POINT p : {POINT{200, 300}, POINT{300, 200}, POINT{400, 350}, POINT{500, 250}}) {
            tool->OnDrag(-1, p.x, p.y, m_time, true);
        }
        // Ask reads ScreenPoints, so they must be filled before the first request.
        Draw(*tool);
        return tool;
    }

    // The figure of the line pass through the cache, as the views ask.
    const ToolFigure* Ask(const DrawingTool& tool) {
        // The current m_place and *m_scene are passed each time, so a test changes these members
        // between calls to change what the cache compares.
        return m_cache.Figure(tool, m_place, tool.ScreenPoints(), *m_scene);
    }

    // How many figures the builder has built.
    int m_builds = 0;
    // The builder counts every build before delegating to ToolLineFigure, so m_builds counts the
    // times the cache had to build a figure instead of reusing one.
    render::ToolFigureCache m_cache{[this](const DrawingTool& tool, const render::ToolPlace& place,
                                           std::span<const POINT> points, const render::ToolScene& scene) {
        ++m_builds;
        return render::ToolLineFigure(tool, place, points, scene);
    }};
    // m_view, m_priceArea and m_place are declared before m_scene, so they are already built when
    // Scene() reads them during m_scene's initialisation.
    FakeToolChart m_view{m_chart};
    const RECT m_priceArea{0, 0, 800, 600};
    // The clip is the whole price area, with a default scale.
    render::ToolPlace m_place{false, m_priceArea, {}};
    // Not assignable (it refers to the chart): made anew in place.
    std::optional<render::ToolScene> m_scene{Scene()};
};

TEST_F(ToolFigureCacheTest, AFigureIsBuiltOnceWhileNothingItIsBuiltFromChanges) {
    // fresh is built directly, not through the cache, so it adds nothing to m_builds; it is the
    // reference the cached figure must match.
    auto tool = Placed(kToolFibRuler);
    const std::optional<ToolFigure> fresh =
        render::ToolLineFigure(*tool, m_place, tool->ScreenPoints(), *m_scene);
    ASSERT_TRUE(fresh);

    // Three requests with nothing changed: the first builds and the other two reuse that figure,
    // so one build in all.
    for (int draw = 0; draw < 3; ++draw) {
        const ToolFigure* kept = Ask(*tool);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->items.size(), fresh->items.size());
        EXPECT_EQ(kept->screenPoints.size(), fresh->screenPoints.size());
    }
    EXPECT_EQ(m_builds, 1);
}

TEST_F(ToolFigureCacheTest, ToolsAskedForInAnotherOrderKeepTheirOwnFigures) {
    // A tool sent to the back, one added in front: each still gets its own
    // figure, none built again.
    auto ruler = Placed(kToolFibRuler);
    auto fan = Placed(kToolGannFan);
    auto box = Placed(kToolRectangle);
    // Builds a reference figure outside the cache, so it does not count as a build.
    const auto itemsOf = [](const DrawingTool& tool, const render::ToolScene& scene) {
        return render::ToolLineFigure(tool, render::ToolPlace{false, RECT{0, 0, 800, 600}, {}},
                                      tool.ScreenPoints(), scene)
            ->items.size();
    };
    // Each tool is asked for in every pass, so none is dropped at EndPass. Three tools over three
    // orders give only three builds, one per tool: a figure is found by its tool, not by its
    // position in the pass.
    for (const auto& order : {std::vector<DrawingTool*>{ruler.get(), fan.get(), box.get()},
                              std::vector<DrawingTool*>{box.get(), ruler.get(), fan.get()},
                              std::vector<DrawingTool*>{fan.get(), box.get(), ruler.get()}}) {
        for (DrawingTool* tool : order) {
            EXPECT_EQ(Ask(*tool)->items.size(), itemsOf(*tool, *m_scene)) << tool->GetType();
        }
        m_cache.EndPass();
    }
    EXPECT_EQ(m_builds, 3);
}

// Each case starts from a fresh tool, place and scene. The first request builds, the change must
// cause exactly one more build, and a third request with no further change must reuse that figure.
TEST_F(ToolFigureCacheTest, AnyChangeOfTheToolItsPlaceItsPointsOrTheSceneBuildsTheFigureAgain) {
    struct Case {
        const char* change;
        std::function<void(DrawingTool&, render::ToolPlace&, render::ToolScene&)> apply;
    };
    const Case cases[] = {
        {"tool moved", [this](DrawingTool& t, auto&, auto&) { t.OnDrag(0, 210, 310, m_time, false); }},
        {"screen points moved (scroll)",
         [](DrawingTool& t, auto&, auto&) {
             // The screen points are moved in place, as a scroll moves them, while the anchors
             // stay as they were.
             for (POINT& p : t.ScreenPoints()) {
                 ++p.x;
             }
         }},
        {"pen colour", [](DrawingTool& t, auto&, auto&) { t.Settings().linePen.lopnColor = RGB(1, 2, 3); }},
        {"text colour", [](DrawingTool& t, auto&, auto&) { t.Settings().textColor = RGB(4, 5, 6); }},
        {"font", [](DrawingTool& t, auto&, auto&) { t.Settings().font.lfHeight += 10; }},
        {"flag", [](DrawingTool& t, auto&, auto&) { t.SetFlag(ToolFlag::kExtend, true); }},
        {"option", [](DrawingTool& t, auto&, auto&) { t.Settings().option2 += 1; }},
        {"selection", [](DrawingTool& t, auto&, auto&) { t.SetSelected(true); }},
        {"place code", [](DrawingTool& t, auto&, auto&) { t.SetPlace('A', 1); }},
        {"whole tool moved",
         [this](DrawingTool& t, auto&, auto&) { t.UpdateGeometry(230, 320, 200, 300, m_time); }},
        {"kind", [](DrawingTool& t, auto&, auto&) { t.SetType(kToolPercentRuler); }},
        {"daily", [](DrawingTool& t, auto&, auto&) { t.SetDailyTool(false); }},
        {"read from a block",
         [this](DrawingTool& t, auto&, auto&) {
             // Another ruler, with its point 1 dragged elsewhere, is written out; t then takes
             // those values by reading the block, not through a setter.
             auto moved = Placed(kToolFibRuler);
             moved->OnDrag(1, 420, 280, m_time, false);
             plat::ArchiveWriter out;
             moved->Serialize(out, kFileVersion);
             const std::string bytes = out.Take();
             // The block's tag and kind, which the chart's reader takes.
             plat::ArchiveReader in(bytes);
             // The tag and kind are read and thrown away first, so that t's Serialize starts at
             // the tool's own data.
             ReadToolText(in, kMaxToolTagBytes);
             in.ReadInt32();
             t.Serialize(in, kFileVersion);
         }},
        {"clip", [](DrawingTool&, render::ToolPlace& p, auto&) { p.clip.bottom -= 1; }},
        {"pane range", [](DrawingTool&, render::ToolPlace& p, auto&) { p.scale.topValue = 3.0; }},
        {"chart state (zoom, new bar)", [](DrawingTool&, auto&, render::ToolScene& s) { s.chartState = 7; }},
        {"price area", [](DrawingTool&, auto&, render::ToolScene& s) { s.priceArea.right -= 1; }},
        {"view", [](DrawingTool&, auto&, render::ToolScene& s) { s.view = render::ToolView::OpenGL; }},
        {"time frame", [](DrawingTool&, auto&, render::ToolScene& s) { s.timeFrameMode = 2; }},
        {"time axis", [](DrawingTool&, auto&, render::ToolScene& s) { s.timeAxisTop = 650; }},
        {"background", [](DrawingTool&, auto&, render::ToolScene& s) { s.background = RGB(9, 9, 9); }},
    };
    for (const Case& c : cases) {
        auto tool = Placed(kToolFibRuler);
        // Earlier cases change the place and the scene, so both are reset before each case.
        m_place = render::ToolPlace{false, m_priceArea, {}};
        m_scene.emplace(Scene());
        Ask(*tool);
        const int before = m_builds;
        c.apply(*tool, m_place, *m_scene);
        Ask(*tool);
        EXPECT_EQ(m_builds, before + 1) << c.change;
        Ask(*tool);
        EXPECT_EQ(m_builds, before + 1) << c.change << ", asked again";
    }
}

// Values that only one class of tool holds must also cause a rebuild. Each case's kind is built as
// the class its cast expects, so the static casts are valid.
TEST_F(ToolFigureCacheTest, TheValuesAKindsClassHoldsBuildItsFigureAgain) {
    struct Case {
        const char* change;
        int kind;
        std::function<void(DrawingTool&)> apply;
        // What the tool holds before the change, where it needs more than
        // its anchors.
        std::function<void(DrawingTool&)> prepare = nullptr;
    };
    const Case cases[] = {
        {"parallels", kToolLine,
         [](DrawingTool& t) {
             static_cast<DrawingTool_Line&>(t).SetParallels({5, 10, 0, 0, 0, 0, 0, 0});
         }},
        {"risk colour", kToolRiskReward,
         [](DrawingTool& t) { static_cast<DrawingTool_Line&>(t).SetRiskColor(RGB(1, 1, 1)); }},
        {"reward colour", kToolRiskReward,
         [](DrawingTool& t) { static_cast<DrawingTool_Line&>(t).SetRewardColor(RGB(1, 1, 1)); }},
        {"parallels added", kToolLine,
         [](DrawingTool& t) { static_cast<DrawingTool_Line&>(t).AddParallels(2); }},
        {"parallels removed", kToolLine,
         [](DrawingTool& t) { static_cast<DrawingTool_Line&>(t).RemoveParallels(1); },
         [](DrawingTool& t) { static_cast<DrawingTool_Line&>(t).AddParallels(2); }},
        {"parallel dragged", kToolLine, [this](DrawingTool& t) { t.OnDrag(2, 260, 330, m_time, false); },
         [](DrawingTool& t) { static_cast<DrawingTool_Line&>(t).AddParallels(1); }},
        {"parallels set as text", kToolLine,
         [](DrawingTool& t) { t.WriteXml("<TOOL_LINE_EXT>7,14,0,0,0,0,0,0</TOOL_LINE_EXT>"); }},
        {"typed price", kToolDollarCalculator,
         [this](DrawingTool& t) { static_cast<DrawingTool_Line&>(t).TypePointPrice(1, 42.0, m_time); }},
        {"ruler level", kToolPercentRuler,
         [](DrawingTool& t) { static_cast<DrawingTool_Rectangle&>(t).SetLevelPercent(25.0); }},
        {"text", kToolText, [](DrawingTool& t) { static_cast<DrawingTool_Text&>(t).InsertAtCaret("x"); }},
        {"caret", kToolText,
         [](DrawingTool& t) {
             auto& text = static_cast<DrawingTool_Text&>(t);
             text.InsertAtCaret("ab");
             text.CaretHome();
         }},
        {"overwrite", kToolText, [](DrawingTool& t) { AsText(t).SetOverwrite(true); }},
        {"caret to the end", kToolText, [](DrawingTool& t) { AsText(t).CaretEnd(); },
         [](DrawingTool& t) {
             AsText(t).InsertAtCaret("ab");
             AsText(t).CaretHome();
         }},
        {"caret left", kToolText, [](DrawingTool& t) { AsText(t).CaretLeft(); },
         [](DrawingTool& t) { AsText(t).InsertAtCaret("ab"); }},
        {"caret right", kToolText, [](DrawingTool& t) { AsText(t).CaretRight(); },
         [](DrawingTool& t) {
             AsText(t).InsertAtCaret("ab");
             AsText(t).CaretHome();
         }},
        {"deleted at the caret", kToolText, [](DrawingTool& t) { AsText(t).DeleteAtCaret(); },
         [](DrawingTool& t) {
             AsText(t).InsertAtCaret("ab");
             AsText(t).CaretHome();
         }},
        {"deleted before the caret", kToolText, [](DrawingTool& t) { AsText(t).DeleteBeforeCaret(); },
         [](DrawingTool& t) { AsText(t).InsertAtCaret("ab"); }},
        {"pattern levels", kToolOneTwoThree,
         [](DrawingTool& t) { static_cast<DrawingTool_MultiLine&>(t).SetUserLevels(0, "0.5"); }},
        {"pattern extended", kToolOneTwoThree,
         [](DrawingTool& t) { static_cast<DrawingTool_MultiLine&>(t).ToggleFlag80(); }},
        {"pattern levels BC", kToolOneTwoThree,
         [](DrawingTool& t) { static_cast<DrawingTool_MultiLine&>(t).ToggleFlag20(); }},
        {"pattern levels CD", kToolOneTwoThree,
         [](DrawingTool& t) { static_cast<DrawingTool_MultiLine&>(t).ToggleFlag40(); }},
        {"pattern projections", kToolOneTwoThree,
         [](DrawingTool& t) { static_cast<DrawingTool_MultiLine&>(t).ToggleFlag100(); }},
        {"fork extensions", kToolPitchFork,
         [](DrawingTool& t) { static_cast<DrawingTool_PitchFork&>(t).SetExtensionMask(0x5); }},
        {"fork extension", kToolPitchFork,
         [](DrawingTool& t) { static_cast<DrawingTool_PitchFork&>(t).ToggleExtension(2); }},
        {"fork levels", kToolPitchFork,
         [](DrawingTool& t) { static_cast<DrawingTool_PitchFork&>(t).SetUserLevels("0.25"); }},
        {"arc end", kToolArc, [this](DrawingTool& t) { t.OnDrag(9, 280, 300, m_time, false); }},
        {"flag picture", kToolFlag,
         [this](DrawingTool& t) {
             auto& flag = static_cast<DrawingTool_Rectangle&>(t);
             flag.SetPicturePath(OnePixelBitmap(m_environment.Root()));
             flag.LoadPicture();
         }},
    };
    for (const Case& c : cases) {
        auto tool = Placed(c.kind);
        // A prepared tool is drawn again so that its screen points match the prepared state before
        // the first request builds the baseline figure.
        if (c.prepare) {
            c.prepare(*tool);
            Draw(*tool);
        }
        Ask(*tool);
        const int before = m_builds;
        c.apply(*tool);
        Ask(*tool);
        EXPECT_EQ(m_builds, before + 1) << c.change;
        Ask(*tool);
        EXPECT_EQ(m_builds, before + 1) << c.change << ", asked again";
    }
}

// Changing only the market state rebuilds the figures of the three calculator kinds, which read
// it, and not those of the ruler or the line.
TEST_F(ToolFigureCacheTest, TheMarketValuesBuildOnlyTheCalculatorsAgain) {
    struct Case {
        int kind;
        bool readsMarket;
    };
    for (const Case c : {Case{kToolDayCalculator, true}, Case{kToolDollarCalculator, true},
                         Case{kToolRiskReward, true}, Case{kToolFibRuler, false}, Case{kToolLine, false}}) {
        auto tool = Placed(c.kind);
        // A fresh scene per case, so marketState starts from the scene's first value each time.
        m_scene.emplace(Scene());
        Ask(*tool);
        const int before = m_builds;
        m_scene->marketState = 11;
        Ask(*tool);
        EXPECT_EQ(m_builds, before + (c.readsMarket ? 1 : 0)) << c.kind;
    }
}

// Trace: the first pass builds 2. With chartState 1, the first tool builds once (3). EndPass then
// drops the second tool, which was not asked for. Back at chartState 0, the second tool builds
// anew (4), and the first, whose kept figure was made for chartState 1, builds again (5). After
// that, both are reused.
TEST_F(ToolFigureCacheTest, ANewSceneBuildsEachFigureOnceWhenAskedForAndToolsNotDrawnAreDropped) {
    auto first = Placed(kToolRectangle);
    auto second = Placed(kToolGannFan);
    Ask(*first);
    Ask(*second);
    m_cache.EndPass();
    ASSERT_EQ(m_builds, 2);

    // A new scene: each figure is built again when its tool is asked for,
    // once.
    m_scene->chartState = 1;
    Ask(*first);
    Ask(*first);
    EXPECT_EQ(m_builds, 3);
    m_cache.EndPass();
    // The second tool was not drawn in that pass: dropped, then built anew.
    m_scene->chartState = 0;
    Ask(*second);
    EXPECT_EQ(m_builds, 4);
    // The first, kept from the pass before, is stale for this scene.
    Ask(*first);
    EXPECT_EQ(m_builds, 5);
    Ask(*first);
    Ask(*second);
    EXPECT_EQ(m_builds, 5);
}

// PassChanged is true after a pass in which any figure was built anew, or in which the list of
// tools differs from the pass before by an addition, a removal or a new order.
TEST_F(ToolFigureCacheTest, APassChangesWithAnyFigureBuiltAnewAndAnyToolAddedDroppedOrReordered) {
    // What the GDI view's layer of the pass is drawn again for; a pass
    // like the one before keeps it.
    struct Case {
        const char* change;
        std::function<void(std::vector<DrawingTool*>&, DrawingTool& extra)> apply;
        bool changed = true;
    };
    // The tool at index 1 of each pass is the text tool that was edited.
    const auto text = [](std::vector<DrawingTool*>& pass) -> DrawingTool_Text& { return AsText(*pass[1]); };
    const Case cases[] = {
        {"nothing", [](auto&, auto&) {}, false},
        {"moved", [this](auto& pass, auto&) { pass[0]->OnDrag(0, 210, 310, m_time, false); }},
        {"text edited", [&](auto& pass, auto&) { text(pass).InsertAtCaret("b"); }},
        {"caret moved", [&](auto& pass, auto&) { text(pass).CaretHome(); }},
        {"selected", [](auto& pass, auto&) { pass[2]->SetSelected(true); }},
        {"settings written in place", [](auto& pass, auto&) { pass[2]->Settings().linePen.lopnColor = 7; }},
        {"scrolled",
         [](auto& pass, auto&) {
             for (POINT& p : pass[0]->ScreenPoints()) {
                 ++p.x;
             }
         }},
        {"scene", [this](auto&, auto&) { m_scene->chartState = 9; }},
        {"added", [](auto& pass, DrawingTool& extra) { pass.push_back(&extra); }},
        {"deleted", [](auto& pass, auto&) { pass.erase(pass.begin()); }},
        {"reordered", [](auto& pass, auto&) { std::swap(pass[0], pass[2]); }},
        // A line of one point has no figure before or after.
        {"moved without a figure",
         [this](auto& pass, auto&) { pass[3]->OnDrag(1, 330, 240, m_time, false); }, false},
    };
    for (const Case& c : cases) {
        auto ruler = Placed(kToolFibRuler);
        auto edited = Placed(kToolText);
        AsText(*edited).InsertAtCaret("a");
        auto line = Placed(kToolLine);
        auto extra = Placed(kToolRectangle);
        auto point = Placed(kToolLine);
        // Cut to a single screen point, this line builds no figure, so moving it leaves the pass
        // unchanged.
        point->ScreenPoints().resize(1);
        std::vector<DrawingTool*> pass{ruler.get(), edited.get(), line.get(), point.get()};
        m_scene.emplace(Scene());
        // PassChanged is read before EndPass, because EndPass closes the pass and the result would
        // then describe the next one.
        const auto draw = [&] {
            for (DrawingTool* tool : pass) {
                Ask(*tool);
            }
            const bool changed = m_cache.PassChanged();
            m_cache.EndPass();
            return changed;
        };
        // The first pass always counts as changed, since every figure is built. An identical
        // second pass does not. After the change, a fourth pass shows that the changed pass has
        // become the one later passes are compared with.
        EXPECT_TRUE(draw()) << c.change << ": the first pass";
        EXPECT_FALSE(draw()) << c.change << ": the same pass again";
        c.apply(pass, *extra);
        EXPECT_EQ(draw(), c.changed) << c.change;
        EXPECT_FALSE(draw()) << c.change << ", drawn again";
    }
}

}  // namespace
}  // namespace tools_test
