/*
 * Builds the hook objects for the overlay pages from an overlay code, and carries the shared
 * trackbar rule. The pivot points (33) and historical averages (40) need the document services, so
 * they are built here. Every other code is passed on to the builder that needs only PageServices,
 * and codes with no rules of their own give null. TrackbarHooks leaves the value mapping to its
 * subclasses and decides only when a scroll writes.
 */
#include "preferences/OverlayPageHooks.h"

#include "preferences/DocumentPageServices.h"

namespace prefs {

std::unique_ptr<PageHooks> MakeOverlayPageHooks(int code, DocumentPageServices& services) {
    switch (code) {
        case 33:
            return std::make_unique<PivotPointsHooks>(MakeDocumentPivotFrames(services));
        case 40:
            // The lambda holds services by reference, so the services must outlive the hooks.
            return std::make_unique<HistoricalAveragesHooks>([&services](const PageTarget& target) {
                return SaveDocumentHistoricalAverages(services, target);
            });
        default:
            return MakeOverlayHooksOnServices(code, services);
    }
}

std::unique_ptr<PageHooks> MakeOverlayHooksOnServices(int code, PageServices& services) {
    switch (code) {
        case 31:
            return std::make_unique<MovingAverageHooks>(services);
        case 35:
            return std::make_unique<ZigZagHooks>();
        case 38:
            return std::make_unique<LightsHooks>();
        case 39:
            return std::make_unique<AdvantageLinesHooks>();
        default:
            return nullptr;
    }
}

void TrackbarHooks::OnScroll(PageSequence& sequence, int id, int scrollCode) {
    // Every move ends with TB_ENDTRACK after the move's own code: one write a move.
    if (id != m_trackbar || scrollCode == TB_ENDTRACK) {
        return;
    }
    std::unique_ptr<PageStore> store = sequence.OpenTarget();
    if (!store) {
        return;
    }
    // The question is needed only when the target is auto-traded and the sequence uses its system.
    // While dragging, the write is then put off until the thumb is let go.
    const bool asks = store->IsAutoTraded() && sequence.UsesSystem(*store);
    if (asks && scrollCode == TB_THUMBTRACK) {
        // Asked once, when the thumb is let go.
        return;
    }
    if (!sequence.AskAutoPilot(*store, m_question)) {
        // On a No, the thumb goes back to the position of the stored value.
        sequence.Surface().SetTrackPos(m_trackbar, PositionOf(*store));
        sequence.Surface().Repaint();
        return;
    }
    // The position written is the one the thumb shows now.
    WritePosition(sequence, *store, sequence.Surface().GetTrackPos(m_trackbar));
}

}  // namespace prefs
