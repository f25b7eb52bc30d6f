#pragma once

// The Preferences tab's own keys; the pages edit the charts', the indicators'
// and the tools' keys through their stores.

#include "foundation/Setting.h"

// Whether the ADV page offers its formula choice: a setting of the
// installation, off unless the maker's own desks switch it on.
inline const foundation::Setting<bool> kAdvantageFormulaOfferedSetting{"BOOL_OVERLAY_ADV_FORMULA_OFFERED",
                                                                       false};
