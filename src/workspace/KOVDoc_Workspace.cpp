// The workspace file: written whole by temporary file and rename, read whole
// into a scratch workspace that replaces the open one only when every byte
// of it was read.
#include <set>
#include <system_error>

#include "foundation/UpdateHints.h"
#include "workspace/KOVDoc.h"
#include "workspace/WorkspaceFile.h"
#include "chart/CChart.h"
#include "foundation/DebugTrace.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/Prompter.h"
#include "platform/Services.h"
#include "trading/TradingApi.h"

namespace {

namespace wf = workspace_file;

constexpr char kInvalidFileText[] = "The file you are attempting to load\ndoes not appear to be valid.";
constexpr char kInvalidFileCaption[] = "Invalid File Type!";
constexpr char kIncompleteCaption[] = "Incomplete file load";
// Futures files are held to the same distinct-symbol limit as streaming.
constexpr std::size_t kFuturesSymbolLimit = KOVDoc::kStreamedSymbolLimit;

void ReportInvalidFile(const std::string& reason) {
    std::string text = kInvalidFileText;
    // The reason, when there is one, follows after a blank line.
    if (!reason.empty()) {
        text += "\n\n" + reason;
    }
    plat::Services::GetPrompter().MessageBox(text, kInvalidFileCaption, MB_OK | MB_ICONWARNING);
}

}  // namespace

// A workspace read whole from a file, not yet shown.
struct LoadedWorkspace {
    struct Record {
        // The loaded record's chart; for a dropped record the scratch chart
        // its content was read into.
        std::shared_ptr<CChart> chart;
        std::string symbol;
        // Stays -1 until the record's head has been read.
        int mode = -1;
        std::string_view content;  // the record's bytes after its head
        bool inGrid = false;
        // Whether the symbol was accepted; refused records still hold their scratch chart.
        bool loaded = false;
    };
    std::vector<Record> records;
    int chartCount = 0;
    // Counts records whose symbol was empty, unusable, or had no interface to check it. Records
    // dropped over the futures limit are not counted here.
    int notLoaded = 0;
    // The refused symbols in file order, with duplicates kept.
    std::vector<std::string> unavailable;
    // The distinct normalized symbols of every record, including refused and dropped ones.
    std::set<std::string> symbols;
    // Set when a futures file names more distinct symbols than the limit allows.
    bool overLimit = false;
    int singleChartId = -1;
    int activeChartId = -1;
};

std::string KOVDoc::SaveWorkspace() const {
    DebugTrace("KOVDoc::Serialize\n");
    const auto api = m_session.TradingInterface();
    // Without an interface or a connection the type is 0, which writes the magic with no edition
    // suffix.
    const std::int32_t connectionType = api && api->GetConn() ? api->GetConn()->GetTypeCode() : 0;
    const std::vector<std::shared_ptr<CChart>> charts = GetCharts();

    plat::ArchiveWriter out;
    out.WriteBytes(wf::MakeMagic(connectionType));
    out.WriteUInt8(wf::kVersion);
    out.WriteInt32(static_cast<std::int32_t>(charts.size()));
    for (const auto& chart : charts) {
        out.WriteUInt8(IsChartInGrid(chart->GetChartId()) ? 1 : 0);
        wf::WriteTag(out, wf::kChartOpenTag);
        chart->Serialize(out);
        wf::WriteTag(out, wf::kChartCloseTag);
    }
    out.WriteInt32(m_singleChartId);
    out.WriteInt32(m_activeChartId);
    // 1 only in Autofollow.
    out.WriteUInt8(m_playCommand == kPlayAutofollow ? 1 : 0);
    wf::WriteTag(out, wf::kAccountOpenTag);
    // Without an interface the account block is empty between its two tags.
    if (api) {
        api->SerializeAccount(out, wf::kVersion);
    }
    wf::WriteTag(out, wf::kAccountCloseTag);
    DebugTrace("KOVDoc::Serialize finished\n");
    return out.Take();
}

bool KOVDoc::OnOpenDocument(const std::filesystem::path& path) {
    std::string bytes;
    try {
        // On a read failure the open workspace is left untouched.
        bytes = plat::ReadFileBytes(path);
    } catch (const std::system_error& error) {
        ReportInvalidFile(error.what());
        return false;
    }
    return LoadWorkspace(bytes, path);
}

bool KOVDoc::LoadWorkspace(std::string_view bytes, const std::filesystem::path& path) {
    DebugTrace("KOVDoc::Serialize\n");
    LoadedWorkspace loaded;
    // The charts read draw nothing until the workspace is whole.
    const bool wasSuspended = m_redrawSuspended;
    m_redrawSuspended = true;
    try {
        plat::ArchiveReader in(bytes);
        const wf::Header header = wf::ReadHeader(in);
        if (!header.IsValid()) {
            DebugTrace("KOVDoc::Serialize invalid file\n");
            // m_redrawSuspended is restored on each failure path; on success ApplyWorkspace clears
            // it.
            m_redrawSuspended = wasSuspended;
            ReportInvalidFile({});
            return false;
        }
        const auto api = m_session.TradingInterface();
        loaded.chartCount = wf::ReadChartCount(in);
        // Every record is read first into a scratch chart on a detached
        // series: until the whole file has been read no data set is made
        // and no history asked for, so a dropped record or a refused file
        // leaves no trace in the trading interface.
        for (int i = 0; i < loaded.chartCount; ++i) {
            LoadedWorkspace::Record record;
            record.inGrid = in.ReadUInt8() != 0;
            wf::SkipTag(in, wf::kChartOpenTag);
            auto [fileSymbol, mode] = CChart::ReadBlockHead(in);
            record.symbol = NormalizeSymbol(fileSymbol);
            record.mode = mode;
            // In a futures file, a new symbol is dropped once the limit of distinct symbols has
            // been reached, but a repeated symbol is still checked. For example, with a limit of
            // 3, the sequence A, B, C, D, A drops D and checks the second A as usual.
            const bool overLimit = header.IsFutures() && loaded.symbols.size() >= kFuturesSymbolLimit &&
                                   !loaded.symbols.contains(record.symbol);
            if (overLimit) {
                loaded.overLimit = true;
            } else if (api && !record.symbol.empty() &&
                       ClassifySymbol(*api, record.symbol) == SymbolAnswer::Usable) {
                record.loaded = true;
            } else {
                ++loaded.notLoaded;
                loaded.unavailable.push_back(record.symbol);
            }
            const std::size_t start = in.Position();
            // In the record's mode, which the indicators' blocks are read in.
            record.chart = std::make_shared<CChart>(m_session.api, "bad", true, mode);
            record.chart->SerializeDetached(in, header.version);
            // The content is the span the detached read consumed, kept as a view into bytes. It is
            // replayed in the second pass below, while bytes is still alive.
            record.content = bytes.substr(start, in.Position() - start);
            loaded.symbols.insert(record.symbol);
            wf::SkipTag(in, wf::kChartCloseTag);
            loaded.records.push_back(std::move(record));
        }
        loaded.singleChartId = in.ReadInt32();
        loaded.activeChartId = in.ReadInt32();
        // When every record was refused, the Autofollow byte and the account tags are not read.
        // Dropped records keep notLoaded below chartCount.
        const bool noneLoaded = loaded.notLoaded > 0 && loaded.notLoaded == loaded.chartCount;
        if (!noneLoaded) {
            in.ReadUInt8();  // the Autofollow byte: a loaded workspace always follows
            wf::SkipTag(in, wf::kAccountOpenTag);
            wf::SkipTag(in, wf::kAccountCloseTag);
        }
        // The whole file was read: the charts it keeps are made and read
        // again, now into their own series.
        for (LoadedWorkspace::Record& record : loaded.records) {
            // Only accepted records are read again, into a chart for their own symbol; refused
            // records keep their scratch chart.
            if (record.loaded) {
                record.chart = std::make_shared<CChart>(m_session.api, record.symbol, true, record.mode);
                plat::ArchiveReader content(record.content);
                record.chart->Serialize(content, header.version);
            }
        }
    } catch (const std::exception& error) {
        // Damaged content, however a reader noticed it.
        m_redrawSuspended = wasSuspended;
        ReportInvalidFile(error.what());
        return false;
    }
    ApplyWorkspace(path, loaded);
    DebugTrace("KOVDoc::Serialize finished\n");
    return true;
}

void KOVDoc::ApplyWorkspace(const std::filesystem::path& path, LoadedWorkspace& loaded) {
    // The open workspace is cleared before the loaded one is put in.
    OnNewDocument();
    m_chartsNotLoaded = loaded.notLoaded;

    // One redraw after the load, not one per chart for every chart.
    m_redrawSuspended = true;
    for (const LoadedWorkspace::Record& record : loaded.records) {
        if (record.loaded) {
            EnterChart(record.chart, true, record.inGrid);
        }
        // Every record sends a chart-opened hint with its chart's id, but only accepted records
        // are entered.
        UpdateAllViews(kHintChartOpened, record.chart->GetChartId());
    }
    m_redrawSuspended = false;

    const int missing = loaded.notLoaded;
    const int total = loaded.chartCount;
    m_singleChartId = loaded.singleChartId;
    m_activeChartId = loaded.activeChartId;
    plat::Prompter& prompter = plat::Services::GetPrompter();
    // The unavailable-symbols message appears when records were refused and either none were
    // dropped over the limit or all were refused. Otherwise a drop gets the limit message. For
    // example, 2 refused out of 5 gives "2 of the 5 charts".
    if (missing > 0 && (!loaded.overLimit || missing == total)) {
        std::string names;
        for (const std::string& symbol : loaded.unavailable) {
            names += (names.empty() ? "" : ", ") + symbol;
        }
        prompter.MessageBox(
            std::to_string(missing) + " of the " + std::to_string(total) +
                " charts contained in the file reference symbols which are\nunavailable.\nsymbols: " + names +
                "\n\nIf you save the file, the unloaded charts will be lost. Please check\nthat you "
                "have all the symbols this book requires selected in the\nSymbol Chooser, and try "
                "loading the book again.",
            kIncompleteCaption, MB_OK | MB_ICONERROR);
        // The stored active chart is replaced by 0. The single chart also becomes 0 when exactly
        // one chart remains.
        if (total - missing == 1) {
            m_singleChartId = 0;
        }
        m_activeChartId = 0;
    } else if (loaded.overLimit) {
        // The count includes refused records' symbols. For example, 6 distinct symbols against a
        // limit of 4 reports an excess of 2.
        const std::size_t distinct = loaded.symbols.size();
        prompter.MessageBox(
            "\nYou are allowed to stream data for a maximum of " + std::to_string(kFuturesSymbolLimit) +
                " symbols at any one time. The file you have just opened has " + std::to_string(distinct) +
                " symbols in it which exceeds the maximum number allowed by " +
                std::to_string(distinct - kFuturesSymbolLimit) +
                ".\nWhen you save the file, the unloaded charts will be lost.",
            kIncompleteCaption, MB_OK | MB_ICONERROR);
    }
    // When every record was refused, no chart is shown.
    if (!(missing > 0 && missing == total)) {
        ShowNextChart();
        UpdateAllViews(kHintChartSetChanged);
    }
    RefreshShownCharts();
    TakePathName(path);
    // A freshly loaded workspace starts unmodified.
    m_modified = false;
}

bool KOVDoc::OnSaveDocument(const std::filesystem::path& path) {
    try {
        // The bytes are built whole before any write. On failure m_modified keeps its value.
        plat::WriteFileAtomically(path, SaveWorkspace());
    } catch (const std::exception& error) {
        plat::Services::GetPrompter().MessageBox("The book could not be saved.\nThe file " + path.string() +
                                                     " is as it was before.\n\n" + error.what(),
                                                 "Save Failed", MB_OK | MB_ICONERROR);
        return false;
    }
    m_modified = false;
    return true;
}

bool KOVDoc::SaveModified() {
    // A "No" answer also returns true, without saving.
    if (!m_modified) {
        return true;
    }
    const int answer = plat::Services::GetPrompter().MessageBox(
        "Save changes to " + GetTitle() + "?", "Kovalis Live", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    // Cancel or a failed save also clears m_logoutOnClose, so a close in progress stops.
    if (answer == IDCANCEL) {
        m_logoutOnClose = false;
        return false;
    }
    if (answer == IDYES && !DoSave(m_pathName, true)) {
        m_logoutOnClose = false;
        return false;
    }
    return true;
}

bool KOVDoc::DoSave(const std::filesystem::path& path, bool replace) {
    std::filesystem::path name = path;
    // An empty path opens the save dialog.
    if (name.empty()) {
        std::string proposed;
        if (!m_pathName.empty()) {
            proposed = m_pathName.string();
        } else {
            proposed = GetTitle() == kUntitledTitle ? std::string() : GetTitle();
            if (replace) {
                // When replacing, the title is cut at its first ':', '/' or '\'; for example,
                // "ES:1min" becomes "ES".
                proposed = proposed.substr(0, proposed.find_first_of(":/\\"));
            }
        }
        plat::FileDialogOptions options;
        options.title = replace ? "Save As" : "Save Copy As";
        options.defaultName = proposed;
        // A saved workspace is saved again beside itself.
        options.initialFolder = m_pathName.parent_path();
        options.filters = {plat::FileFilter{"KOV Live Files (*.kovlv)", {"*.kovlv"}}};
        options.defaultExtension = "kovlv";
        const auto chosen = plat::Services::GetFileChooser().Save(options);
        if (!chosen) {
            return false;
        }
        name = *chosen;
    }
    if (!OnSaveDocument(name)) {
        return false;
    }
    // Save Copy As (replace false) writes the file but keeps the current path.
    if (replace) {
        TakePathName(name);
    }
    return true;
}

void KOVDoc::TakePathName(const std::filesystem::path& path) {
    m_pathName = path;
    // An empty path is stored but not added to the recent-file list.
    if (DocumentFrame* frame = m_session.frame; frame && !path.empty()) {
        frame->AddToRecentFileList(path);
    }
}
