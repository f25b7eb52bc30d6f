#include "dialogs/LookupReply.h"
