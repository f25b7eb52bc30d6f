#pragma once
#include "indicators/Indicator.h"
#include <trading/TradingApi.h>
