#include "trading/TradingApi.h"
