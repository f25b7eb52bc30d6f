#include "workspace/DocumentFrame.h"

#include "foundation/DebugTrace.h"

KOVDoc* GetSafeActiveDocument(DocumentFrame* frame) {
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
