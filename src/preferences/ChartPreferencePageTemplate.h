#pragma once

#include "platform/gui/DialogTemplate.h"

// The chart preference page's dialog (1133): a child page taller than the
// Preferences tab, so it scrolls.
const plat::DialogTemplate& ChartPreferencePageTemplate();
