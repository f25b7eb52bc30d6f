/*
 * Logs each URL that Open gets and answers with the set result.
 */
#include "testing/RecordingUrlOpener.h"

namespace testing_support {

bool RecordingUrlOpener::Open(const std::string& url) {
    m_urls.push_back(url);
    return m_result;
}

}  // namespace testing_support
