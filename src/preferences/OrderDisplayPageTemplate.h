#pragma once

#include "platform/gui/DialogTemplate.h"

// The order display page's dialog (1237): a child page taller than the
// Preferences tab, so it scrolls.
const plat::DialogTemplate& OrderDisplayPageTemplate();
