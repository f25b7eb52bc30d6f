#pragma once

#include <string>

#include "platform/StrFormat.h"
#include "platform/WinTypes.h"

namespace foundation_test {

// A colour as "RRGGBB", the way the tests' one-line descriptions write it.
inline std::string Hex(COLORREF color) {
    return plat::StrFormat("%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
}

}  // namespace foundation_test
