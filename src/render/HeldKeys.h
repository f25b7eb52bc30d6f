#pragma once

#include "workspace/DocumentFrame.h"
#include "chart/TextToolKeys.h"

namespace render {

// The modifier keys as the views last saw them while the chart is drawn
// (Ctrl shows the cursor readout, Shift swaps the bar highlighting); none
// without a main frame.
inline TextKeyState HeldKeys() {
    DocumentFrame* frame = CurrentDocumentFrame();
    return frame ? frame->GetKeyState() : TextKeyState{};
}

}  // namespace render
