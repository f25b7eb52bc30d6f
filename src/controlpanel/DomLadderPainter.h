#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controlpanel/DomLadder.h"
#include "platform/GdiCanvas.h"

// What the ladder's host writes into it for drawing: the marked prices as
// texts and the volume a full-width bar stands for.
struct LadderMarks {
    std::string lastText;
    std::string askText;
    std::string bidText;
    std::string highMarkText;
    std::string lowMarkText;
    std::int64_t volumeScale = 0;  // 0 or less: no bars
};

using LadderColumnWidths = std::array<int, kLadderColumns>;

// The cell colours and alignment of the ladder's columns.
COLORREF LadderBackColor(int column);
COLORREF LadderTextColor(int column, const std::string& price, const LadderMarks& marks);

// Draws every cell of the rows, row after row from the top: background,
// volume bar, high and low marks, text, and the separator of column 0.
void DrawLadder(plat::GdiCanvas& canvas, const std::vector<LadderRow>& rows, const LadderColumnWidths& widths,
                int rowHeight, const LadderMarks& marks);
