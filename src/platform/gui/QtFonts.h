#pragma once

#include <QFont>

#include "platform/WinTypes.h"

namespace plat {

// The Qt font of a point font as the system keeps it (lfHeight in tenths of
// a point, CreatePointFontIndirect's rule) at the given dots per inch. Windows
// face names map to installed metric-compatible faces; escapement is not part
// of a QFont and is applied by whoever draws the text.
QFont MakeQFont(const LOGFONT& pointFont, int dpi);

// The installed family that stands for a Windows face name.
QString MappedFaceName(const char* windowsFace);

}  // namespace plat
