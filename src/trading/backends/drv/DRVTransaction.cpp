#include "trading/backends/drv/DRVTransaction.h"
