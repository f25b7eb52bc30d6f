#pragma once
#include "trading/TradingApi.h"
