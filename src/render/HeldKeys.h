#pragma once

#include "chart/TextToolKeys.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace render {

// The modifier keys as the document's frame last saw them while the chart
// is drawn (Ctrl shows the cursor readout, Shift swaps the bar
// highlighting); none without a main frame.
inline TextKeyState HeldKeys(const KOVDoc& document) {
    DocumentFrame* frame = document.GetSession().frame;
    return frame ? frame->GetKeyState() : TextKeyState{};
}

}  // namespace render
