#pragma once

#include <string>
#include <string_view>

namespace plat {

// True only for an http:// or https:// URL (scheme in any case) with a host
// name or address, no user part, a port of at most 65535 if any, and no
// blank, control character or backslash anywhere. Nothing else may be handed
// to the desktop: a peer's or a file's text could otherwise start programs
// or open local files.
bool IsOpenableUrl(std::string_view url);

// Opens web pages (articles, the manual, help topics) in the user's browser.
// Implementations refuse, answering false, anything IsOpenableUrl refuses.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

// What the core calls: checks the URL, then hands it to the bound opener.
bool OpenUrl(std::string_view url);

}  // namespace plat
