#include "chart/CChart.h"
#include "tools/DrawingTool.h"
