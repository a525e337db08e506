// Only http and https links leave the game; everything else is refused and logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/links.hpp"
#include "engine/log.hpp"

using namespace eng;

// The scheme may be in any case, but a host must follow it: a port or a user name alone is not
// enough. Spaces and control characters refuse the link wherever they stand.
TEST(IoLinks, AllowsOnlyWellFormedHttpAndHttpsLinks) {
    struct Case {
        // A std::string with a given length keeps the zero byte of the last case, which a plain C
        // string would end at.
        std::string url;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"http://example.org", true},
        {"https://example.org/path?q=1#top", true},
        {"HTTPS://Example.org/", true},
        {"hTtP://host:8080/x", true},
        {"https://user@host/", true},
        {"ftp://example.org/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"", false},
        {"http://", false},
        {"https:///path", false},
        {"http://:80/", false},
        {"http://user@/", false},
        {"http//example.org", false},
        {" http://example.org", false},
        {"http://example.org/with space", false},
        {"http://example.org/\nSet-Cookie", false},
        {"http://example.org/\t", false},
        {std::string("http://example.org/\0x", 21), false},
    };
    for (auto& c : cases) EXPECT_EQ(Links::allowed(c.url), c.allowed) << '"' << c.url << '"';
}

TEST(IoLinks, OpenSendsAllowedLinksToTheOpenerAndLogsRefusals) {
    std::vector<std::string> sent, lines;
    // The sink writes to a local list, so the previous one is put back before the test returns.
    auto previous = log::setSink([&](log::Level, std::string_view m) { lines.emplace_back(m); });
    Links links;
    // The opener only records the link, so no browser is started.
    links.setOpener([&](const std::string& url) { sent.push_back(url); });

    EXPECT_TRUE(links.open("https://example.org/game"));
    EXPECT_FALSE(links.open("javascript:alert(1)"));
    EXPECT_FALSE(links.open("http://a/\nb"));
    log::setSink(std::move(previous));

    EXPECT_EQ(sent, std::vector<std::string>{"https://example.org/game"});
    EXPECT_EQ(links.opened(), sent);
    // Stops the test here if a line is missing, as the next checks index both.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("javascript:alert(1)"), std::string::npos) << "the log names the link";
    EXPECT_EQ(lines[1].find('\n'), std::string::npos) << "control characters are escaped in the log";
}
