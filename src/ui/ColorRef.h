#pragma once

#include <QColor>

#include "platform/WinTypes.h"

// A Qt colour as the GDI-style drawing takes it; alpha is dropped.
inline COLORREF ToColorRef(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}
