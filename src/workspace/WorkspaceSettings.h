#pragma once

// The workspace document's keys.

#include "foundation/Setting.h"

// Whether a new workspace opens the getting-started videos; the videos'
// window turns it off on "Don't Show Again".
inline const foundation::Setting<bool> kShowHowTosSetting{"SHOW_AGAIN_HOWTOS", true};
// Whether the charts draw the futures contracts' expiration lines.
inline const foundation::Setting<bool> kShowExpirationDatesSetting{"SHOW_EXPERATION_DATES", true};
