#pragma once
// Most-active lists: the body of one message (the list name, then the list data with its header
// and groups) into the TAPIActives record.

#include <string>
#include <string_view>
#include <vector>

#include "DRVQuoteRecords.h"

namespace drv {

struct ActivesMessage {
    bool deliver = false;
    std::string listName;  // the text subscriptions are matched against
    TAPIActives record{};
    std::vector<std::string> log;  // lines for the session log (level 1)
};

ActivesMessage DecodeActives(std::string_view body);

}  // namespace drv
