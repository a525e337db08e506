/*
 * Checks that a link is http or https with a host, records it, then hands it to the installed
 * opener or, without one, to SDL.
 */
#include "links.hpp"

#include <SDL.h>

#include "log.hpp"

namespace eng {

namespace {

bool startsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool Links::allowed(const std::string& url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // spaces and control characters
    size_t rest;
    if (startsWithNoCase(url, "http://")) rest = 7;
    else if (startsWithNoCase(url, "https://")) rest = 8;
    else return false;
    // The host runs up to the first '/', '?' or '#'; it may not be empty.
    size_t end = url.find_first_of("/?#", rest);
    std::string authority = url.substr(rest, end == std::string::npos ? std::string::npos : end - rest);
    // The host follows the last '@': "user@:80" leaves ":80", which is empty once the port is
    // dropped, so the link is refused.
    size_t at = authority.rfind('@');
    std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    // A '[' starts an IPv6 literal, whose own colons do not mark a port.
    if (!host.empty() && host[0] != '[') host = host.substr(0, host.find(':'));  // drop a port
    return !host.empty();
}

bool Links::open(const std::string& url) {
    if (!allowed(url)) {
        log::warn("links: refused to open " + log::quoted(url) + " (only http and https links are opened)");
        return false;
    }
    opened_.push_back(url);
    if (opener_) {
        opener_(url);
        return true;
    }
    // A failure here is only logged: true means the link passed the check, not that it opened.
    if (SDL_OpenURL(url.c_str()) != 0) log::warn("links: could not open " + url + ": " + SDL_GetError());
    return true;
}

}  // namespace eng
