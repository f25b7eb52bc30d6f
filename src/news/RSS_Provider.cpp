/*
 * Turns a feed address into an http or https request, fetches it, and parses the RSS document in
 * the body into the provider's fields. RefreshRSS normalizes the address with ParseFeedUrl,
 * fetches the text FeedUrl::ToString builds, and only on a completed 200 reply hands the body to
 * ReadRSSFromText, which cuts out the rss element for FromRSS. Every check that can refuse a
 * document runs before FromRSS writes a field, so a failure leaves the record as it was.
 */
#include "news/RSS_Provider.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "foundation/DebugTrace.h"
#include "platform/HttpClient.h"

namespace {

// Only spaces and tabs count as blank; newlines and other whitespace stay.
std::string Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// Leading blanks are skipped and trailing text is ignored, so " 12px" gives 12; text without
// leading digits, or a value outside std::int32_t, gives the fallback.
std::int32_t IntOf(std::string_view text, std::int32_t fallback) {
    std::int32_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first < last && (*first == ' ' || *first == '\t')) {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end != first ? value : fallback;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The first child of that name, looked for from the first child each time.
std::string ChildText(const pugi::xml_node& parent, const char* name) {
    return parent.child(name).child_value();
}

bool HasOnlyAddressCharacters(std::string_view text) {
    // Only printable ASCII other than the space passes, so "news example" and control characters
    // are refused.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c > 0x20 && c < 0x7F; });
}

// A name, or an IPv6 literal in brackets: what the address written back
// from it parses to again.
bool IsHost(std::string_view host) {
    // Brackets count only around at least one character; the literal may hold only hex digits, ':'
    // and '.', so "[g::1]" fails, while "[]" drops through and fails below.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        const std::string_view literal = host.substr(1, host.size() - 2);
        return std::all_of(literal.begin(), literal.end(),
                           [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
    }
    return !host.empty() && host.find_first_of(":[]") == std::string_view::npos;
}

}  // namespace

std::string FeedUrl::ToString() const {
    // The port is written only when it differs from the scheme's default: https on 443 prints
    // none, on 8443 ":8443".
    const bool defaultPort = (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
    std::string text = scheme;
    text.append("://").append(host);
    if (!defaultPort) {
        text.append(":").append(std::to_string(port));
    }
    text.append(pathAndQuery);
    return text;
}

std::optional<FeedUrl> ParseFeedUrl(std::string_view url) {
    std::string text = Trimmed(url);
    if (text.empty() || !HasOnlyAddressCharacters(text)) {
        return std::nullopt;
    }
    FeedUrl parsed;
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos) {
        // An address typed without its scheme names a web server.
        if (text.find(':') != std::string::npos && text.find(':') < text.find('/') &&
            text.find_first_not_of("0123456789", text.find(':') + 1) != text.find('/')) {
            return std::nullopt;  // "javascript:..." and the like
        }
        parsed.scheme = "http";
    } else {
        parsed.scheme = Lower(text.substr(0, schemeEnd));
        text.erase(0, schemeEnd + 3);
    }
    if (parsed.scheme != "http" && parsed.scheme != "https") {
        return std::nullopt;
    }
    // The authority ends at the first '/', '?' or '#'; the fragment is then cut off the rest.
    const std::size_t pathStart = text.find_first_of("/?#");
    std::string authority = text.substr(0, pathStart);
    std::string rest = pathStart == std::string::npos ? std::string() : text.substr(pathStart);
    if (const std::size_t fragment = rest.find('#'); fragment != std::string::npos) {
        rest.erase(fragment);
    }
    if (authority.find('@') != std::string::npos) {
        return std::nullopt;  // no credentials in a feed address
    }
    parsed.port = parsed.scheme == "https" ? 443 : 80;
    // The last colon starts the port unless the authority ends in ']', so a bare "[::1]" keeps its
    // colons. In "[::1" the last colon splits off port 1, leaving "[:", which IsHost refuses, as
    // it does the host "a:b" from "a:b:80".
    if (const std::size_t colon = authority.rfind(':');
        colon != std::string::npos && authority.back() != ']') {
        const std::string_view portText = std::string_view(authority).substr(colon + 1);
        unsigned port = 0;
        const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (error != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535) {
            return std::nullopt;
        }
        parsed.port = static_cast<std::uint16_t>(port);
        authority.erase(colon);
    }
    if (!IsHost(authority)) {
        return std::nullopt;
    }
    parsed.host = Lower(authority);
    // A path that is empty or starts with '?' gets a leading '/', so "?x=1" becomes "/?x=1".
    parsed.pathAndQuery = rest.empty() || rest.front() != '/' ? "/" + rest : rest;
    return parsed;
}

bool RSS_Provider::RefreshRSS(const FeedFetchOptions& options) {
    // The address is checked before any network use, so a file: or ftp: url fails without a
    // request.
    const std::optional<FeedUrl> address = ParseFeedUrl(url);
    if (!address) {
        DebugTrace("RefreshRSS() - not an http or https address\n");
        return false;
    }
    plat::HttpOptions http;
    http.userAgent = kAgent;
    http.reload = true;
    http.proxy.mode = plat::HttpProxy::Mode::System;
    http.connectTimeout = options.connectTimeout;
    http.totalTimeout = options.totalTimeout;
    http.idleTimeout = options.totalTimeout;
    http.maxBodyBytes = options.maxBodyBytes;
    http.extraTrustedCaPem = options.extraTrustedCaPem;
    http.cancel = options.cancel;
    const plat::HttpResult result = plat::HttpClient::Get(address->ToString(), http);
    DebugTrace("RefreshRSS() query (%s) [ %s ]\n", address->ToString().c_str(),
               result.Ok() ? "OK" : "FAILED");
    // Only a completed reply with status 200 is parsed; a 404 whose body holds a feed still gives
    // false.
    const bool read = result.outcome == plat::HttpOutcome::Completed && result.status == 200 &&
                      ReadRSSFromText(result.body);
    DebugTrace("RefreshRss(%s)\n", read ? "TRUE" : "FALSE");
    return read;
}

bool RSS_Provider::ReadRSSFromText(std::string_view body) {
    // A zero byte ends the text, as it ended each block read.
    body = body.substr(0, body.find('\0'));
    // The first "<rss" starts the document and the first "</rss>" after it ends it; adding 6, the
    // length of "</rss>", keeps the closing tag, and text on either side is dropped.
    const std::size_t start = body.find("<rss");
    if (start == std::string_view::npos) {
        DebugTrace("ReadRSSFromFile() - Could not find rss tag.\n");
        return false;
    }
    body.remove_prefix(start);
    const std::size_t end = body.find("</rss>");
    if (end == std::string_view::npos) {
        DebugTrace("ReadRSSFromFile() - Zero length news file.\n");
        return false;
    }
    const bool read = FromRSS(body.substr(0, end + 6));
    DebugTrace("ReadRSSFromFile(%s)\n", read ? "TRUE" : "FALSE");
    return read;
}

bool RSS_Provider::FromRSS(std::string_view text) {
    pugi::xml_document document;
    if (!document.load_buffer(text.data(), text.size(), pugi::parse_default)) {
        return false;
    }
    const pugi::xml_node root = document.document_element();
    const std::string version = root.attribute("version").value();
    // The version must match one of the three strings exactly; a missing attribute reads as empty
    // and is refused.
    if (std::string_view(root.name()) != "rss" ||
        (version != "0.91" && version != "0.92" && version != "2.0")) {
        return false;
    }
    DebugTrace("FromRSS() - Reading rss %s feed.\n", version.c_str());
    const pugi::xml_node channel = root.child("channel");
    if (!channel) {
        return true;
    }
    title = Trimmed(ChildText(channel, "title"));
    link = Trimmed(ChildText(channel, "link"));
    description = Trimmed(ChildText(channel, "description"));
    language = ChildText(channel, "language");
    copyright = ChildText(channel, "copyright");
    managingEditor = ChildText(channel, "managingEditor");
    webMaster = ChildText(channel, "webMaster");
    categories.clear();
    for (const pugi::xml_node category : channel.children("category")) {
        categories.emplace_back(category.child_value());
    }
    if (!channel.child("pubDate")) {
        publicationTime = plat::OleDate::Now();
    }
    if (!channel.child("lastBuildDate")) {
        lastBuildTime = publicationTime;
    }
    // No ttl element gives the default of 1440; one that does not parse gives 0.
    timeToLive = channel.child("ttl") ? IntOf(ChildText(channel, "ttl"), 0) : kDefaultTimeToLive;
    // Each image child is assigned only when present, so values from an earlier read persist
    // otherwise; a missing width or height gives 88 or 31, an unparsable one 0.
    if (const pugi::xml_node image = channel.child("image")) {
        if (image.child("title")) {
            imageTitle = ChildText(image, "title");
        }
        if (image.child("description")) {
            imageDescription = ChildText(image, "description");
        }
        if (image.child("link")) {
            imageLink = ChildText(image, "link");
        }
        if (image.child("url")) {
            imageUrl = ChildText(image, "url");
        }
        imageWidth = image.child("width") ? IntOf(ChildText(image, "width"), 0) : 88;
        imageHeight = image.child("height") ? IntOf(ChildText(image, "height"), 0) : 31;
    } else {
        imageTitle.clear();
        imageLink.clear();
        imageUrl.clear();
    }
    items.clear();
    for (const pugi::xml_node node : channel.children("item")) {
        RSS_Item item;
        item.title = Trimmed(ChildText(node, "title"));
        item.link = Trimmed(ChildText(node, "link"));
        item.description = ChildText(node, "description");
        // pugixml has already turned entities such as &lt;b&gt; into real angle brackets, so
        // encoded mark-up is stripped too.
        StripTags(item.description);
        item.author = ChildText(node, "author");
        item.guid = ChildText(node, "guid");
        for (const pugi::xml_node category : node.children("category")) {
            item.categories.emplace_back(category.child_value());
        }
        item.comments = ChildText(node, "comments");
        const pugi::xml_node enclosure = node.child("enclosure");
        // A missing enclosure is a null node whose attributes read as empty, so url and type come
        // back empty and the length 0.
        item.enclosureUrl = enclosure.attribute("url").value();
        item.enclosureType = enclosure.attribute("type").value();
        item.enclosureLength = IntOf(enclosure.attribute("length").value(), 0);
        items.push_back(std::move(item));
    }
    return true;
}

bool RSS_Provider::StripTags(std::string& text) {
    bool removed = false;
    std::size_t position = 0;
    while (true) {
        // A '<' without a later '>' ends the search and stays; the match is the next '>' anywhere,
        // so "a < b > c" loses "< b >".
        const std::size_t open = text.find('<', position);
        if (open == std::string::npos) {
            break;
        }
        const std::size_t close = text.find('>', open);
        if (close == std::string::npos) {
            break;
        }
        text.erase(open, close - open + 1);
        position = open;
        removed = true;
    }
    return removed;
}
