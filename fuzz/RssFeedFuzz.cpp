// Reads any response body as a news feed, and any text as a feed address, as
// feeds and the addresses users type arrive: nothing may read out of bounds,
// loop or crash, and an address that passes is http or https and is written
// back as an address that parses to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "news/RSS_Provider.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RSS_Provider provider;
    provider.ReadRSSFromText(text);
    for (RSS_Item& item : provider.items) {
        RSS_Provider::StripTags(item.description);
    }
    if (const std::optional<FeedUrl> url = ParseFeedUrl(text)) {
        if (url->scheme != "http" && url->scheme != "https") {
            std::abort();
        }
        const std::optional<FeedUrl> again = ParseFeedUrl(url->ToString());
        if (!again || again->ToString() != url->ToString()) {
            std::abort();
        }
    }
    return 0;
}
