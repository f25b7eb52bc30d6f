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
    if (!gFrame) {
        DebugTrace("GetSafeActiveDocument - Fatal: GetMainWnd() failed.\n");
    }
    return ActiveDocumentOf(gFrame);
}

KOVDoc* ActiveDocumentOf(DocumentFrame* frame) {
    if (!frame) {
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
