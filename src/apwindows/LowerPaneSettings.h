#pragma once

// The lower pane's keys (the account and Auto Pilot windows).

#include "foundation/Setting.h"

// Whether starting the Auto Pilot shows its disclaimer first; the disclaimer
// turns it off on "Don't Show Again".
inline const foundation::Setting<bool> kShowAutoPilotDisclaimerSetting{"BOOL_SHOW_AP_DISCLAIMER", true};
