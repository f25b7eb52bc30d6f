#pragma once

#include <cstdint>

#include "app/FramePlacement.h"
#include "foundation/Setting.h"

// The main window's layout settings. Readers that need another default for
// a missing value read over their own (ReadOver).
inline const foundation::Setting<bool> kControlPanelLeftSetting{"CTL_PANEL_LEFT_SIDE", false};
// Width of the column splitter's column 0 and height of the row splitter's row 0, in pixels.
inline const foundation::Setting<std::int32_t> kSplitterPosSetting{"VAL_SPLITTER_POS", 350};
inline const foundation::Setting<std::int32_t> kSplitterHorzPosSetting{"VAL_SPLITTER_HORZ_POS", 200};
// True once the client area was built: the first size event lays out the stored positions.
inline const foundation::Setting<bool> kAutoSizeStaticSetting{"AUTO_SIZE_STATIC", false};
// The main window's place, as the platform's window-placement record.
inline const foundation::Setting<app::PlacementRecord, SettingType::ByteArrays> kPlacementSetting{
    "CS_METRICS", {}};
