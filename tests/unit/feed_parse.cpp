// The cross-promotion feed's document, addresses and pictures: what is read,
// and what hostile input is turned away.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "services/feed.hpp"

namespace fs = std::filesystem;

namespace {

// Builds n numbered games under one root, then places extra after the last game and before the
// closing tag. Whatever extra holds therefore sits at depth 2, beside the games, which the depth
// and size cases rely on.
std::string games(int n, const std::string& extra = {}) {
    std::string s = "<?xml version=\"1.0\"?>\n<games>";
    for (int i = 0; i < n; ++i)
        s += "<game><image>https://img.example.com/" + std::to_string(i) + ".png</image><link>https://example.com/" +
             std::to_string(i) + "</link></game>";
    return s + extra + "</games>";
}

// Opens depth elements inside one another and closes them again. Placed under a root, the
// innermost one lies at depth + 1, so nested(31) reaches 32 and nested(32) reaches 33.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
}

}  // namespace

TEST(FeedParse, ReadsTheFirstElevenGamesWithTheirFirstImageAndLink) {
    // Fourteen games go in and eleven come out, numbered 0 to 10. The surplus is cut silently and
    // does not make the document fail.
    auto doc = feed::parse(games(14));
    ASSERT_TRUE(doc.ok()) << doc.error;
    ASSERT_EQ(doc.entries.size(), 11u);
    EXPECT_EQ(doc.entries[0].image, "https://img.example.com/0.png");
    EXPECT_EQ(doc.entries[10].link, "https://example.com/10");

    // One document for several lenient rules: the root need not be called games, unknown elements
    // beside a game are skipped, CDATA text keeps its bare ampersand, and an escaped ampersand is
    // decoded.
    auto odd = feed::parse(
        "<feed><other/><game>\n  <image>\n   one.png  </image><image>two.png</image>"
        "<link><![CDATA[https://example.com/?a=1&b=2]]></link></game>"
        "<game><link>https://example.com/x&amp;y</link></game></feed>");
    ASSERT_TRUE(odd.ok()) << odd.error;
    // The second game has no image but still counts as an entry. Missing texts become empty
    // strings, so the caller has to expect either field to be empty.
    ASSERT_EQ(odd.entries.size(), 2u);
    EXPECT_EQ(odd.entries[0].image, "one.png") << "first image, trimmed";
    EXPECT_EQ(odd.entries[0].link, "https://example.com/?a=1&b=2");
    EXPECT_EQ(odd.entries[1].image, "") << "a game without a picture";
    EXPECT_EQ(odd.entries[1].link, "https://example.com/x&y");
}

TEST(FeedParse, RejectsHostileAndMalformedDocuments) {
    // The reason is a fragment that must appear in doc.error. It shows that the document failed on
    // the intended check and not on some other one.
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The padding alone is kMaxFeedBytes long, so the tags around it push the text over the limit
    // whatever the constant is. The document is otherwise well-formed and holds a game, which
    // leaves size as the only ground for refusal.
    std::string huge = games(1, "<pad>" + std::string(feed::kMaxFeedBytes, 'x') + "</pad>");
    // The truncated text ends exactly after the first complete game: 29 characters of prolog and
    // root tag plus 91 for game 0 make 120. The doctype and entity rows must name the declaration,
    // although the lower-case doctype and the stray ENTITY are also malformed XML; the declaration
    // check has to win over the general error.
    const Case cases[] = {
        {"not XML", "{\"games\": []}", "not well-formed"},
        {"HTML", "<html><body><p>Oops<br></body></html>", "not well-formed"},
        {"truncated", games(3).substr(0, 120), "not well-formed"},
        {"empty", "", "not well-formed"},
        {"DOCTYPE", "<!DOCTYPE games SYSTEM \"http://evil.example/x.dtd\">" + games(2), "DOCTYPE"},
        {"entity bomb",
         "<!DOCTYPE g [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><games><game><link>&b;</link></game></games>",
         "DOCTYPE"},
        {"lower-case doctype", "<!doctype games>" + games(1), "DOCTYPE"},
        {"entity alone", "<games><!ENTITY x \"y\"><game/></games>", "ENTITY"},
        {"too deep", "<games><game><image>x</image></game>" + nested(32) + "</games>", "deeper than 32"},
        {"no games", "<games><item/></games>", "holds no <game>"},
        {"too large", huge, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = feed::parse(c.text);
        EXPECT_FALSE(doc.ok());
        // Several cases hold a complete game before the point of failure, such as the truncated
        // and the too deep one. Games already read must not be handed out with an error.
        EXPECT_TRUE(doc.entries.empty());
        EXPECT_NE(doc.error.find(c.reason), std::string::npos) << doc.error;
    }
    // The limit itself is allowed: the root at depth 1 and 31 levels below it.
    EXPECT_TRUE(feed::parse("<games><game><link>x</link></game>" + nested(31) + "</games>").ok());
}

TEST(FeedParse, OverlongTextsAreDropped) {
    // The prefix adds 20 characters to a run of kMaxTextLength, so the link is too long for any
    // value of the limit.
    std::string link = "https://example.com/" + std::string(feed::kMaxTextLength, 'a');
    auto doc = feed::parse("<g><game><image>p.png</image><link>" + link + "</link></game></g>");
    // An overlong text is not a document error. Only the field concerned is emptied; the game and
    // its image stay.
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(doc.entries[0].image, "p.png");
    EXPECT_EQ(doc.entries[0].link, "");
}

TEST(FeedResolve, OnlyHttpHttpsAndAllowedLocalFilesAreFetched) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    fs::path dir = fs::temp_directory_path() / ("bm_feed_resolve_" + std::to_string(getpid()));
    fs::create_directories(dir / "b" / "feed");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before resolve looks for it.
    std::ofstream(dir / "b" / "feed" / "x.png") << "x";
    // Root a is never created and only b holds feed/x.png, so a relative address resolves only if
    // the search goes on past the first root.
    std::vector<fs::path> roots{dir / "a", dir / "b"};
    using K = feed::Source::Kind;
    struct Case {
        std::string address;
        bool allowLocal;
        K kind;
    };
    const Case cases[] = {
        {"https://example.com/feed.xml", false, K::Http},
        {"HTTP://example.com/f", false, K::Http},
        {"https://", false, K::Refused},
        {"ftp://example.com/feed.xml", true, K::Refused},
        {"gopher://example.com/", true, K::Refused},
        {"javascript:alert(1)", true, K::Refused},
        {"data:image/png;base64,AAAA", true, K::Refused},
        {"https://example.com/a b", false, K::Refused},
        {"https://example.com/\n", false, K::Refused},
        {"", true, K::Refused},
        {"file:///etc/passwd", false, K::Refused},
        {"/etc/passwd", false, K::Refused},
        {"feed/x.png", false, K::Refused},
        {"file:///tmp/feed.xml", true, K::File},
        {"file://relative/feed.xml", true, K::Refused},
        {"/tmp/feed.xml", true, K::File},
        {"feed/x.png", true, K::File},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        auto s = feed::resolve(c.address, c.allowLocal, roots);
        EXPECT_EQ(s.kind, c.kind) << s.reason;
        // A refusal must explain itself, since the reason is all the caller gets to report.
        if (c.kind == K::Refused) {
            EXPECT_FALSE(s.reason.empty());
        }
    }
    EXPECT_EQ(feed::resolve("feed/x.png", true, roots).path, dir / "b" / "feed" / "x.png")
        << "a relative path comes from the first root that holds it";
    EXPECT_EQ(feed::resolve("file:///tmp/f.xml", true, roots).path, fs::path("/tmp/f.xml"));
    fs::remove_all(dir);
}

namespace {

// A picture file written by SDL2_image, read back as bytes.
std::string encode(int w, int h, bool jpeg, uint32_t argb) {
    // The surface uses the same ARGB layout as the argb argument, so the colour can be passed to
    // the fill as it is, without SDL_MapRGBA.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    fs::path file = fs::temp_directory_path() / ("bm_feed_pic_" + std::to_string(getpid()) + (jpeg ? ".jpg" : ".png"));
    if (jpeg) IMG_SaveJPG(s, file.c_str(), 90);
    else IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(file);
    return bytes;
}

// A PNG header claiming a size, with nothing decodable after it.
std::string pngHeader(uint32_t w, uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    // The length is given because the literal starts with zero bytes, at which a plain C string
    // would end.
    s += std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores width and height with the high byte first, so 60000, which is 0xea60, becomes 00
    // 00 ea 60.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    return s + std::string("\x08\x06\0\0\0", 5) + std::string(8, '\0');
}

}  // namespace

TEST(FeedPicture, DecodesPngAndJpegIntoPremultipliedArgb) {
    std::string err;
    std::string png = encode(12, 7, false, 0x80ff8000);  // half-transparent orange
    ASSERT_EQ(feed::pictureSize(png), std::make_pair(12, 7));
    auto image = feed::decodePicture(png, "orange.png", err);
    ASSERT_TRUE(image) << err;
    EXPECT_EQ(image->width, 12);
    EXPECT_EQ(image->height, 7);
    ASSERT_EQ(image->pixels.size(), 84u);
    // Each colour is scaled by alpha 0x80, that is 128/255: red 255 gives 128 (0x80), green 128
    // gives about 64 (0x40), and blue stays 0.
    EXPECT_EQ(image->pixels[0], 0x80804000u) << std::hex << image->pixels[0];
    EXPECT_EQ(image->source, "orange.png");

    std::string jpg = encode(33, 20, true, 0xff3060c0);
    ASSERT_EQ(feed::pictureSize(jpg), std::make_pair(33, 20));
    auto photo = feed::decodePicture(jpg, "blue.jpg", err);
    ASSERT_TRUE(photo) << err;
    EXPECT_EQ(photo->width, 33);
    // Only alpha is compared, because JPEG is lossy and the colour may come back slightly changed.
    // JPEG has no alpha channel, so the decoder must fill in full opacity.
    EXPECT_EQ(photo->pixels[0] >> 24, 0xffu);
}

TEST(FeedPicture, RefusesWhatIsNotASafePicture) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string png = encode(40, 30, false, 0xff00ff00);
    // The sizes are judged from the header before decoding: 60000 x 60000 would need about 14 GB
    // at four bytes a pixel. The last two rows carry an acceptable size and must fail later, in
    // the decoder itself.
    const Case cases[] = {
        {"text", "<html>not a picture</html>", "not a PNG or JPEG"},
        {"empty", "", "not a PNG or JPEG"},
        {"a GIF", "GIF89a\x01\0\x01\0\0\0\0;", "not a PNG or JPEG"},
        {"huge canvas", pngHeader(60000, 60000), "60000 x 60000"},
        {"zero size", pngHeader(0, 10), "0 x 10"},
        {"truncated", png.substr(0, png.size() / 2), "could not decode"},
        {"header only", pngHeader(16, 16), "could not decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        EXPECT_FALSE(feed::decodePicture(c.bytes, c.what, err));
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}
