#include "marketdata/DrawnData.h"
#include <vector>
