/*
 * Checks CChart's block serialization against bytes put together by hand: the head ReadBlockHead
 * reads, the preferences cut down to an older file version, overlay records, panes with their
 * entries, tools, notes and the autopilot section. Blocks are read by a chart made from the head
 * and then written again, so round trips must match byte for byte. Older versions, damaged or cut
 * blocks and out-of-range custom minutes check what the reader accepts, drops, clamps or refuses
 * with plat::ArchiveError.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "chart/CChart.h"
#include "chart/tests/ChartTestSupport.h"
#include "chart/tools/DrawingTool.h"
#include "marketdata/DrawnData.h"
#include "platform/Archive.h"

namespace chart_test {
namespace {

// Type codes written into the blocks; 19 and 22 match kSlowStochasticType and kVolumeType of the
// layout defaults.
constexpr int kStochastic = 19;
constexpr int kVolume = 22;
constexpr int kMovingAverage = 31;
constexpr int kAtrStop = 42;

// Little-endian fields of a block, written by hand from its layout.
std::string Int(std::int32_t value) {
    plat::ArchiveWriter out;
    out.WriteInt32(value);
    return out.Take();
}

std::string Byte(std::uint8_t value) {
    return std::string(1, static_cast<char>(value));
}

// A 32-bit length and then the bytes with no terminator, so Text("") is four zero bytes.
std::string Text(std::string_view text) {
    return Int(static_cast<std::int32_t>(text.size())) + std::string(text);
}

// The preferences block of a file version, cut from the newest layout: the
// items a version lacks are taken out, from the end backwards so the offsets
// of the earlier ones hold.
std::string PrefsBlock(const chart::ChartPreferences& prefs, std::uint8_t version) {
    plat::ArchiveWriter out;
    prefs.Serialize(out, CChart::kFileVersion);
    std::string block = out.Take();
    struct Cut {
        std::size_t offset;
        std::size_t length;
        bool lacking;
    };
    // The 9-byte Heikin-Ashi range at 205 already holds the byte at 213, so that byte is cut alone
    // only for versions 9 and 10, which have the array but lack it.
    const Cut cuts[] = {
        {576, 162, version < 10},  // the time-zone items
        {575, 1, version < 6},     // fill candles
        {551, 1, version < 14},    // the ATR stop flag
        {549, 2, version < 3},     // historical averages, ribbon
        {542, 1, version < 8},     // intraday pivots
        {541, 1, version < 6},     // Keltner bands
        {434, 8, version < 11},    // the ninth entry of each per-mode array
        {366, 4, version < 11},
        {330, 4, version < 11},
        {294, 4, version < 11},
        {254, 4, version < 11},
        {213, 1, version >= 9 && version < 11},
        {205, 9, version < 9},  // the Heikin-Ashi array
        {204, 1, version < 11},
        {194, 1, version < 11},
        {185, 1, version < 11},
    };
    for (const Cut& cut : cuts) {
        if (cut.lacking) {
            block.erase(cut.offset, cut.length);
        }
    }
    return block;
}

class ChartBlockTest : public ChartFixture {
protected:
    // An indicator's block as a series writes it at version 17, without the
    // present byte; before version 7 blocks have no tags.
    static std::string IndicatorBlock(int type, std::uint8_t version) {
        TRAPI::DrawnData scratch;
        plat::ArchiveWriter out;
        EXPECT_TRUE(scratch.SerializeIndicator(out, 1, type, 0, 0, 1440, CChart::kFileVersion));
        // Dropping the present byte lets each test write its own.
        std::string block = out.Take().substr(1);
        if (version < 7) {
            // Keeps what lies from three bytes past the first '>' up to the last "</".
            const std::size_t open = block.find('>') + 3;
            const std::size_t close = block.rfind("</");
            block = block.substr(open, close - open);
        }
        return block;
    }

    // The chart the document makes for a block, which then reads the rest.
    std::unique_ptr<CChart> Read(const std::string& bytes, std::uint8_t version) {
        plat::ArchiveReader in(bytes);
        const auto [symbol, mode] = CChart::ReadBlockHead(in);
        auto chart = MakeChart(symbol, mode);
        chart->Serialize(in, version);
        // The whole block must be consumed.
        EXPECT_TRUE(in.AtEnd());
        return chart;
    }

    static std::string Written(CChart& chart) {
        plat::ArchiveWriter out;
        chart.Serialize(out);
        return out.Take();
    }

    // The opening key, the mode, custom minutes 2, 6, 16, 31 and 61, and five shown flags with
    // frame 1 hidden.
    static std::string Head(int mode) {
        return Text("<ES>") + Int(mode) + Int(2) + Int(6) + Int(16) + Int(31) + Int(61) + Byte(1) + Byte(0) +
               Byte(1) + Byte(1) + Byte(1);
    }
};

TEST_F(ChartBlockTest, AnEmptyChartWritesItsFieldsInOrder) {
    const auto chart = MakeChart();
    const std::string bytes = Written(*chart);

    const std::string prefs = PrefsBlock(chart->GetPreferences(), 17);
    // The opening key with two zero bytes (13), 126 field bytes and the closing key with two zero
    // bytes (14), 153 bytes in all.
    const std::string autoPilot =
        std::string("<Autopilot>\0\0", 13) + std::string(126, '\0') + std::string("</Autopilot>\0\0", 14);
    // Mode 5, the default minutes 1, 5, 15, 30 and 60 all shown, the preferences, no overlay
    // records as none is shown, zero panes, zero tools, empty notes, the autopilot section and the
    // closing key.
    const std::string expected = Text("<ES>") + Int(5) + Int(1) + Int(5) + Int(15) + Int(30) + Int(60) +
                                 std::string(5, '\1') + prefs + Int(0) + Int(0) + Text("") + autoPilot +
                                 Text("</ES>");
    EXPECT_EQ(prefs.size(), chart::ChartPreferences::kBlockBytes);
    EXPECT_EQ(bytes, expected);
}

TEST_F(ChartBlockTest, AFullChartRoundTripsByteForByte) {
    const auto chart = MakeChart();
    chart::ChartPreferences& prefs = chart->GetPreferences();
    // Each shown overlay adds its record after the preferences.
    prefs.BOOL_OVERLAY_SHOW_MA = true;
    prefs.BOOL_OVERLAY_SHOW_PVT_WEEKLY = true;
    prefs.BOOL_OVERLAY_SHOW_HISTAVG = true;
    prefs.BOOL_OVERLAY_SHOW_ATRO = true;
    chart->SetCustomFrameMinutes(3, 45);
    chart->SetCustomFrameShown(1, false);
    auto entry = std::make_unique<PaneIndicator>();
    entry->type = kStochastic;
    chart->AddPane(std::move(entry));
    entry = std::make_unique<PaneIndicator>();
    entry->type = kVolume;
    chart->AddPane(std::move(entry));
    entry = std::make_unique<PaneIndicator>();
    entry->type = 27;  // stored as 27, cached as 26
    chart->GetPane(1)->AddIndicator(std::move(entry));
    chart->SetNotes("Notes \xc3\xa9t\xc3\xa9\r\nsecond line");
    const auto id = static_cast<std::uint32_t>(chart->GetChartId());
    // The stochastic's setting in pane 0 is set to 21 in the series' cache, which the reread chart
    // must give back.
    chart->GetChartData()->IndicatorInt(id, kStochastic, 0, 0, false, 0, 21);

    const std::string written = Written(*chart);
    const auto again = Read(written, CChart::kFileVersion);

    // Writing the reread chart must give the same bytes, so every written field is also read.
    EXPECT_EQ(Written(*again), written);
    EXPECT_EQ(again->GetNotes(), chart->GetNotes());
    EXPECT_EQ(again->GetCustomFrameMinutes(3), 45);
    EXPECT_FALSE(again->IsCustomFrameShown(1));
    ASSERT_EQ(again->GetPaneCount(), 2);
    EXPECT_EQ(again->GetPaneIndicator(1, 1)->type, 27);
    EXPECT_EQ(again->GetChartData()->IndicatorInt(static_cast<std::uint32_t>(again->GetChartId()),
                                                  kStochastic, 0, 0, true, 0, 0),
              21);
}

TEST_F(ChartBlockTest, AVersion15BlockHasNoAutoPilotAndDropsPanesWhoseEntriesAllFail) {
    chart::ChartPreferences prefs;
    prefs.BOOL_OVERLAY_SHOW_MA = true;
    // After the moving-average overlay record each pane has a present byte and an entry count,
    // each entry a present byte, its type and the indicator's present byte before its block; no
    // autopilot section follows at version 15.
    const std::string bytes = Head(6) + PrefsBlock(prefs, 15) + Int(kMovingAverage) + Byte(1) +
                              IndicatorBlock(kMovingAverage, 15) + Int(2) +  // two panes
                              Byte(1) + Int(1) + Byte(1) + Int(kVolume) +
                              Byte(0) +  // its indicator was not made
                              Byte(1) + Int(1) + Byte(1) + Int(kStochastic) + Byte(1) +
                              IndicatorBlock(kStochastic, 15) + Int(0) + Text("abc") + Text("</ES>");

    const auto chart = Read(bytes, 15);

    EXPECT_EQ(chart->GetTimeFrameMode(), 6);
    EXPECT_EQ(chart->GetCustomFrameMinutes(4), 61);
    EXPECT_FALSE(chart->IsCustomFrameShown(1));
    EXPECT_TRUE(chart->GetPreferences().BOOL_OVERLAY_SHOW_MA);
    // The pane whose only entry was not made is dropped, so the stochastic becomes pane 0.
    ASSERT_EQ(chart->GetPaneCount(), 1);
    EXPECT_EQ(chart->GetPaneIndicator(0, 0)->type, kStochastic);
    EXPECT_EQ(chart->GetNotes(), "abc");
    // The stochastic took pane 0 also in its cache key: asking there makes nothing new.
    const auto series = chart->GetChartData();
    const std::size_t cached = series->GetIndicatorCount();
    series->IndicatorInt(static_cast<std::uint32_t>(chart->GetChartId()), kStochastic, 0, 0, true, 0, 0);
    EXPECT_EQ(series->GetIndicatorCount(), cached);
}

TEST_F(ChartBlockTest, TheAtrStopRecordIsReadFromVersion14On) {
    for (const std::uint8_t version : {std::uint8_t{13}, std::uint8_t{14}}) {
        chart::ChartPreferences prefs;
        prefs.BOOL_OVERLAY_SHOW_ATRO = true;
        std::string bytes = Head(5) + PrefsBlock(prefs, version);
        // Only the version 14 block carries the ATR stop record; a version 13 reader must not look
        // for it.
        if (version >= 14) {
            bytes += Int(kAtrStop) + Byte(1) + IndicatorBlock(kAtrStop, version);
        }
        bytes += Int(0) + Int(0) + Text("") + Text("</ES>");

        plat::ArchiveReader in(bytes);
        CChart::ReadBlockHead(in);
        const auto chart = MakeChart();
        chart->GetPreferences().BOOL_OVERLAY_SHOW_ATRO = true;  // a version 13 block leaves the flag
        chart->Serialize(in, version);
        EXPECT_TRUE(in.AtEnd()) << int{version};
        EXPECT_TRUE(chart->GetPreferences().BOOL_OVERLAY_SHOW_ATRO) << int{version};
    }
}

TEST_F(ChartBlockTest, AVersion4BlockHasNoPresentBytes) {
    chart::ChartPreferences prefs;
    // Pane count, entry count, type and untagged indicator block, with no present bytes between
    // them.
    const std::string bytes = Head(5) + PrefsBlock(prefs, 4) + Int(1) + Int(1) + Int(kStochastic) +
                              IndicatorBlock(kStochastic, 4) + Int(0) + Text("old") + Text("</ES>");
    const auto chart = Read(bytes, 4);
    ASSERT_EQ(chart->GetPaneCount(), 1);
    EXPECT_EQ(chart->GetPaneIndicator(0, 0)->type, kStochastic);
    EXPECT_EQ(chart->GetNotes(), "old");
}

TEST_F(ChartBlockTest, AVersion16AutoPilotBlockKeepsTheProfitFields) {
    chart::ChartPreferences prefs;
    // 126 field bytes of 7; the version 16 section below has only 117, of 1.
    const std::string fields = std::string(126, '\7');
    // Read a version 17 block with its fields set, then a version 16 one.
    std::string v17 = Head(5) + PrefsBlock(prefs, 17) + Int(0) + Int(0) + Text("") +
                      std::string("<Autopilot>\0\0", 13) + fields + std::string("</Autopilot>\0\0", 14) +
                      Text("</ES>");
    const auto read = Read(v17, 17);
    std::string v16 = PrefsBlock(read->GetPreferences(), 16) + Int(0) + Int(0) + Text("") +
                      std::string("<Autopilot>\0\0", 13) + std::string(117, '\1') +
                      std::string("</Autopilot>\0\0", 14) + Text("</ES>");
    // The head without its key, as ReadBlockHead is not called for this second read.
    v16 = Int(2) + Int(6) + Int(16) + Int(31) + Int(61) + std::string(5, '\1') + v16;
    plat::ArchiveReader in(v16);
    read->Serialize(in, 16);
    EXPECT_TRUE(in.AtEnd());
    const std::string written = Written(*read);
    const std::size_t start = written.find("<Autopilot>") + 13;
    // The 117 bytes read replace the first fields and the last nine keep the 7s of the earlier
    // read.
    EXPECT_EQ(written.substr(start, 126), std::string(117, '\1') + std::string(9, '\7'));
}

TEST_F(ChartBlockTest, ToolsAreReadInOrderAndFollowTheirPanesWhenOneIsRemoved) {
    // Three panes of one stochastic each; tools on each pane and one on the prices.
    const auto source = MakeChart();
    chart::ChartPreferences prefs;
    std::string bytes = Head(5) + PrefsBlock(prefs, 17) + Int(3);
    for (int pane = 0; pane < 3; ++pane) {
        bytes += Byte(1) + Int(1) + Byte(1) + Int(kStochastic) + Byte(1) + IndicatorBlock(kStochastic, 17);
    }
    // Pane bytes 'A' to 'A' + 2 at position 0 for the three panes' tools; a pair of 0 leaves the
    // fourth tool at its default place on the prices.
    const std::pair<int, int> places[] = {{'A', 0}, {'A' + 1, 0}, {'A' + 2, 0}, {0, 0}};
    bytes += Int(4);
    for (const auto& [paneByte, position] : places) {
        // Tools are made against a separate chart and written at the newest version, the bytes the
        // reread chart must reproduce.
        std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kToolLine, *source);
        if (paneByte != 0) {
            tool->SetPlace(paneByte, position);
        }
        plat::ArchiveWriter out;
        tool->Serialize(out, CChart::kFileVersion);
        bytes += out.Take();
    }
    bytes += Text("") + std::string("<Autopilot>\0\0", 13) + std::string(126, '\0') +
             std::string("</Autopilot>\0\0", 14) + Text("</ES>");

    const auto chart = Read(bytes, CChart::kFileVersion);
    ASSERT_EQ(chart->GetTools().size(), 4u);
    EXPECT_EQ(Written(*chart), bytes);

    ASSERT_TRUE(chart->RemovePane(0));
    std::vector<int> placeCodes;
    for (const auto& tool : chart->GetTools()) {
        placeCodes.push_back(tool->GetPlaceCode());
    }
    // The removed pane's tool is gone; the others moved down one pane.
    EXPECT_EQ(placeCodes, (std::vector<int>{'A' * 4, ('A' + 1) * 4, 0}));
}

TEST_F(ChartBlockTest, DamagedBlocksFailWithAnError) {
    chart::ChartPreferences prefs;
    const std::string head = Head(5) + PrefsBlock(prefs, 17);
    const std::string tail = Int(0) + Text("") + std::string("<Autopilot>\0\0", 13) + std::string(126, '\0') +
                             std::string("</Autopilot>\0\0", 14) + Text("</ES>");
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case breaks one limit: more than ten panes, a negative count, more than four entries,
    // type 77, over 10000 tools, an unknown tool key, notes lengths past the data or negative, a
    // 40-character closing key after 153 zero bytes, and a record of type 29 where the shown
    // moving average's record is due.
    const Case cases[] = {
        {"eleven panes", head + Int(11) + Int(0) + tail},
        {"a negative pane count", head + Int(-1) + Int(0) + tail},
        {"five entries", head + Int(1) + Byte(1) + Int(5) + Int(0) + tail},
        {"an indicator of no kind",
         head + Int(1) + Byte(1) + Int(1) + Byte(1) + Int(77) + Byte(1) + Int(0) + tail},
        {"too many tools", head + Int(0) + Int(10001) + tail},
        {"a tool of no kind", head + Int(0) + Int(1) + Text("<TOOL_Zoom>") + Int(26) + tail},
        {"notes longer than the file", head + Int(0) + Int(0) + Int(0x7fffffff)},
        {"a negative notes length", head + Int(0) + Int(0) + Int(-5)},
        {"a long closing key",
         head + Int(0) + Int(0) + Text("") + std::string(153, '\0') + Text(std::string(40, 'x'))},
        {"an overlay out of place", Head(5) +
                                        [] {
                                            chart::ChartPreferences shown;
                                            shown.BOOL_OVERLAY_SHOW_MA = true;
                                            return PrefsBlock(shown, 17);
                                        }() +
                                        Int(29) + Byte(0) + Int(0) + tail},
    };
    // Each case reads into a fresh chart at version 17 and must throw ArchiveError.
    for (const Case& c : cases) {
        plat::ArchiveReader in(c.bytes);
        CChart::ReadBlockHead(in);
        const auto chart = MakeChart();
        EXPECT_THROW(chart->Serialize(in, 17), plat::ArchiveError) << c.what;
    }

    const auto chart = MakeChart();
    plat::ArchiveReader in(head);
    // Asking for version 18 throws as well.
    EXPECT_THROW(chart->Serialize(in, 18), plat::ArchiveError);
    // A key without its brackets, modes 9 and -1, and an overlong key must each be refused by
    // ReadBlockHead.
    const std::string badHeads[] = {Text("ES") + Int(5), Text("<ES>") + Int(9), Text("<ES>") + Int(-1),
                                    Text(std::string(20, '<')) + Int(5)};
    for (const std::string& bad : badHeads) {
        plat::ArchiveReader badIn(bad);
        EXPECT_THROW(CChart::ReadBlockHead(badIn), plat::ArchiveError);
    }
}

TEST_F(ChartBlockTest, EveryCutOfABlockFailsWithAnError) {
    const auto chart = MakeChart();
    chart->GetPreferences().BOOL_OVERLAY_SHOW_MA = true;
    auto entry = std::make_unique<PaneIndicator>();
    entry->type = kStochastic;
    chart->AddPane(std::move(entry));
    chart->SetNotes("notes");
    const std::string written = Written(*chart);
    // Every prefix shorter than the full block, down to an empty one, must throw rather than read.
    for (std::size_t length = 0; length < written.size(); ++length) {
        const std::string cut = written.substr(0, length);
        plat::ArchiveReader in(cut);
        try {
            const auto [symbol, mode] = CChart::ReadBlockHead(in);
            const auto reader = MakeChart(symbol, mode);
            reader->Serialize(in, CChart::kFileVersion);
            ADD_FAILURE() << "a block cut at " << length << " was read";
        } catch (const plat::ArchiveError&) {
        }
    }
}

TEST_F(ChartBlockTest, CustomMinutesThatWouldMakeNoSeriesAreHeldInRange) {
    chart::ChartPreferences prefs;
    // Mode 0 with custom minutes 0, -5, 1000000, 30 and 60.
    const std::string bytes = Text("<ES>") + Int(0) + Int(0) + Int(-5) + Int(1000000) + Int(30) + Int(60) +
                              std::string(5, '\1') + PrefsBlock(prefs, 15) + Int(0) + Int(0) + Text("") +
                              Text("</ES>");
    const auto chart = Read(bytes, 15);
    // 0 and -5 become 1 and 1000000 becomes 1440, so each frame still makes a series; with mode 0
    // the time frame is then 1 minute.
    EXPECT_EQ(chart->GetCustomFrameMinutes(0), 1);
    EXPECT_EQ(chart->GetCustomFrameMinutes(1), 1);
    EXPECT_EQ(chart->GetCustomFrameMinutes(2), 1440);
    EXPECT_EQ(chart->GetTimeFrameMinutes(), 1);
}

}  // namespace
}  // namespace chart_test
