#pragma once

#include <string>
#include <vector>

#include "platform/UrlOpener.h"

namespace testing_support {

// Records every URL handed to it, checked or not, and answers a set result
// (true unless told). Use from one thread at a time.
class RecordingUrlOpener : public plat::UrlOpener {
public:
    bool Open(const std::string& url) override;

    void SetResult(bool result) { m_result = result; }
    const std::vector<std::string>& Urls() const { return m_urls; }

private:
    bool m_result = true;
    std::vector<std::string> m_urls;
};

}  // namespace testing_support
