// Fetching the feed and its pictures off the game thread, against a loopback
// HTTP server started by the tests (slow, dead, lying and huge servers
// included), and the cross-promotion panel that shows them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/stage.hpp"
#include "services/feed.hpp"
#include "services/mobile.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A tiny HTTP/1.1 server on 127.0.0.1 with an ephemeral port; one thread per
// connection. Each path has a scripted reply.
class LoopbackServer {
public:
    // The modes are tried in the order streamBytes, drip, closeEarly, plain body, so a reply that
    // sets two of them gets just the first. `hold` is separate: it delays whichever mode is
    // chosen. Status and extra headers go out in every mode.
    struct Reply {
        int status = 200;
        std::string body;
        std::string headers;      // extra header lines, each ending in \r\n
        size_t streamBytes = 0;   // send this many bytes, chunked, with no length announced
        bool drip = false;        // announce a large body, then send a byte every 50 ms
        bool closeEarly = false;  // announce the body's length, send half of it and hang up
        bool hold = false;        // answer only after release()
    };

    LoopbackServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so test processes running side by side do not
        // collide; getsockname below reads back which one it was.
        a.sin_port = 0;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 16) != 0)
            throw std::runtime_error("loopback server: cannot listen");
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    // The order matters. `stop_` ends the loops, and release() wakes connections parked on a held
    // reply. The acceptor is joined before the workers are collected, so no new one can be added
    // afterwards. The socket is closed last because the acceptor polls it.
    ~LoopbackServer() {
        stop_ = true;
        release();
        acceptor_.join();
        std::vector<std::thread> workers;
        {
            // The threads are moved out under the lock but joined without it: a worker still has
            // to take `mutex_` in serve(), so joining while holding it could deadlock.
            std::lock_guard<std::mutex> lock(mutex_);
            workers.swap(workers_);
        }
        for (auto& w : workers) w.join();
        close(fd_);
    }

    // Replaces an earlier reply for the same path. A connection works on its own copy, so a
    // request already being answered keeps the old one.
    void route(const std::string& path, Reply r) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(r);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Opens the gate for good: `released_` is not set back, so a `hold` reply requested after this
    // is answered at once.
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        gate_.notify_all();
    }
    // Counts requests whose header has been read, including those still waiting on a held reply. A
    // path not asked for yet gives 0.
    int hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_[path];
    }

private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit lets the loop notice `stop_`; a plain blocking accept would leave
            // the destructor waiting in join().
            if (poll(&p, 1, 20) <= 0) continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            workers_.emplace_back([this, c] {
                serve(c);
                close(c);
            });
        }
    }
    // Sends the whole string, looping because a socket may take only part of it. Returns false
    // once the client is gone, which the callers use to stop.
    bool send(int c, const std::string& s) {
        size_t off = 0;
        while (off < s.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return. Without it
            // SIGPIPE would kill the test process when the fetcher hangs up early, as it may on an
            // oversized body.
            ssize_t n = ::send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<size_t>(n);
        }
        return true;
    }
    void serve(int c) {
        std::string request;
        char buf[4096];
        // Reads up to the blank line that ends the request header, waking every 50 ms to check
        // `stop_`, so that an idle client cannot hold up the destructor.
        while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd p{c, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<size_t>(n));
        }
        // The path lies between the first two spaces. In "GET /feed.xml HTTP/1.1" a is 3 and b is
        // 13, so 9 characters are taken from position 4: "/feed.xml".
        size_t a = request.find(' '), b = request.find(' ', a + 1);
        std::string path = a == std::string::npos ? "" : request.substr(a + 1, b - a - 1);
        Reply r;
        {
            // A unique_lock, since the wait below must give up the mutex while it sleeps;
            // otherwise release() could not get in. The block ends before sending starts, so a
            // slow reply does not stall other connections.
            std::unique_lock<std::mutex> lock(mutex_);
            ++hits_[path];
            auto it = routes_.find(path);
            if (it == routes_.end()) r.status = 404;
            else r = it->second;
            // The hit is already counted here, so a test can see that a held request has arrived.
            // The reply was copied, so a route() call during the wait does not disturb it.
            if (r.hold) gate_.wait(lock, [this] { return released_ || stop_.load(); });
        }
        // One request per connection: acceptLoop closes the socket as soon as serve() returns,
        // which matches the header announced here.
        std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nConnection: close\r\n" + r.headers;
        if (r.streamBytes) {
            if (!send(c, head + "Transfer-Encoding: chunked\r\n\r\n")) return;
            std::string chunk(65536, 'z');
            char size[32];
            // Chunk sizes are written in hexadecimal: 65536 becomes "10000".
            snprintf(size, sizeof size, "%zx\r\n", chunk.size());
            // Whole chunks are sent, so the total is rounded up to a multiple of 65536; 3 MiB
            // makes exactly 48 chunks. A client that hangs up midway ends the loop through send().
            for (size_t sent = 0; sent < r.streamBytes && !stop_; sent += chunk.size())
                if (!send(c, size + chunk + "\r\n")) return;
            send(c, "0\r\n\r\n");
        } else if (r.drip) {
            // At one byte per 50 ms the announced 100000 bytes would take well over an hour, so
            // the transfer ends only by the client leaving or the server stopping.
            if (!send(c, head + "Content-Length: 100000\r\n\r\n")) return;
            while (!stop_ && send(c, "x")) std::this_thread::sleep_for(50ms);
        } else if (r.closeEarly) {
            // A body of 5000 bytes is announced as 5000 but only 2500 are sent; the close after
            // serve() then cuts the transfer short.
            send(c, head + "Content-Length: " + std::to_string(r.body.size()) + "\r\n\r\n" +
                        r.body.substr(0, r.body.size() / 2));
        } else {
            send(c, head + "Content-Length: " + std::to_string(r.body.size()) + "\r\n\r\n" + r.body);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    // Atomic because the acceptor and the workers read it in their loops without holding the
    // mutex.
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    // Guards `released_`, `routes_`, `hits_` and `workers_`, which the test thread shares with the
    // server's threads.
    std::mutex mutex_;
    std::condition_variable gate_;
    bool released_ = false;
    std::map<std::string, Reply> routes_;
    std::map<std::string, int> hits_;
    std::vector<std::thread> workers_;
};

LoopbackServer::Reply ok(std::string body) {
    LoopbackServer::Reply r;
    r.body = std::move(body);
    return r;
}

// Waits (in real time, generously) for `n` results of the fetcher.
std::vector<feed::Result> await(feed::Fetcher& f, size_t n = 1) {
    // May come back with fewer than `n` results when the deadline passes, so callers check the
    // size before they index into it.
    std::vector<feed::Result> got;
    auto deadline = std::chrono::steady_clock::now() + 15s;
    while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
        for (auto& r : f.poll()) got.push_back(std::move(r));
        std::this_thread::sleep_for(2ms);
    }
    return got;
}

feed::Source http(const std::string& url) { return feed::resolve(url, false, {}); }

// A PNG picture of w x h in one colour, as bytes.
std::string pngBytes(int w, int h, uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    // IMG_SavePNG writes to a path, so the bytes take a detour through a temporary file. The
    // process id in its name keeps parallel test runs from overwriting each other's picture.
    fs::path file = fs::temp_directory_path() / ("bm_fetch_" + std::to_string(getpid()) + ".png");
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(file);
    return bytes;
}

using test_support::LogCapture;

}  // namespace

// ---------------------------------------------------------------- fetching

TEST(FeedFetch, ReadsFromHttpFollowingHttpRedirectsAndFromLocalFiles) {
    LoopbackServer server;
    server.route("/feed.xml", ok("<games/>"));
    LoopbackServer::Reply moved;
    moved.status = 302;
    // The target has no host, so the fetcher must resolve it against the address it was redirected
    // from.
    moved.headers = "Location: /feed.xml\r\n";
    server.route("/old", moved);
    fs::path file = fs::temp_directory_path() / ("bm_fetch_local_" + std::to_string(getpid()) + ".xml");
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed to disk
    // before the fetch is queued.
    std::ofstream(file) << "<local/>";

    feed::Fetcher f;
    f.fetch(http(server.url("/feed.xml")), 1000, false);
    f.fetch(http(server.url("/old")), 1000, false);
    f.fetch(feed::resolve(file.string(), true, {}), 1000, false);
    auto got = await(f, 3);
    ASSERT_EQ(got.size(), 3u);
    for (auto& r : got) EXPECT_TRUE(r.ok) << r.address << ": " << r.error;
    // Results are indexed in the order the fetches were made, so these checks also rely on the
    // fetcher delivering them in that order.
    EXPECT_EQ(got[0].body, "<games/>");
    EXPECT_EQ(got[1].body, "<games/>");
    EXPECT_EQ(got[2].body, "<local/>");
    EXPECT_EQ(f.pending(), 0u);
    fs::remove(file);
}

TEST(FeedFetch, HostileServersFailCleanly) {
    LoopbackServer server;
    auto reply = [&](const std::string& path, auto setup) {
        LoopbackServer::Reply r;
        setup(r);
        server.route(path, r);
        return server.url(path);
    };
    // 2 MiB, twice the 1 MiB limit given to each fetch below, so the announced length alone is
    // enough to refuse it.
    std::string big(2u << 20, 'b');
    // `error` is a fragment that must occur in the reported message, so the exact wording may
    // change around it.
    struct Case {
        const char* what;
        std::string url;
        const char* error;
    };
    const Case cases[] = {
        {"missing page", server.url("/nothing"), "404"},
        {"announced too large", reply("/big", [&](auto& r) { r.body = big; }), "larger than"},
        {"streamed too large", reply("/stream", [](auto& r) { r.streamBytes = 3u << 20; }), "larger than"},
        {"hangs up early", reply("/early", [&](auto& r) { r.body = std::string(5000, 'e'); r.closeEarly = true; }),
         "closed"},
        {"too slow", reply("/slow", [](auto& r) { r.drip = true; }), "timed out"},
        {"redirect to a file",
         reply("/tofile", [](auto& r) { r.status = 302; r.headers = "Location: file:///etc/passwd\r\n"; }), "file"},
        {"redirect to gopher",
         reply("/togopher", [](auto& r) { r.status = 301; r.headers = "Location: gopher://127.0.0.1/\r\n"; }),
         "gopher"},
    };
    feed::FetchOptions options;
    // Short, so the dripping reply runs into it quickly; it would otherwise last until the much
    // longer default.
    options.totalTimeoutMs = 800;
    feed::Fetcher f(options);
    // The last argument is the label that comes back as the result's `address`, which lets the
    // loop below match each result to its case.
    for (const Case& c : cases) f.fetch(http(c.url), 1u << 20, false, c.what);
    auto got = await(f, std::size(cases));
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(got[i].address, cases[i].what);
        EXPECT_FALSE(got[i].ok);
        EXPECT_TRUE(got[i].body.empty());
        EXPECT_NE(got[i].error.find(cases[i].error), std::string::npos) << got[i].error;
    }
    // A refused address never reaches the network.
    f.fetch(feed::resolve("ftp://127.0.0.1/x", true, {}), 10, false);
    auto refused = await(f);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].error.find("refused"), std::string::npos);
}

TEST(FeedFetch, PollNeverWaitsAndDestroyingCancelsATransfer) {
    LoopbackServer server;
    LoopbackServer::Reply held = ok("late");
    held.hold = true;
    server.route("/held", held);
    LoopbackServer::Reply drip;
    drip.drip = true;
    server.route("/drip", drip);
    {
        feed::Fetcher f;
        f.fetch(http(server.url("/held")), 100, false);
        // release() comes only after this loop, so a poll that waited for the reply could end only
        // by a timeout and a failed result. Both would show here as a non-empty list or a long
        // stall.
        for (int i = 0; i < 20; ++i) {
            EXPECT_TRUE(f.poll().empty());
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(f.pending(), 1u);
        server.release();
        auto got = await(f);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].body, "late");
    }
    // With the default 20 s timeout: the destructor must not wait for it.
    auto f = std::make_unique<feed::Fetcher>();
    // The size limit is above the 100000 bytes the server announces, so the transfer is not
    // refused for its length and is still running when the fetcher is destroyed.
    f->fetch(http(server.url("/drip")), 1u << 20, false);
    while (server.hits("/drip") == 0) std::this_thread::sleep_for(2ms);
    // The request has reached the server by now, so this destroys the fetcher in mid-transfer
    // rather than before it connected.
    f.reset();
    SUCCEED();
}

TEST(FeedFetch, PicturesAreDecodedOnTheWorker) {
    LoopbackServer server;
    server.route("/p.png", ok(pngBytes(20, 10, 0xffff0000)));
    server.route("/page.html", ok("<html>hello</html>"));
    feed::Fetcher f;
    f.fetch(http(server.url("/p.png")), feed::kMaxPictureBytes, true);
    // The page arrives with status 200, so its failure below comes from decoding: asking for a
    // picture makes undecodable bytes a failed result.
    f.fetch(http(server.url("/page.html")), feed::kMaxPictureBytes, true);
    auto got = await(f, 2);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_TRUE(got[0].ok) << got[0].error;
    ASSERT_TRUE(got[0].picture);
    EXPECT_EQ(got[0].picture->width, 20);
    EXPECT_EQ(got[0].picture->pixels[0], 0xffff0000u);
    EXPECT_FALSE(got[1].ok);
    EXPECT_FALSE(got[1].picture);
    EXPECT_NE(got[1].error.find("not a PNG or JPEG"), std::string::npos);
}

// ---------------------------------------------------------------- the panel

namespace {

// Builds a main clip holding the cross-promotion panel under the name panel() looks up. Mobile is
// not created here, so a test can first set up the feed it will read.
class PanelTest : public ::testing::Test {
public:
    void SetUp() override {
        resetProcessState();
        rt = test_support::makeRuntime();
        rt->assets.loadArtFile(test_support::srcArt("palette.json"));
        rt->assets.loadArtFile(test_support::srcArt("settings.json"));
        test_support::defineEmptyClip(*rt, "test_main");
        main = rt->instantiate("test_main", "main");
        rt->stage().addChild(main);
        main->addChild(rt->instantiate("CrossPromoPanel", "ad_mc2"));
    }
    void TearDown() override {
        // The runtime goes first, then the process-wide state, the reverse of SetUp. Some tests
        // call this pair themselves to start each case afresh.
        rt.reset();
        resetProcessState();
    }

    // The feed of `n` games on the server: pictures /pic/N.png (w 100 + N),
    // links https://example.com/N, with `change` applied to each entry.
    void serveFeed(int n = 11, std::function<void(int, std::string&, std::string&)> change = {},
                   bool hold = false) {
        std::string doc = "<?xml version=\"1.0\"?><games>";
        for (int i = 0; i < n; ++i) {
            std::string image = server.url("/pic/" + std::to_string(i) + ".png");
            std::string link = "https://example.com/" + std::to_string(i);
            // `change` alters only what the feed says. The picture is still served at its usual
            // path, so adding ".gone" to the image address leads to a 404.
            if (change) change(i, image, link);
            doc += "<game><image>" + image + "</image><link>" + link + "</link></game>";
            server.route("/pic/" + std::to_string(i) + ".png", ok(pngBytes(100 + i, 60, 0xff336699)));
        }
        LoopbackServer::Reply r = ok(doc + "</games>");
        // Only the feed document is held back; the pictures are answered at once when asked for.
        r.hold = hold;
        server.route("/feed.xml", r);
    }
    Mobile& start(const std::string& feedUrl) {
        MobileOptions o;
        o.feedURL = feedUrl;
        o.fetch.totalTimeoutMs = 3000;
        return Mobile::getInstance(*rt, *main->asClip(), o);
    }

    // Advances game time without sleeping, so the fetcher's worker may get hardly any real time;
    // use framesUntil() to wait for a download.
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->step();
    }
    // Runs frames (and lets real time pass for the worker) until `done` holds.
    bool framesUntil(const std::function<bool()>& done, const std::function<void()>& eachFrame = {}) {
        auto deadline = std::chrono::steady_clock::now() + 15s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            rt->step();
            if (eachFrame) eachFrame();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    eng::Node& panel() { return *main->child("ad_mc2"); }
    eng::Node& strip() { return *panel().child("buttons_mc"); }
    eng::Node* slot(int i) { return strip().child("inside_" + std::to_string(i)); }
    bool filled(int i) { return slot(i)->child("picture") != nullptr; }
    std::vector<int> filledSlots() {
        std::vector<int> v;
        for (int i = 0; i < Mobile::TOTAL_GAMES; ++i)
            if (filled(i)) v.push_back(i);
        return v;
    }
    // Takes two frames, one after the press and one after the release; tests that count frames
    // during a slide have to include them.
    void tap(eng::Node& n) {
        eng::Point p = n.bounds().centre();
        rt->stage().pointerDown(p);
        rt->step();
        rt->stage().pointerUp(p);
        rt->step();
    }

    // SetUp and TearDown leave it alone, so it keeps its port and routes across the cases of one
    // test, and serveFeed() overwrites the routes it needs.
    LoopbackServer server;
    std::unique_ptr<eng::Runtime> rt;
    std::shared_ptr<eng::Node> main;
};

}  // namespace

TEST_F(PanelTest, OpenedBeforeTheFeedArrivesThePicturesFillTheSlotsInOrder) {
    serveFeed(11, {}, /*hold=*/true);
    Mobile& m = start(server.url("/feed.xml"));
    EXPECT_FALSE(panel().visible) << "hidden at start";
    frames(20);
    panel().visible = true;  // the hub menu's "more"
    frames(10);
    EXPECT_FALSE(m.feedArrived());
    EXPECT_TRUE(filledSlots().empty());
    EXPECT_EQ(m.imagesArray[0], "empty");

    server.release();
    bool inOrder = true;
    ASSERT_TRUE(framesUntil([&] { return m.picturesDone(); }, [&] {
        auto f = filledSlots();
        // filledSlots() lists slots in ascending order, so entry i equals i only while the filled
        // slots form an unbroken run from 0. With slots 0 and 2 filled, entry 1 is 2 and the check
        // fails.
        for (size_t i = 0; i < f.size(); ++i) inOrder = inOrder && f[i] == static_cast<int>(i);
    }));
    EXPECT_TRUE(inOrder) << "a slot filled before an earlier one";
    EXPECT_EQ(filledSlots().size(), 11u);
    EXPECT_EQ(m.currentImage, 11);
    EXPECT_EQ(m.linksArray[3], "https://example.com/3");
    EXPECT_EQ(m.imagesArray[11], "empty");

    // Centred on its slot; a tap opens the game's page.
    eng::Node* pic = slot(4)->child("picture");
    // Measured in the slot's own coordinates. Picture 4 is 100 + 4 = 104 wide and 60 high, so
    // centring on the origin puts its corner at -52, -30.
    eng::Rect b = pic->bounds(slot(4));
    EXPECT_DOUBLE_EQ(b.w, 104);
    EXPECT_DOUBLE_EQ(b.x, -52);
    EXPECT_DOUBLE_EQ(b.y, -30);
    tap(*slot(4));
    ASSERT_FALSE(rt->links.opened().empty());
    EXPECT_EQ(rt->links.opened().back(), "https://example.com/4");
}

TEST_F(PanelTest, ABadPictureEndsTheChainAndABadLinkSkipsItsSlot) {
    // `filled` lists the slots expected to hold a picture: a failing picture stops all later ones,
    // while a refused link loses just its own slot.
    struct Case {
        const char* what;
        std::function<void(int, std::string&, std::string&)> change;
        std::vector<int> filled;
        const char* logged;
    };
    const Case cases[] = {
        {"missing picture", [](int i, std::string& image, std::string&) { if (i == 4) image += ".gone"; },
         {0, 1, 2, 3}, "did not load"},
        {"not a picture", [this](int i, std::string& image, std::string&) {
             // This address answers with status 200 but holds XML, so the failure arises in
             // decoding and not in loading.
             if (i == 3) image = server.url("/feed.xml"); }, {0, 1, 2}, "not a PNG or JPEG"},
        {"local file from a remote feed", [](int i, std::string& image, std::string&) {
             if (i == 1) image = "file:///etc/hostname"; }, {0}, "is refused"},
        {"no picture", [](int i, std::string& image, std::string&) { if (i == 2) image = ""; }, {0, 1},
         "has no picture"},
        {"script link", [](int i, std::string&, std::string& link) { if (i == 2) link = "javascript:alert(1)"; },
         {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}, "not an http or https page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Created anew for each case, so a message logged by an earlier case cannot satisfy this
        // one's check.
        LogCapture log;
        serveFeed(11, c.change);
        Mobile& m = start(server.url("/feed.xml"));
        ASSERT_TRUE(framesUntil([&] { return m.picturesDone(); }));
        EXPECT_EQ(filledSlots(), c.filled);
        EXPECT_TRUE(log.has(c.logged));
        // An empty slot on the first page opens nothing.
        panel().visible = true;
        // In the picture cases the empty slots still have valid links in the feed, so this shows
        // that a slot without its picture does not open its link.
        for (int i = 0; i < 6; ++i)
            if (!filled(i)) tap(*slot(i));
        EXPECT_TRUE(rt->links.opened().empty());
    }
}

TEST_F(PanelTest, AFeedThatFailsLeavesTheEmptyPanelWorking) {
    // An empty `body` selects the dead server instead of a route.
    struct Case {
        const char* what;
        std::string body;
        const char* logged;
    };
    const Case cases[] = {
        {"entity bomb", "<!DOCTYPE g [<!ENTITY a \"aaaa\">]><games><game><link>&a;</link></game></games>",
         "DOCTYPE"},
        {"not XML", "\x89PNG garbage", "not well-formed"},
        {"dead server", "", "did not arrive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        LogCapture log;
        std::string url;
        if (!c.body.empty()) {
            server.route("/feed.xml", ok(c.body));
            url = server.url("/feed.xml");
        } else {
            // Destroyed at the end of this block, which closes its port; `url` is a copy of the
            // text and outlives it.
            LoopbackServer dead;  // a port that closes before the request
            url = dead.url("/feed.xml");
        }
        Mobile& m = start(url);
        // picturesDone() must also become true when the feed itself fails, or this wait would run
        // into its deadline.
        ASSERT_TRUE(framesUntil([&] { return m.picturesDone(); }));
        EXPECT_TRUE(log.has(c.logged));
        EXPECT_TRUE(filledSlots().empty());
        panel().visible = true;
        frames(20);
        tap(*panel().child("left_arrow"));
        frames(20);
        EXPECT_DOUBLE_EQ(strip().x, Mobile::kSecondPageX) << "paging works without pictures";
        tap(*panel().child("close"));
        EXPECT_FALSE(panel().visible);
    }
}

// The strip starts at kFirstPageX and slides left to kSecondPageX, so the left arrow works only on
// the first page and the right arrow only on the second.
TEST_F(PanelTest, ArrowsSlideOnlyFromTheRightEndAndOneSlideAtATime) {
    Mobile& m = start("");  // no feed configured in this test run
    panel().visible = true;
    auto& left = *panel().child("left_arrow");
    auto& right = *panel().child("right_arrow");
    auto* dots = panel().clip("dots");
    tap(left);  // before the panel is wired (0.5 s)
    EXPECT_DOUBLE_EQ(strip().x, Mobile::kFirstPageX);
    frames(15);

    tap(right);  // at the first page: nothing
    frames(20);
    EXPECT_DOUBLE_EQ(strip().x, Mobile::kFirstPageX);
    EXPECT_EQ(dots->currentFrame(), 1);

    tap(left);
    tap(left);  // during the slide
    EXPECT_FALSE(m.tweenEnded);
    // The dots change when the slide begins, not when it ends: the strip is still moving here.
    EXPECT_EQ(dots->currentFrame(), 2);
    EXPECT_LT(strip().x, Mobile::kFirstPageX);
    frames(15);  // 0.5 s from the first tap
    EXPECT_DOUBLE_EQ(strip().x, Mobile::kSecondPageX);
    EXPECT_TRUE(m.tweenEnded);
    // Long enough for another slide, so a second tap that had been queued rather than dropped
    // would show in the position.
    frames(20);
    EXPECT_DOUBLE_EQ(strip().x, Mobile::kSecondPageX) << "the second tap did not slide again";

    tap(left);  // at the far end: nothing
    frames(20);
    EXPECT_DOUBLE_EQ(strip().x, Mobile::kSecondPageX);
    tap(right);
    frames(20);
    EXPECT_DOUBLE_EQ(strip().x, Mobile::kFirstPageX);
    EXPECT_EQ(dots->currentFrame(), 1);
    EXPECT_FALSE(strip().child("bg")->mouseEnabled) << "the strip's background takes no touches";
}

TEST_F(PanelTest, TheShippedFeedFillsThePanelWithoutANetwork) {
    MobileOptions o;
    o.feedURL = "feed/feed.xml";
    Mobile& m = Mobile::getInstance(*rt, *main->asClip(), o);
    ASSERT_TRUE(framesUntil([&] { return m.picturesDone(); }));
    EXPECT_EQ(filledSlots().size(), 11u);
    for (int i = 0; i < Mobile::TOTAL_GAMES; ++i) {
        SCOPED_TRACE(i);
        // rfind with start 0 can match only at the beginning, so this is a "starts with" test.
        EXPECT_EQ(m.linksArray[i].rfind("https://example.com/", 0), 0u) << m.linksArray[i];
        EXPECT_EQ(slot(i)->child("picture")->bounds(slot(i)).w, 280);
    }
    // The second call passes no options and must still return the instance made by the first.
    EXPECT_EQ(&Mobile::getInstance(*rt, *main->asClip()), &m) << "one instance per run";
}
