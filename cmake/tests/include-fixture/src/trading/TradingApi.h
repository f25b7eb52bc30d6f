#pragma once
#include "marketdata/TradingInterface.h"
