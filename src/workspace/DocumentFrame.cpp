#include "workspace/DocumentFrame.h"

#include "foundation/DebugTrace.h"

namespace {

// Bound and read on the GUI thread only.
DocumentFrame* gFrame = nullptr;

}  // namespace

DocumentFrame* BindDocumentFrame(DocumentFrame* frame) {
    DocumentFrame* previous = gFrame;
    gFrame = frame;
    return previous;
}

DocumentFrame* CurrentDocumentFrame() {
    return gFrame;
}

KOVDoc* GetSafeActiveDocument() {
    DocumentFrame* frame = gFrame;
    if (!frame) {
        DebugTrace("GetSafeActiveDocument - Fatal: GetMainWnd() failed.\n");
        return nullptr;
    }
    try {
        return frame->GetActiveDocument();
    } catch (...) {
        // Asked once more: the first failure may have been a frame in transition.
        try {
            return frame->GetActiveDocument();
        } catch (...) {
            return nullptr;
        }
    }
}
