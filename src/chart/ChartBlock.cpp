// The chart's block of the workspace file. Written at version 17; read from
// version 1 on. Every count and length is checked against its bound and what
// is left, so a damaged or hostile block fails with an error the document
// shows instead of being misread.
#include <algorithm>
#include <array>
#include <cstring>

#include "chart/CChart.h"
#include "chart/tools/DrawingTool.h"
#include "marketdata/DrawnData.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"

namespace {

// From these versions on the block holds the present bytes, the ATR stop
// record and the Auto Pilot block, and the Auto Pilot block its profit
// fields.
constexpr std::uint8_t kPresentBytesVersion = 5;
// The ATR stop record is the ATRO overlay's record, the only entry of kOverlays whose fromVersion
// is above 1.
constexpr std::uint8_t kAtrStopVersion = 14;
constexpr std::uint8_t kAutoPilotVersion = 16;
constexpr std::uint8_t kAutoPilotProfitVersion = 17;

// The Auto Pilot block: its tag fields around the strategy's fields.
constexpr std::string_view kAutoPilotTag{"<Autopilot>\0\0", 13};
constexpr std::string_view kAutoPilotEndTag{"</Autopilot>\0\0", 14};
// These are the profit fields' share of the strategy's fields: a version 16 block holds
// kAutoPilotFieldBytes less these 9 bytes.
constexpr std::size_t kAutoPilotProfitBytes = 9;

constexpr std::size_t kMaxKeyBytes = CChart::kMaxSymbolBytes + 2;  // "<", the symbol, ">"
constexpr std::size_t kMaxClosingKeyBytes = kMaxKeyBytes + 1;
constexpr std::size_t kMaxNotesBytes = 1 << 20;

// code is written ahead of each shown overlay's record and must match on reading. type is what the
// series is asked to serialize; it equals code except for the HISTAVG record (code 40, type 26).
// fromVersion is the first file version whose blocks hold the record, so the ATRO record is looked
// for only from version 14.
struct OverlayRecord {
    bool chart::ChartPreferences::*shown;
    int code;
    int type;
    std::uint8_t fromVersion;
};

// The shown overlays in the order their records follow each other. The
// pivot record stands for four flags and is tested apart.
constexpr std::array<OverlayRecord, 15> kOverlays{{
    {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_MA, 31, 31, 1},
    {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_MAX, 101, 101, 1},
    {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_BB, 29, 29, 1},
    {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_DON, 30, 30, 1},
    {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_PSAR, 32, 32, 1},
    {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_MAC, 34, 34, 1},
    {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_ZZ, 35, 35, 1},
    {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_ALLIGATOR, 36, 36, 1},
    {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_KLT, 37, 37, 1},
    {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_RLGL, 38, 38, 1},
    {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_ADV, 39, 39, 1},
    {nullptr, 33, 33, 1},
    {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_HISTAVG, 40, 26, 1},
    {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_RIBBON, 41, 41, 1},
    {&chart::ChartPreferences::BOOL_OVERLAY_SHOW_ATRO, 42, 42, kAtrStopVersion},
}};

// Reads the flag through the member pointer; with no pointer the record is the pivot one. Writer
// and reader both call this on the same preferences, so the set of records written matches the set
// expected on reading.
bool IsShown(const chart::ChartPreferences& prefs, const OverlayRecord& overlay) {
    if (overlay.shown) {
        return prefs.*overlay.shown;
    }
    return prefs.showIntradayPivots || prefs.BOOL_OVERLAY_SHOW_PVT_DAILY ||
           prefs.BOOL_OVERLAY_SHOW_PVT_WEEKLY || prefs.BOOL_OVERLAY_SHOW_PVT_MONTHLY;
}

// Every check of the block ends here, for example with "The chart block is damaged: the pane count
// is out of range.", and the rest of the block is left unread.
[[noreturn]] void Fail(const std::string& what) {
    throw plat::ArchiveError("The chart block is damaged: " + what + ".");
}

// A text field: a 32-bit length and that many bytes.
void WriteTextField(plat::ArchiveWriter& out, std::string_view bytes) {
    out.WriteInt32(static_cast<std::int32_t>(bytes.size()));
    out.WriteBytes(bytes);
}

// Rejects a negative length, or one above maxBytes, before any bytes are read, so a damaged length
// cannot make the reader take a huge span. A length of 0 gives an empty view.
std::string_view ReadTextField(plat::ArchiveReader& in, std::size_t maxBytes, const char* what) {
    const std::int32_t length = in.ReadInt32();
    if (length < 0 || static_cast<std::size_t>(length) > maxBytes) {
        Fail(std::string(what) + " has an impossible length");
    }
    return in.ReadBytes(static_cast<std::size_t>(length));
}

// Counts are bounded on both sides: with a max of 8, a stored -1 or 9 fails, and 0 to 8 is
// returned as read.
std::int32_t ReadCount(plat::ArchiveReader& in, std::int32_t max, const char* what) {
    const std::int32_t count = in.ReadInt32();
    if (count < 0 || count > max) {
        Fail(std::string(what) + " is out of range");
    }
    return count;
}

// Blocks before version 5 hold no present bytes, so every record counts as present and nothing is
// read. From version 5 on, one byte is read and any nonzero value means present.
bool ReadPresent(plat::ArchiveReader& in, std::uint8_t version) {
    return version < kPresentBytesVersion || in.ReadUInt8() != 0;
}

std::string Key(const std::string& symbol) {
    return "<" + symbol + ">";
}

}  // namespace

// Reads the two fields Serialize writes first, the key and then the time-frame mode, and leaves
// the reader at the custom minutes where ReadBlock begins. The key must be at least "<>" with both
// brackets; "<EURUSD>" yields "EURUSD". The mode must lie in 0 to kModes - 1.
std::pair<std::string, int> CChart::ReadBlockHead(plat::ArchiveReader& in) {
    const std::string_view key = ReadTextField(in, kMaxKeyBytes, "the chart's key");
    if (key.size() < 2 || key.front() != '<' || key.back() != '>') {
        Fail("the chart's key is not a symbol in angle brackets");
    }
    const std::int32_t mode = in.ReadInt32();
    if (mode < 0 || mode >= kModes) {
        Fail("the time-frame mode is out of range");
    }
    return {std::string(key.substr(1, key.size() - 2)), mode};
}

// Writes the fields in the order ReadBlockHead and ReadBlock read them: key, mode, custom frames,
// preferences, overlay records, panes, drawing tools, notes, Auto Pilot block and closing key. It
// always writes at kFileVersion, so every optional record carries its present byte.
void CChart::Serialize(plat::ArchiveWriter& out) {
    const std::string key = Key(GetSymbol());
    WriteTextField(out, key);
    out.WriteInt32(GetTimeFrameMode());
    for (const int minutes : m_customMinutes) {
        out.WriteInt32(minutes);
    }
    for (const bool shown : m_customShown) {
        out.WriteUInt8(shown ? 1 : 0);
    }
    m_prefs.Serialize(out, kFileVersion);

    const auto series = GetChartData();
    const int minutes = GetTimeFrameMinutes();
    const auto chartId = static_cast<std::uint32_t>(m_chartId);
    // The series writes the present byte: 0 when it cannot make the indicator.
    const auto writeIndicator = [&](int type, int pane, int slot) {
        if (series) {
            series->SerializeIndicator(out, chartId, type, pane, slot, minutes, kFileVersion);
        } else {
            out.WriteUInt8(0);
        }
    };
    // Only shown overlays get a record, each led by its code; the reader decides which records to
    // expect from the preferences written just above.
    for (const OverlayRecord& overlay : kOverlays) {
        if (IsShown(m_prefs, overlay)) {
            out.WriteInt32(overlay.code);
            writeIndicator(overlay.type, kPricePane, kOverlaySlot);
        }
    }

    const int paneCount = GetPaneCount();
    out.WriteInt32(paneCount);
    // Each pane and each entry is marked present with a 1, so the reader's three present bytes per
    // indicator (pane, entry, then the series' own) line up.
    for (int pane = 0; pane < paneCount; ++pane) {
        const IndicatorPane& stored = *m_panes[pane];
        out.WriteUInt8(1);
        out.WriteInt32(stored.GetIndicatorCount());
        for (int position = 0; position < stored.GetIndicatorCount(); ++position) {
            const int type = stored.GetIndicator(position)->type;
            out.WriteUInt8(1);
            out.WriteInt32(type);
            writeIndicator(PaneIndicator::CacheType(type), pane, position);
        }
    }

    out.WriteInt32(static_cast<std::int32_t>(m_tools.size()));
    for (const auto& tool : m_tools) {
        tool->Serialize(out, kFileVersion);
    }

    // Notes are stored in code page 1252; the reader converts them back to UTF-8.
    WriteTextField(out, plat::Utf8ToCp1252(m_notes));
    // The series' engine writes its block; a series without one (no engine
    // bound) passes on the block it was read with.
    const auto engineSeries = GetChartData();
    if (marketdata::AutoPilotEngine* engine = engineSeries ? engineSeries->GetAutoPilot() : nullptr) {
        engine->WriteBlock(out);
    } else {
        out.WriteBytes(kAutoPilotTag);
        out.WriteBytes(m_autoPilotFields);
        out.WriteBytes(kAutoPilotEndTag);
    }
    // The closing key is the opening one with a slash: "<EURUSD>" becomes "</EURUSD>".
    WriteTextField(out, "</" + key.substr(1));
}

void CChart::Serialize(plat::ArchiveReader& in, std::uint8_t version) {
    ReadBlock(in, version, nullptr);
}

void CChart::SerializeDetached(plat::ArchiveReader& in, std::uint8_t version) {
    ReadBlock(in, version, std::make_shared<TRAPI::DrawnData>());
}

// A detached read fills a fresh DrawnData instead of the chart's series, so the block can be
// parsed with no trading interface. Fields are read in Serialize's order after ReadBlockHead has
// taken the key and mode. A failure throws through Fail partway, and the fields read before it
// stay applied.
void CChart::ReadBlock(plat::ArchiveReader& in, std::uint8_t version,
                       const std::shared_ptr<TRAPI::DrawnData>& detached) {
    if (version < 1 || version > kFileVersion) {
        Fail("its file version is unknown");
    }
    // Stored minutes are clamped rather than rejected, so an out-of-range value becomes
    // kMinCustomMinutes or kMaxCustomMinutes.
    for (int& minutes : m_customMinutes) {
        minutes = std::clamp(in.ReadInt32(), kMinCustomMinutes, kMaxCustomMinutes);
    }
    for (bool& shown : m_customShown) {
        shown = in.ReadUInt8() != 0;
    }
    // The preferences must be read before the overlays, because which overlay records follow
    // depends on the flags just read.
    m_prefs.Serialize(in, version);

    const auto series = detached ? detached : GetChartData();
    if (!series) {
        Fail("the chart's series is not available without a trading interface");
    }
    const int minutes = GetTimeFrameMinutes();
    const auto chartId = static_cast<std::uint32_t>(m_chartId);
    const auto readIndicator = [&](int type, int pane, int slot) {
        if (!series->SerializeIndicator(in, chartId, type, pane, slot, minutes, version)) {
            Fail("it holds an indicator of an unknown kind (" + std::to_string(type) + ")");
        }
    };

    // Records absent from this version, or not shown, are not in the stream. Each expected record
    // must start with its code, which catches a block whose preferences and records disagree.
    for (const OverlayRecord& overlay : kOverlays) {
        if (version < overlay.fromVersion || !IsShown(m_prefs, overlay)) {
            continue;
        }
        if (in.ReadInt32() != overlay.code) {
            Fail("an overlay record is out of place");
        }
        if (ReadPresent(in, version)) {
            readIndicator(overlay.type, kPricePane, kOverlaySlot);
        }
    }

    const std::int32_t storedPanes = ReadCount(in, kMaxPanes, "the pane count");
    int pane = 0;
    // Panes are compacted: a pane whose present byte is 0, or that yields no present indicator,
    // does not advance pane. With three stored panes where the middle one is empty, the third is
    // read into pane 1.
    for (std::int32_t stored = 0; stored < storedPanes; ++stored) {
        if (!ReadPresent(in, version)) {
            continue;
        }
        const std::int32_t storedEntries = ReadCount(in, IndicatorPane::kMaxEntries, "an entry count");
        int position = 0;
        for (std::int32_t entry = 0; entry < storedEntries; ++entry) {
            if (!ReadPresent(in, version)) {
                continue;
            }
            auto indicator = std::make_unique<PaneIndicator>();
            indicator->type = in.ReadInt32();
            // The type is read even when the indicator then turns out absent, which keeps the
            // reader on the next entry; an absent indicator takes no position.
            if (!ReadPresent(in, version)) {
                continue;
            }
            readIndicator(PaneIndicator::CacheType(indicator->type), pane, position);
            SetPaneIndicator(pane, position, std::move(indicator));
            ++position;
        }
        if (position > 0) {
            ++pane;
        }
    }

    const std::int32_t toolCount =
        ReadCount(in, static_cast<std::int32_t>(kMaxChartDrawingTools), "the drawing-tool count");
    for (std::int32_t i = 0; i < toolCount; ++i) {
        m_tools.push_back(ReadDrawingTool(in, version, *this));
    }

    const std::string_view notes = ReadTextField(in, kMaxNotesBytes, "the notes");
    // The notes end at the first zero byte, if there is one, before they are converted to UTF-8.
    m_notes = plat::Cp1252ToUtf8(notes.substr(0, notes.find('\0')));

    // Blocks before version 16 hold no Auto Pilot block, and nothing is read for it. With an
    // engine on the series, the engine reads its block; otherwise the fields are kept in
    // m_autoPilotFields so Serialize can write them back.
    if (version >= kAutoPilotVersion && series->GetAutoPilot()) {
        series->GetAutoPilot()->ReadBlock(in, version);
    } else if (version >= kAutoPilotVersion) {
        in.Skip(kAutoPilotTag.size());
        // A version 16 block holds kAutoPilotFieldBytes - 9 bytes, so only that leading span of
        // m_autoPilotFields is replaced.
        const std::size_t fieldBytes = version >= kAutoPilotProfitVersion
                                           ? CChart::kAutoPilotFieldBytes
                                           : CChart::kAutoPilotFieldBytes - kAutoPilotProfitBytes;
        // The profit fields of an older block keep what the series had.
        m_autoPilotFields.replace(0, fieldBytes, in.ReadBytes(fieldBytes));
        in.Skip(kAutoPilotEndTag.size());
    }
    // Reads past the closing key so the reader stands after the block; the bound is
    // kMaxClosingKeyBytes, one more than the key's to allow for the slash.
    ReadTextField(in, kMaxClosingKeyBytes, "the closing key");
}
