#pragma once
#include "chart/CChart.h"
#include "dialogs/SymbolDialog.h"
