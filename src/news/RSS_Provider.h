#pragma once

// One news feed and its articles, read from RSS 0.91, 0.92 or 2.0. Nothing
// of a feed is kept on disk. The fetch blocks its caller: the news page runs
// it on a worker thread, never on the GUI thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OleDate.h"

struct RSS_Item {
    std::string title;
    std::string link;
    std::string description;  // mark-up tags removed
    std::string author;
    std::string guid;
    std::vector<std::string> categories;
    std::string comments;
    std::string enclosureUrl;
    std::string enclosureType;
    std::int32_t enclosureLength = 0;
};

// A feed address taken apart: http or https only.
struct FeedUrl {
    std::string scheme;  // "http" or "https"
    std::string host;
    std::uint16_t port = 0;
    std::string pathAndQuery;  // begins with "/"

    // The address as the client requests it.
    std::string ToString() const;
};

// Parses an address; one without a scheme is taken as http. nullopt for any
// other scheme, an empty host, a host with ':', '[' or ']' outside an IPv6
// literal in brackets, a bad port or characters an address cannot hold.
std::optional<FeedUrl> ParseFeedUrl(std::string_view url);

// How a fetch may use the network.
struct FeedFetchOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    std::uint64_t maxBodyBytes = 4 * 1024 * 1024;
    std::string extraTrustedCaPem;                // tests' own authority
    const std::atomic<bool>* cancel = nullptr;    // must outlive the call
};

class RSS_Provider {
public:
    static constexpr const char* kAgent = "KOV.EXE RSS News Agregator";
    static constexpr std::int32_t kDefaultTimeToLive = 1440;

    RSS_Provider() = default;
    explicit RSS_Provider(std::string feedUrl) : url(std::move(feedUrl)) {}

    // Fetches the URL and parses it into the record; true when a
    // well-formed feed of a known version was read. A failure leaves the
    // record as it was.
    bool RefreshRSS(const FeedFetchOptions& options = {});
    // Isolates the RSS document in a response body ("<rss" to "</rss>")
    // and parses it.
    bool ReadRSSFromText(std::string_view body);
    // Parses one RSS document into the record.
    bool FromRSS(std::string_view text);
    // Removes mark-up tags in place; true when at least one was removed.
    static bool StripTags(std::string& text);

    std::string url;
    std::string title;
    std::string link;
    std::string description;
    std::string language;
    std::string copyright;
    std::string managingEditor;
    std::string webMaster;
    std::vector<std::string> categories;
    plat::OleDate lastBuildTime;
    plat::OleDate publicationTime;
    std::int32_t timeToLive = kDefaultTimeToLive;
    std::string imageTitle;
    std::string imageDescription;
    std::string imageLink;
    std::string imageUrl;
    std::int32_t imageWidth = 88;
    std::int32_t imageHeight = 31;
    std::vector<RSS_Item> items;
};
