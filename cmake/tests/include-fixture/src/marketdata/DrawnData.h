#pragma once
#include "foundation/Setting.h"
