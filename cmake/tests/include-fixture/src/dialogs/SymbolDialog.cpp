#include "dialogs/SymbolDialog.h"
