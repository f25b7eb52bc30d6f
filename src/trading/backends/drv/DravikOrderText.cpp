#include "trading/backends/drv/DravikOrderText.h"
