#pragma once

#include "platform/UrlOpener.h"

namespace plat {

// Hands web addresses to the desktop's browser, only those IsOpenableUrl
// accepts.
class QtUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

}  // namespace plat
