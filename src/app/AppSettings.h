#pragma once

// The program's own keys: the main window's layout, the licence, and the
// remembered answers that only the main frame's "reset questions" knows.

#include <cstdint>
#include <string>

#include "app/FramePlacement.h"
#include "foundation/Setting.h"

// The main window's layout. Readers that need another default for a missing
// value read over their own (ReadOver).
inline const foundation::Setting<bool> kControlPanelLeftSetting{"CTL_PANEL_LEFT_SIDE", false};
// Width of the column splitter's column 0 and height of the row splitter's row 0, in pixels.
inline const foundation::Setting<std::int32_t> kSplitterPosSetting{"VAL_SPLITTER_POS", 350};
inline const foundation::Setting<std::int32_t> kSplitterHorzPosSetting{"VAL_SPLITTER_HORZ_POS", 200};
// True once the client area was built: the first size event lays out the stored positions.
inline const foundation::Setting<bool> kAutoSizeStaticSetting{"AUTO_SIZE_STATIC", false};
// The main window's place, as the platform's window-placement record.
inline const foundation::Setting<app::PlacementRecord, SettingType::ByteArrays> kPlacementSetting{
    "CS_METRICS", {}};

// The licence's acceptance ("%08X", accepted with bit 0x1000000), which
// resetting the user preferences keeps.
inline const foundation::Setting<std::string> kShowEulaSetting{"SHOW_EULA", std::string()};

// Remembered answers ("%08X" with the box's "don't ask again" bit) that the
// reset clears beside those the chart, the dialogs and the control panel keep.
inline const foundation::Setting<std::string> kDeleteToolAnswerSetting{"DELETE_TOOL", std::string()};
inline const foundation::Setting<std::string> kCloseAutosaveAnswerSetting{"CLOSE_AUTOSAVE", std::string()};
inline const foundation::Setting<std::string> kWorkOfflineAnswerSetting{"WORK_OFFLINE", std::string()};
inline const foundation::Setting<std::string> kRememberPasswordAnswerSetting{"REMEMBER_PASS", std::string()};
inline const foundation::Setting<std::string> kChangeFeesAnswerSetting{"ASK_CHANGE_FEES", std::string()};
inline const foundation::Setting<std::string> kChangeFilledPriceAnswerSetting{"ASK_CHANGE_FILLED_PRICE",
                                                                              std::string()};
inline const foundation::Setting<std::string> kChangeFilledQuantityAnswerSetting{"ASK_CHANGE_FILLED_QTY",
                                                                                 std::string()};
