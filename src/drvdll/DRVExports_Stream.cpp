#include "DRVExportFrame.h"
