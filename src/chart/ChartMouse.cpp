// Dispatch of the mouse events the document's router forwards to a chart:
// left press, move and release, right and middle press, the wheel.

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "chart/CChart.h"
#include "chart/ChartDocument.h"
#include "chart/ChartMouseInput.h"
#include "foundation/UpdateHints.h"
#include "platform/Services.h"

namespace {

// Pixels around a margin line that grab it.
constexpr int kMarginGrab = 2;
// Hand-zoom moves in one horizontal direction per zoom step.
constexpr int kHandZoomMoves = 5;
// Pixels the wheel scrolls per message, whatever its delta.
constexpr int kWheelStep = 4;

// Shift, Ctrl and Alt on the corner box right of the time axis.
void PlayCornerSound() {
    // SND_ASYNC returns at once, and SND_NODEFAULT keeps the system default sound from playing
    // when the file cannot be played.
    plat::Services::GetSoundPlayer().Play(std::filesystem::path(KOV_CHART_SOUND_FOLDER) / "corner.wav",
                                          SND_ASYNC | SND_NODEFAULT);
}

// The views get the address of this call's own copy of value, which lives only until
// UpdateAllViews returns.
void Notify(ChartDocument& doc, int hint, int value) {
    doc.UpdateAllViews(hint, &value);
}

}  // namespace

// A manual price scroll or zoom from the rulers takes the chart off auto scale and drops the
// overlay selection before the views hear that nothing is selected.
void CChart::SelectNothing(ChartDocument& doc) {
    m_prefs.BOOL_CHART_SCALE_AUTO = false;
    m_selectedOverlay = -1;
    Notify(doc, kHintSelection, kSelectNothing);
}

// The press point is stored first because every later drag step measures from it and then moves it
// along.
int CChart::OnLButtonDown(int flags, int x, int y) {
    m_drag.buttonHeld = true;
    m_pressPoint = {x, y};
    ChartDocument* doc = m_document;
    if (doc == nullptr) {
        return 0;
    }
    // Presses on the header, axes, rulers, panes and labels are handled apart; only the price area
    // reaches the mouse-mode cases below.
    if (!HitTestRegion(x, y, kRegionPriceArea)) {
        return PressOutsidePriceArea(*doc, flags, x, y);
    }
    doc->SetHighlightedBar(-1);
    const int mode = DocumentMouseMode();
    // Ctrl turns any mode into a hand drag, and Shift with it picks hand zoom; auto scale is
    // switched off so the drag's vertical moves set the price range by hand.
    if (mode == kModeHand || (flags & kMouseCtrl)) {
        // The views show the closed hand while a hand drag runs.
        (flags & kMouseShift ? m_drag.handZoom : m_drag.hand) = true;
        m_prefs.BOOL_CHART_SCALE_AUTO = false;
        return 1;
    }
    // Quick order modes always place on press, while place-order mode does so only when no bracket
    // attach is under way.
    if (IsQuickOrderMode(mode) || (mode == kModePlaceOrder && !m_buttons.bracketAttach)) {
        PlaceOrderAtPress(*doc, mode, x, y);
        RefreshViews();
        return 0;
    }
    // A new tool starts from a clean selection, and its last argument 0 marks the price area,
    // unlike the pane code built for panes further down.
    if (IsToolMode(mode)) {
        SelectAllDrawnOrders();
        DeselectAllTools();
        CreateToolAtPoint(x, y, 0);
        RefreshViews();
        return 1;
    }
    // Alt zooms out around the point; otherwise the magnify rectangle starts here and
    // FinishCreatingTool zooms to it on release.
    if (mode == kModeMagnify) {
        SelectAllDrawnOrders();
        DeselectAllTools();
        if (IsAltHeld()) {
            ZoomOutAt(x, y);
        } else {
            CreateToolAtPoint(x, y, 0);
        }
        RefreshViews();
        return 0;
    }
    SelectToolAtPoint(x, y);
    RefreshViews();
    return 0;
}

// The regions are tested in this order and the first hit decides what the press does.
int CChart::PressOutsidePriceArea(ChartDocument& doc, int flags, int x, int y) {
    // Header buttons are only armed here; OnLButtonUp acts only when the release lands on the same
    // button, so sliding off cancels.
    if (HitTestRegion(x, y, kRegionCloseButton)) {
        m_buttons.closeArmed = true;
        return 0;
    }
    if (HitTestRegion(x, y, kRegionMaximizeButton)) {
        m_buttons.maximizeArmed = true;
        doc.SetHighlightedBar(-1);
        return 0;
    }
    if (HitTestRegion(x, y, kRegionHideButton)) {
        m_buttons.hideArmed = true;
        doc.SetHighlightedBar(-1);
        return 0;
    }
    if (HitTestRegion(x, y, kRegionCorner)) {
        const int both = kMouseShift | kMouseCtrl;
        // The sound needs Shift and Ctrl in the flags and Alt held as well.
        if ((flags & both) == both && IsAltHeld()) {
            PlayCornerSound();
        }
        doc.SetHighlightedBar(-1);
        return 1;
    }
    if (HitTestRegion(x, y, kRegionSplitter)) {
        InvalidateGLList_VertRuling();
        InvalidateAllPaneLists();
        m_drag.splitter = true;
        doc.SetHighlightedBar(-1);
        return 1;
    }
    const RECT& price = GetRect(kRegionPriceArea);
    if (HitTestRegion(x, y, kRegionTimeAxis)) {
        const RECT& axis = GetRect(kRegionTimeAxis);
        // The right margin line sits margin percent of the price width in from the axis' right
        // end: width 800 with margin 10 puts it at axis.left + 720, and a press within 2 pixels
        // grabs it.
        const int line = axis.left + RectWidth(price) -
                         static_cast<int>(RectWidth(price) * m_prefs.FLT_CHART_MARGINS[2] / 100.0F);
        if (std::abs(x - line) <= kMarginGrab) {
            m_marginLineDragged = 2;
        } else if (HitTestRegion(x, y, kRegionTimeAxisUpper)) {
            m_drag.timeScroll = true;
        } else if (HitTestRegion(x, y, kRegionTimeAxisLower)) {
            m_drag.timeZoom = true;
        } else if (HitTestRegion(x, y, kRegionZoomIn)) {
            DragZoomIn(x, y, true);
            RefreshViews();
            m_buttons.zoomInHeld = true;
        } else if (HitTestRegion(x, y, kRegionZoomOut)) {
            DragZoomOut(x, y, true);
            RefreshViews();
            m_buttons.zoomOutHeld = true;
        }
        return 1;
    }
    // The time zone strip opens the overlay page on the time zones and also starts a time scroll.
    if (HitTestRegion(x, y, kRegionTimeZoneStrip)) {
        Notify(doc, kHintOverlayPage, kSelectTimeZones);
        m_drag.timeScroll = true;
        return 1;
    }
    if (HitTestRegion(x, y, kRegionRulerLeft)) {
        // Top line at margin 0 percent down, bottom line at margin 1 percent up: height 400 with
        // margins 5 and 10 gives price.top + 20 and price.top + 360.
        const int top =
            price.top + static_cast<int>(RectHeight(price) * m_prefs.FLT_CHART_MARGINS[0] / 100.0F);
        const int bottom = price.top + RectHeight(price) -
                           static_cast<int>(RectHeight(price) * m_prefs.FLT_CHART_MARGINS[1] / 100.0F);
        if (std::abs(y - top) <= kMarginGrab) {
            m_marginLineDragged = 0;
        } else if (std::abs(y - bottom) <= kMarginGrab) {
            m_marginLineDragged = 1;
        } else {
            m_drag.priceScroll = true;
            SelectNothing(doc);
        }
        return 1;
    }
    if (HitTestRegion(x, y, kRegionRulerRight)) {
        m_drag.priceZoom = true;
        SelectNothing(doc);
        return 1;
    }
    if (HitTestRegion(x, y, kRegionButtonStrip)) {
        SetTimeFrameFromButton(HitTestTimeFrameButtons(x, y));
        SelectAllDrawnOrders();
        doc.SetHighlightedBar(-1);
        return 0;
    }
    // A press in a pane makes it active; in a tool mode the tool is created with code ('A' + pane)
    // * 4 + entry, so pane 1 entry 2 gives 66 * 4 + 2 = 266.
    if (const int pane = PaneFromPoint(x, y); pane >= 0) {
        doc.SetHighlightedBar(-1);
        m_activePane = pane;
        if (IsToolMode(DocumentMouseMode())) {
            const IndicatorPane* indicators = GetPane(pane);
            const int entry = indicators != nullptr ? indicators->GetActiveEntry() : 0;
            CreateToolAtPoint(x, y, ('A' + pane) * 4 + entry);
            return 1;
        }
        SelectToolAtPoint(x, y);
        SelectAllDrawnOrders();
        RefreshViews();
        return 0;
    }
    int entry = -1;
    int pane = -1;
    if (HitTestIndicatorLabel(x, y, entry, pane)) {
        PressIndicatorLabel(doc, pane, entry);
    }
    return 0;
}

// Without a document or bars nothing happens; a move that no drag step takes lets the tool being
// created follow the pointer.
int CChart::OnMouseMove(int flags, int x, int y) {
    ChartDocument* doc = m_document;
    if (doc == nullptr || !HasBars()) {
        return 0;
    }
    if ((m_drag.buttonHeld || m_buttons.bracketAttach) && RunDragStep(*doc, flags, x, y)) {
        RefreshViews();
        return 0;
    }
    FollowCreatingTool(x, y);
    RefreshViews();
    return 0;
}

// Precedence: quick order drag, then order drag, both run even without a held button, then margin
// line, splitter, scroll or zoom, and last the selected tool; false means nothing took the move.
bool CChart::RunDragStep(ChartDocument& doc, int flags, int x, int y) {
    if (IsQuickOrderMode(DocumentMouseMode())) {
        DragQuickOrder(doc, x, y);
        return true;
    }
    if (m_orderDrag) {
        DragSelectedOrder(doc, flags, x, y);
        return true;
    }
    if (!m_drag.buttonHeld) {
        return false;
    }
    // -1 means no line; 0 top, 1 bottom and 2 right, as the press chose; the press point is
    // updated after the drag because DragMarginLine reads it as the previous x.
    if (m_marginLineDragged >= 0) {
        DragMarginLine(x, y);
        m_pressPoint = {x, y};
        MarkDocumentModified();
        return true;
    }
    if (m_drag.splitter) {
        // The layout is only invalidated when the split really changed.
        if (SetPaneSplitFromY(x, y)) {
            InvalidateGLList_VertRuling();
            InvalidateAllPaneLists();
            m_viewCurrent = false;
        }
        return true;
    }
    if (m_drag.timeScroll || m_drag.timeZoom || m_drag.priceScroll || m_drag.priceZoom || m_drag.hand ||
        m_drag.handZoom) {
        ScrollOrZoomStep(x, y);
        return true;
    }
    return DragSelectedTool(x, y);
}

// Steps are measured from the previous move, not the press, because m_pressPoint follows the
// pointer; moving from x 100 to 94 in a time scroll scrolls the bars left by 6.
void CChart::ScrollOrZoomStep(int x, int y) {
    const int px = m_pressPoint.x;
    const int py = m_pressPoint.y;
    if (x != px) {
        if (m_drag.timeScroll || m_drag.hand) {
            x < px ? ScrollBarsLeft(px - x) : ScrollBarsRight(x - px);
        } else if (m_drag.timeZoom) {
            x < px ? DragZoomIn(x, y, false) : DragZoomOut(x, y, false);
        } else if (m_drag.handZoom) {
            // A zoom step every sixth move in one direction.
            int& moves = m_handZoomSteps[x < px ? 0 : 1];
            // Each direction keeps its own count, so only the sixth move in one direction zooms.
            if (++moves > kHandZoomMoves) {
                moves = 0;
                x < px ? DragZoomIn(x, y, false) : DragZoomOut(x, y, false);
            }
        }
        RefreshViews();
    }
    if (y != py) {
        // Dragging up scrolls the price down, and it narrows the range in a price zoom but widens
        // it in a hand zoom.
        if (m_drag.priceScroll || m_drag.hand) {
            y < py ? ScrollPriceDown(py - y) : ScrollPriceUp(y - py);
        } else if (m_drag.priceZoom) {
            y < py ? NarrowPriceRange(py - y) : WidenPriceRange(y - py);
        } else if (m_drag.handZoom) {
            y < py ? WidenPriceRange(py - y) : NarrowPriceRange(y - py);
        }
        RefreshViews();
    }
    // The point is stored and the document marked modified even when the pointer did not move.
    m_pressPoint = {x, y};
    MarkDocumentModified();
}

// All drag state is cleared before the document check, so a release always ends every drag.
int CChart::OnLButtonUp(int flags, int x, int y) {
    m_marginLineDragged = -1;
    m_drag = DragFlags{};
    m_buttons.zoomInHeld = false;
    m_buttons.zoomOutHeld = false;
    m_buttons.bracketAttach = false;
    m_selectedHandle = -1;
    ChartDocument* doc = m_document;
    if (doc == nullptr) {
        return 0;
    }
    const int mode = DocumentMouseMode();
    // Header buttons and labels answer only outside the price area with no order drag and no quick
    // order mode; otherwise the orders under way are completed.
    if (!HitTestRegion(x, y, kRegionPriceArea) && !m_orderDrag && !IsQuickOrderMode(mode)) {
        if (m_buttons.closeArmed && HitTestRegion(x, y, kRegionCloseButton)) {
            // A closed chart is returned from at once, with nothing of it touched after.
            return CloseFromButton(*doc);
        }
        if (m_buttons.maximizeArmed && HitTestRegion(x, y, kRegionMaximizeButton)) {
            MaximizeOrRestore(*doc);
            return 0;
        }
        if (m_buttons.hideArmed && HitTestRegion(x, y, kRegionHideButton)) {
            HideFromButton(*doc, flags);
            return 0;
        }
        int entry = -1;
        int pane = -1;
        // A label release is ignored over the time axis halves and the rulers.
        if (!HitTestRegion(x, y, kRegionTimeAxisUpper) && !HitTestRegion(x, y, kRegionRulerLeft) &&
            !HitTestRegion(x, y, kRegionTimeAxisLower) && !HitTestRegion(x, y, kRegionRulerRight) &&
            HitTestIndicatorLabel(x, y, entry, pane)) {
            ReleaseIndicatorLabel(*doc, pane, entry);
            return 0;
        }
    } else {
        CompleteOrders(*doc, mode);
        RefreshViews();
    }
    // The common end clears label state, finishes any tool being created, and disarms the header
    // buttons so an earlier arm cannot fire on a later release.
    m_labelPressed = false;
    m_activeEntry = -1;
    FinishCreatingTool(x, y);
    Notify(*doc, kHintSelection, kSelectSettingsChanged);
    DisarmHeaderButtons();
    return 0;
}

void CChart::DisarmHeaderButtons() {
    m_buttons.closeArmed = false;
    m_buttons.hideArmed = false;
    m_buttons.maximizeArmed = false;
}

int CChart::OnRButtonDown(int /*flags*/, int x, int y) {
    ChartDocument* doc = m_document;
    if (doc == nullptr) {
        return 0;
    }
    // A right press while a tool is being created only ends or drops that tool.
    if (GetCreatingTool() != nullptr) {
        return EndCreatingToolByRightPress(x, y);
    }
    int entry = -1;
    int pane = -1;
    if (!HitTestIndicatorLabel(x, y, entry, pane)) {
        pane = PaneFromPoint(x, y);
    }
    // A right press on a label or pane just makes that pane active.
    if (pane >= 0) {
        m_activePane = pane;
        RefreshViews();
        return 0;
    }
    if (IsQuickOrderMode(DocumentMouseMode())) {
        ReturnToPointer();
        SelectToolAtPoint(x, y);
        RefreshViews();
    } else if (m_buttons.bracketAttach) {
        CancelBracketAttach();
    }
    return 0;
}

// In magnify mode the middle button restores the bar spacing.
int CChart::OnMButtonDown(int /*flags*/, int /*x*/, int /*y*/) {
    if (m_document != nullptr && DocumentMouseMode() == kModeMagnify) {
        ResetBarSpacing();
    }
    return 0;
}

int CChart::OnMouseWheel(int /*flags*/, int delta, int /*x*/, int /*y*/) {
    ChartDocument* doc = m_document;
    if (doc == nullptr) {
        return 0;
    }
    // The low 16 bits are read as signed, so 0xFF88 gives -120; only the sign is used.
    const int steps = static_cast<std::int16_t>(delta & 0xFFFF);
    // Magnify mode zooms around the price area's centre: a non-positive step zooms out, a positive
    // one zooms into the fixed inner rectangle of ZoomToToolRect.
    if (DocumentMouseMode() == kModeMagnify) {
        const RECT& price = GetRect(kRegionPriceArea);
        const int cx = (price.left + price.right) / 2;
        const int cy = (price.top + price.bottom) / 2;
        if (steps <= 0) {
            ZoomOutAt(cx, cy);
        } else {
            ZoomToToolRect(false, cx, cy);
        }
        RefreshViews();
        return 0;
    }
    // Otherwise each message scrolls the price a fixed 4 pixels whatever its size, up for a
    // non-positive step, and only this path returns 1.
    m_prefs.BOOL_CHART_SCALE_AUTO = false;
    if (steps <= 0) {
        ScrollPriceUp(kWheelStep);
    } else {
        ScrollPriceDown(kWheelStep);
    }
    m_selectedOverlay = -1;
    Notify(*doc, kHintSelection, kSelectNothing);
    RefreshViews();
    return 1;
}
