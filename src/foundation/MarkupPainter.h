#pragma once

#include <string_view>

#include "platform/GdiCanvas.h"

// Draws one list or tree cell: a text that may begin with the cell mark-up
// codes of foundation/MarkupText.h, in the cell's rectangle with the cell's
// default alignment (DT_LEFT, DT_CENTER or DT_RIGHT). Every piece is drawn
// with DT_NOPREFIX: an "&" in the text is shown, never taken as a mnemonic. The font and text colour selected
// in the canvas are the cell's; the caller has painted the cell's background. The canvas's state is put back
// on return, so only the pixels drawn remain.
void DrawMarkupText(plat::GdiCanvas& dc, RECT rect, std::string_view text, UINT alignment);
