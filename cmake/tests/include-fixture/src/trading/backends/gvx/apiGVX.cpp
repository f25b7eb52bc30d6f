#include "apiGVX.h"
