// Drawing tools on the chart: creating them from the tool bar's command,
// selecting the tool under a press and typing into the text tool.

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "foundation/UpdateHints.h"
#include "chart/ChartMouseInput.h"
#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_PitchFork.h"
#include "chart/tools/DrawingTool_Rectangle.h"
#include "chart/tools/DrawingTool_Text.h"
#include "chart/tools/ToolCommands.h"
#include "chart/tools/ToolSelection.h"
#include "marketdata/DrawnData.h"
#include "trading/TradingApi.h"

namespace {

// Virtual-key codes that the text tool handles as caret edits rather than typed characters.
constexpr int kBackspaceKey = 0x08;
constexpr int kDeleteKey = 0x2E;
constexpr int kHomeKey = 0x24;
constexpr int kEndKey = 0x23;
constexpr int kLeftKey = 0x25;
constexpr int kRightKey = 0x27;
// A drawn pitchfork has its screen points up to the second Schiff marker.
constexpr std::size_t kSchiffFirstPoints = 8;

// Keys that type nothing into a text tool.
bool IsIgnoredTextKey(int key) {
    switch (key) {
        case 0x0C:  // clear
        case 0x10:  // Shift
        case 0x11:  // Ctrl
        case 0x12:  // Alt
        case 0x13:  // Pause
        case 0x14:  // Caps Lock
        case 0x1B:  // Escape
        case 0x21:  // Page Up
        case 0x22:  // Page Down
        case 0x26:  // Up
        case 0x28:  // Down
        case 0x29:  // select
        case 0x2B:  // execute
        case 0x2C:  // Print Screen
        case 0x2D:  // Insert
        case 0x2F:  // help
        case 0x90:  // Num Lock
        case 0xFF:
            return true;
        default:
            return key >= 0x70 && key <= 0x87;  // F1 to F24
    }
}

// UpdateAllViews takes the code by address, so the by-value parameter supplies one.
void SendSelection(ChartDocument& document, int code) {
    document.UpdateAllViews(kHintSelection, &code);
}

}  // namespace

// While a multi-click tool is being placed, a press adds its next point; otherwise a new tool is
// made for the mouse mode's command, and that needs a series with valid first and last dates.
void CChart::CreateToolAtPoint(int x, int y, int placeCode) {
    ChartDocument* document = m_document;
    if (!document) {
        return;
    }
    if (!m_creatingTool) {
        const std::shared_ptr<TRAPI::DrawnData> series = GetChartData();
        if (!series || !series->GetFirstDate().IsValid() || !series->GetLastDate().IsValid()) {
            return;
        }
    }
    const plat::OleDate time = ToolEditTime(TradingInterface().get());
    const int mode = document->GetMouseMode();
    const bool altHeld = document->GetKeyState().alt;

    if (m_creatingTool && IsMultiClickTool(m_creatingTool->GetType())) {
        // Read before this press's OnDrag, so the completion test compares the earlier point count
        // with the placed count after the press.
        const int pointCount = m_creatingTool->GetPointCount();
        m_creatingTool->OnDrag(-1, x, y, time, true);
        if (!IsCompletedByPress(m_creatingTool->GetType(), pointCount, m_creatingTool->GetPlacedCount())) {
            return;
        }
        // Holding Alt keeps the tool's mouse mode, so another tool of the same kind can follow.
        if (!altHeld) {
            document->SetMouseMode(kPointerCommand);
        }
        m_creatingTool->SetSelected(true);
        m_tools.push_back(std::move(m_creatingTool));
        // Except after a pitchfork, the press then goes through SelectToolAtPoint, which replaces
        // the selection with whatever it hits.
        if (mode != kPitchForkCommand) {
            SelectToolAtPoint(x, y);
        }
        return;
    }

    const int kind = ToolKindOfCommand(mode);
    if (kind < 0) {
        return;
    }
    const bool magnify = mode == kMagnifyCommand;
    // Magnify leaves any pending tool for a later command; a tool that is taken is rebound to this
    // chart.
    std::unique_ptr<DrawingTool> tool = magnify ? nullptr : document->TakePendingTool();
    if (tool) {
        tool->SetChart(MakeToolChart(*this));
    } else {
        tool = CreateDrawingTool(kind, *this);
    }
    if (placeCode != 0 && !magnify) {
        // The code packs the pane above its low two bits and the position in them: 13 gives pane
        // 3, position 1.
        const int paneByte = placeCode >> 2;
        tool->SetPlace(paneByte, placeCode - 4 * paneByte);
    }
    auto* flag = tool->GetType() == kToolFlag ? dynamic_cast<DrawingTool_Rectangle*>(tool.get()) : nullptr;
    if (flag) {
        flag->InitPicturePath();
        flag->LoadPicture();
        // The second corner follows at once, so a click alone makes a flag.
        flag->OnDrag(-1, x, y, time, true);
        flag->OnDrag(-1, x, y, time, false);
    } else {
        tool->OnDrag(-1, x, y, time, FirstPlacementAdds(tool->GetType()));
    }
    tool->SetSelected(true);
    // Modes above 4 mark the tool as daily, matching GrabToolAt's test.
    tool->SetDailyTool(GetTimeFrameMode() > 4);
    // A tool abandoned unfinished goes here.
    m_creatingTool = std::move(tool);
    // Magnify stays in m_creatingTool, with no selection notice and no modified mark.
    if (magnify) {
        return;
    }
    SendSelection(*document, kind);
    document->SetModified();

    // A text tool is complete at once: it joins m_tools and becomes the selected tool, so keys
    // type into it.
    if (m_creatingTool->GetType() == kToolText) {
        m_tools.push_back(std::move(m_creatingTool));
        m_selectedTool = m_tools.back().get();
        if (!altHeld) {
            document->SetMouseMode(kPointerCommand);
        }
        SendSelection(*document, kToolText);
    }
}

void CChart::SelectToolAtPoint(int x, int y) {
    if (!m_buttons.bracketAttach) {
        SelectAllDrawnOrders();
    }
    ChartDocument* document = m_document;
    if (!document) {
        return;
    }
    // A drawn order under the point wins over tools: the order is selected, tools are deselected
    // and an order drag starts.
    if (TradingInterface()) {
        const std::string order = HitTestDrawnOrder(x, y);
        if (!order.empty()) {
            SelectDrawnOrderById(order, true, false);
            m_orderDrag = true;
            DeselectAllTools();
            SendSelection(*document, kSelectOrder);
            return;
        }
        if (!m_buttons.bracketAttach) {
            SelectAllDrawnOrders();
        }
    }

    const ToolGrab grab = GrabToolAt(m_tools, x, y, GetTimeFrameMode() > 4);
    m_selectedTool = grab.tool;
    int code = -1;
    if (grab.tool) {
        m_selectedHandle = grab.handle;
        m_pressPoint = POINT{x, y};
        code = grab.tool->GetType();
        if (code == kToolZoom) {
            InvalidatePriceRange();
        }
    } else if (!HitTestRegion(x, y, kRegionPriceArea)) {
        int entry = -1;
        int pane = -1;
        // A hit indicator label's pane, or else the pane under the point, gives the code
        // kSelectPane - pane.
        if (HitTestIndicatorLabel(x, y, entry, pane) || (pane = PaneFromPoint(x, y)) >= 0) {
            code = kSelectPane - pane;
        }
    }
    // -1 means nothing was hit, which also clears the overlay.
    if (code == -1) {
        SetSelectedOverlay(-1);
    }
    SendSelection(*document, code);
}

void CChart::OnTextToolKey(int key, int repeat, int /*flags*/) {
    // Keys go to the selected tool, or else to the tool being created.
    DrawingTool* target = m_selectedTool ? m_selectedTool : m_creatingTool.get();
    if (!m_document || !target) {
        return;
    }
    if (auto* text = dynamic_cast<DrawingTool_Text*>(target)) {
        switch (key) {
            case kBackspaceKey:
                text->DeleteBeforeCaret();
                break;
            case kDeleteKey:
                text->DeleteAtCaret();
                break;
            case kHomeKey:
                text->CaretHome();
                break;
            case kEndKey:
                text->CaretEnd();
                break;
            case kLeftKey:
                text->CaretLeft();
                break;
            case kRightKey:
                text->CaretRight();
                break;
            default:
                if (!IsIgnoredTextKey(key)) {
                    const TextKeyState state = m_document->GetKeyState();
                    // A repeat of 0 or less still inserts once; each insert uses the modifier
                    // state the document last saw.
                    for (int i = 0; i < std::max(repeat, 1); ++i) {
                        InsertTextToolKey(key, state);
                    }
                }
                break;
        }
        RefreshViews();
        return;
    }
    // For tools other than text, Delete drops the unfinished tool, or else deletes the selected
    // one and clears the pointer to it.
    if (key == kDeleteKey) {
        if (m_creatingTool) {
            m_creatingTool.reset();
        } else {
            DeleteSelectedTool(m_selectedTool);
            m_selectedTool = nullptr;
        }
    } else if (key == kCtrlKey) {
        target->SetFlag(ToolFlag::kControlHeld, true);
    }
}

void CChart::SetSelectedTool(DrawingTool* tool) {
    // The old tool's mark is cleared before the new one is set, and null clears the selection.
    if (m_selectedTool != nullptr) {
        m_selectedTool->SetSelected(false);
    }
    m_selectedTool = tool;
    if (tool != nullptr) {
        tool->SetSelected(true);
    }
}

bool CChart::SendToolToBack(const DrawingTool* tool) {
    const auto found =
        std::ranges::find_if(m_tools, [tool](const auto& owned) { return owned.get() == tool; });
    if (found == m_tools.end()) {
        return false;
    }
    // The tools before it move up one place, keeping their order.
    std::rotate(m_tools.begin(), found, std::next(found));
    return true;
}

DrawingTool* CChart::AddSchiffMedian(const DrawingTool& fork, int hitPart, const plat::OleDate& editTime) {
    // The fork's pixel points as last drawn: the click that offered the
    // command hit them, and the new fork is placed on the same geometry.
    const std::vector<POINT>& drawn = fork.ScreenPoints();
    // At least eight points are needed so that index 7 exists.
    if (fork.GetType() != kToolPitchFork || drawn.size() < kSchiffFirstPoints) {
        return nullptr;
    }
    std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kToolPitchFork, *this);
    if (!tool) {
        return nullptr;
    }
    if (fork.GetPlaceCode() != 0) {
        tool->SetPlace(fork.GetPlacePane(), fork.GetPlacePosition());
    }
    // Snapping would pull the copied points off the fork's own.
    const bool snap = tool->HasFlag(ToolFlag::kSnap);
    tool->SetFlag(ToolFlag::kSnap, false);
    tool->Settings().linePen.lopnColor = static_cast<COLORREF>(fork.Settings().option2);
    // Marker one traces points 6, 1, 2, 3 and the other marker 7, 2, 1, 3, each placed as a press
    // in that order; the line colour comes from the fork's option2.
    const bool firstMarker = hitPart == DrawingTool_PitchFork::kHitMarkerOne;
    const std::array<std::size_t, 4> order =
        firstMarker ? std::array<std::size_t, 4>{6, 1, 2, 3} : std::array<std::size_t, 4>{7, 2, 1, 3};
    for (const std::size_t index : order) {
        tool->OnDrag(-1, drawn[index].x, drawn[index].y, editTime, true);
    }
    // Snap is restored once the copied points are placed.
    tool->SetFlag(ToolFlag::kSnap, snap);
    tool->SetDailyTool(GetTimeFrameMode() > 4);
    m_tools.push_back(std::move(tool));
    // The new fork becomes the selection and is returned to the caller.
    SetSelectedTool(m_tools.back().get());
    return m_tools.back().get();
}
