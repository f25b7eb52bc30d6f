/*
 * Chooses the header's title, description and change texts and their rectangles from a
 * HeaderInput, measuring through the renderer's width callback. When title and change overflow the
 * strip, the title falls back to the full title, and then the change is dropped.
 */
#include "render/ChartHeaderText.h"

#include "platform/StrFormat.h"

namespace render {

std::string TimeFrameLabel(int mode, int customMinutes) {
    if (mode >= 0 && mode <= 4) {
        return plat::StrFormat("%d MIN", customMinutes);
    }
    switch (mode) {
        case 5:
            return "DAILY";
        case 6:
            return "WEEKLY";
        case 7:
            return "MONTHLY";
        case 8:
            return "Tick text";
        default:
            return {};
    }
}

std::string OpenGlTimeFrameLabel(int mode, int customMinutes) {
    // Mode 8 gives an empty label here; every other mode gives the same label as TimeFrameLabel.
    constexpr int kNinthMode = 8;
    return mode == kNinthMode ? std::string() : TimeFrameLabel(mode, customMinutes);
}

std::string ChangeText(double netChange, double percentChange) {
    // Zero and negative changes get no added sign; a negative percentage brings its own minus from
    // %f.
    return netChange > 0.0 ? plat::StrFormat("+%0.2f%%", percentChange)
                           : plat::StrFormat("%0.2f%% ", percentChange);
}

HeaderLayout LayoutHeader(const HeaderInput& input, const HeaderTextWidth& width) {
    HeaderLayout out;
    const RECT& strip = input.strip;
    const std::string fullTitle = plat::StrFormat("%s : %s", input.symbol.c_str(), input.timeFrame.c_str());
    out.title =
        input.hasBars ? fullTitle : plat::StrFormat("Retrieving Data for %s.....", input.symbol.c_str());
    out.change = ChangeText(input.netChange, input.percentChange);
    const int stripWidth = strip.right - strip.left;
    int titleWidth = width(out.title);
    int changeWidth = width(out.change);
    // The retrieving text may be wider than the full title, so the full title is measured again;
    // once bars exist this repeats the same width and only drops the change.
    if (titleWidth + changeWidth > stripWidth) {
        out.title = fullTitle;
        titleWidth = width(out.title);
        if (titleWidth + changeWidth > stripWidth) {
            changeWidth = 0;
        }
    }
    out.titleRect = RECT{strip.left, strip.top, strip.left + titleWidth, strip.bottom};
    out.changeRect = RECT{strip.right - changeWidth, strip.top, strip.right, strip.bottom};
    // Four-pixel gaps on each side; the rectangle can come out zero or negative in width, which
    // drawDescription then rejects.
    out.descriptionRect = RECT{out.titleRect.right + 4, strip.top, out.changeRect.left - 4, strip.bottom};
    out.description = input.description;
    out.drawDescription =
        input.hasBars && out.descriptionRect.right - out.descriptionRect.left > kMinDescriptionWidth;
    out.drawChange = input.hasBars && changeWidth > 0;
    return out;
}

}  // namespace render
