#include "chart/tools/DrawingTool.h"
