#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

namespace TRAPI {

// Bits of the two text-item words: which items a drawn order's labels show.
// The profit is written in pips when 0x800 is set, else in percent when 0x400
// is, else in dollars.
enum DrawnOrderTextItem : std::uint32_t {
    kShowText = 0x1,  // no text at all when clear
    kShowSide = 0x2,
    kShowQuantity = 0x4,
    kShowType = 0x8,
    kShowPrice = 0x10,
    kShowStatus = 0x20,    // "Local", "oco"
    kShowDuration = 0x40,  // GTC or Day
    kShowAutoTrailing = 0x80,
    kShowProfit = 0x100,
    kProfitInDollars = 0x200,
    kProfitInPercent = 0x400,
    kProfitInPips = 0x800,
};

// How a drawn order shows itself: which texts on its box and its line, fonts,
// pens and colours. Each field is stored under its own key of the settings
// store, in the order of the fields here.
struct DrawnOrderDisplay {
    // The values of a fresh installation.
    static DrawnOrderDisplay Factory();

    // Overwrites every field that has a stored value; a missing key keeps the
    // field. The stored values are read once per change of the settings file,
    // not once per drawn order.
    void LoadStored();
    // Stores every field; answers whether the settings file took them all.
    bool Save() const;

    bool operator==(const DrawnOrderDisplay& other) const;

    std::uint32_t showText = 0;   // items of the order box
    std::uint32_t showText2 = 0;  // items of the text on the order line
    LOGFONT font{};
    LOGFONT font2{};
    LOGPEN workLongOutline{};
    LOGPEN workShortOutline{};
    LOGPEN fillLongOutline{};
    LOGPEN fillShortOutline{};
    COLORREF fontColor = 0;
    COLORREF font2Color = 0;
    COLORREF filledLongColor = 0;
    COLORREF filledShortColor = 0;
    COLORREF phantomColor = 0;
    bool showPosition = false;
    bool showPlacement = false;
    bool showTextLeft = false;
    bool showLineTextLeft = false;
    bool showOrderArrow = false;
    LOGPEN longPositionPen{};
    LOGPEN shortPositionPen{};
    bool showOcoConnections = false;
    bool showOcoPositionLines = false;
    bool showOcoOrderArrows = false;
    LOGPEN ocoConnectionsPen{};
    LOGPEN ocoStopLine{};
    LOGPEN ocoLimitLine{};
    LOGPEN ocoStopOutline{};
    LOGPEN ocoLimitOutline{};
};

}  // namespace TRAPI
