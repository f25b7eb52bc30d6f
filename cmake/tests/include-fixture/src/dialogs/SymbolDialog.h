#pragma once
#include "dialogs/DialogText.h"
#include "dialogs/LookupReply.h"
