#pragma once

#include <string>
#include <string_view>

#include "platform/OleDate.h"

namespace TRAPI::DRV {

// The broker's compact date-times: fourteen digits, year, month, day, hour,
// minute and second ("20090922093015").

// Fields are read in turn; a field the text does not reach in full, or
// that is no number, keeps its default (1970-01-01 00:00:00). Characters
// after the fourteenth are not read. The date is invalid when the fields
// form no calendar date and time.
plat::OleDate ParseCompactDateTime(std::string_view text);

// "2009-Sep-22 09:30:15"; empty when the text does not start with fourteen
// digits forming a valid date and time.
std::string FormatCompactDateTime(std::string_view text);

}  // namespace TRAPI::DRV
