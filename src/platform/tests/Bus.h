#pragma once

#include "platform/MessageBus.h"

namespace platform_tests {

// The program's one message bus, which the tests post through.
inline plat::MessageBus& Bus() {
    return plat::MessageBus::Instance();
}

}  // namespace platform_tests
