#include "indicators/Indicator.h"
