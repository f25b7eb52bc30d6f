#include "controlpanel/ControlFrm.h"
