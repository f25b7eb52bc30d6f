#include "foundation/Setting.h"
