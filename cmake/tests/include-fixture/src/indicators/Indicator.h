#pragma once
#include "marketdata/DrawnData.h"
