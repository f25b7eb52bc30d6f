#pragma once

#include <Qt>

#include "platform/GdiObjects.h"

// A list column's alignment as the old list controls give it (DT_LEFT,
// DT_CENTER or DT_RIGHT) for Qt's views and headers, vertically centred.
inline Qt::Alignment ColumnAlignment(UINT alignment) {
    const Qt::Alignment horizontal = (alignment & DT_CENTER) != 0  ? Qt::AlignHCenter
                                     : (alignment & DT_RIGHT) != 0 ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter;
}
