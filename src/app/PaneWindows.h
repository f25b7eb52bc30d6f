#pragma once

// The windows of the main frame's lower pane: the account window and the
// Auto Pilot window, which take each other's place.
#include "apwindows/AccountFrame.h"
#include "apwindows/Auto_Pilot_Frame.h"
