/*
 * Turns feed text and addresses into entries, raw bytes and decoded pictures. An address goes
 * through resolve(), whose Source is handed to Fetcher::fetch(); the worker thread then reads or
 * downloads it, decodes it if it was asked for as a picture, and queues a Result for poll().
 * parse() is a separate step that the caller runs on a fetched body. The job and result queues are
 * shared between caller and worker under one mutex, while the cancel flag and the pending count
 * are atomic so that they can be read without it.
 */
#include "services/feed.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <pugixml.hpp>

#include "engine/assets.hpp"
#include "engine/links.hpp"

namespace fs = std::filesystem;

namespace feed {

namespace {

// Changes ASCII letters only and ignores the locale, so bytes of UTF-8 sequences pass through
// unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(s[i]) != lower(prefix[i])) return false;
    return true;
}

// Tries the prefix test at each offset where `part` still fits; an empty `part` is found at once.
bool containsNoCase(std::string_view s, std::string_view part) {
    if (part.size() > s.size()) return false;
    for (size_t i = 0; i + part.size() <= s.size(); ++i)
        if (startsWithNoCase(s.substr(i), part)) return true;
    return false;
}

std::string trimmed(std::string_view s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    // `e` is the index of the last kept character, hence the + 1 below: in "  ab " b is 2 and e is
    // 3, which gives 2 characters.
    size_t e = s.find_last_not_of(ws);
    return std::string(s.substr(b, e - b + 1));
}

// Depth of the deepest element under `top` (its children are at depth 1).
// Walks the tree without recursion, so no document can exhaust the stack; it
// stops as soon as the limit is passed.
int elementDepth(const pugi::xml_node& top, int limit) {
    // With the document as `top`, <feed><game><image> gives depths 1, 2 and 3. The text inside
    // <image> is visited at depth 4 but not counted, as only elements raise `deepest`.
    int depth = 1, deepest = 0;
    pugi::xml_node n = top.first_child();
    while (n) {
        if (n.type() == pugi::node_element) deepest = std::max(deepest, depth);
        if (deepest > limit) return deepest;
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        // Climbs until an ancestor has a next sibling. Reaching `top` again means the whole
        // subtree has been visited; without that test the walk would go on into the siblings of
        // `top`.
        while (!n.next_sibling()) {
            n = n.parent();
            --depth;
            if (!n || n == top) return deepest;
        }
        n = n.next_sibling();
    }
    return deepest;
}

// A missing child yields an empty text, so the caller can't tell it from an empty element. The
// length is measured after trimming, and a text that is too long is dropped whole, since a
// shortened address would lead somewhere else.
std::string firstChildText(const pugi::xml_node& game, const char* name) {
    std::string t = trimmed(game.child(name).text().get());
    return t.size() > kMaxTextLength ? std::string() : t;
}

// Big-endian, as PNG stores its numbers: 00 00 02 80 gives 640. Each byte is widened to unsigned
// before the shift, so a high first byte can't overflow a signed int. The caller makes sure that 4
// bytes are there.
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
unsigned be16(const unsigned char* p) { return (unsigned(p[0]) << 8) | unsigned(p[1]); }

bool hasControl(std::string_view s) {
    // The bytes are taken as unsigned; as signed chars, UTF-8 bytes from 0x80 up would be negative
    // and count as below 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// A scheme such as "ftp:" at the start (letters, digits, + - . after a letter).
bool hasScheme(std::string_view s) {
    size_t colon = s.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    // Any other character before the colon makes it a path: "ftp:x" has a scheme, "a/b:c" has none
    // because of the slash.
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool readFile(const fs::path& path, size_t maxBytes, std::string& body, std::string& error) {
    std::error_code ec;
    // Turns away folders and other special files too, not just missing ones. The overload with
    // `ec` reports trouble as false instead of throwing.
    if (!fs::is_regular_file(path, ec)) {
        error = "no such file " + path.string();
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "could not open " + path.string();
        return false;
    }
    body.clear();
    char buf[16384];
    while (in) {
        in.read(buf, sizeof buf);
        // The last read usually comes up short and sets the stream's fail state, yet its bytes
        // count, so they are appended before the loop tests the stream again. A file of 20000
        // bytes arrives as 16384 and then 3616.
        body.append(buf, static_cast<size_t>(in.gcount()));
        // Checked after each block, so `body` never outgrows the cap by more than one buffer. A
        // file of exactly maxBytes passes.
        if (body.size() > maxBytes) {
            body.clear();
            error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
    }
    return true;
}

// State of one transfer, passed to both libcurl callbacks as their user pointer. It lives on the
// stack of download(), which outlasts the transfer; `cancel` points at the fetcher's flag.
struct Download {
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

size_t onBytes(char* data, size_t size, size_t count, void* user) {
    auto* d = static_cast<Download*>(user);
    size_t n = size * count;
    if (d->body.size() + n > d->maxBytes) {
        // libcurl reports the stop as a plain write error; this flag lets download() name the real
        // cause.
        d->tooLarge = true;
        return 0;  // anything but n ends the transfer
    }
    d->body.append(data, n);
    return n;
}

// libcurl calls this repeatedly during a transfer, even when no data arrives, so a stalled
// download also notices the cancel flag.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* d = static_cast<Download*>(user);
    return d->cancel->load() ? 1 : 0;  // non-zero aborts
}

// Called by the Fetcher constructor and by decodePicture(), which also works without a fetcher.
// call_once makes a second thread wait until the first has finished the set-up.
void initLibrariesOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Loads the decoders here, so the worker's decoding never initialises them.
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    });
}

}  // namespace

// ---------------------------------------------------------------- document

Document parse(std::string_view text, size_t maxEntries) {
    Document d;
    // Clears the entries, so a rejected document never carries a partial list beside its error.
    auto fail = [&](std::string why) {
        d.entries.clear();
        d.error = std::move(why);
        return d;
    };
    if (text.size() > kMaxFeedBytes)
        return fail("the document is larger than " + std::to_string(kMaxFeedBytes) + " bytes");
    // Entities are never expanded; a document that declares any is not a feed.
    if (containsNoCase(text, "<!DOCTYPE")) return fail("the document declares a DOCTYPE");
    // Both searches run over the raw text before parsing, so the word inside a comment or a CDATA
    // section rejects the document too.
    if (containsNoCase(text, "<!ENTITY")) return fail("the document declares an ENTITY");

    pugi::xml_document doc;
    // parse_cdata keeps addresses wrapped in CDATA, and parse_escapes turns the &amp; of a link's
    // query back into &.
    unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol;  // no parse_doctype
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!parsed)
        return fail(std::string("not well-formed XML (") + parsed.description() + " at byte " +
                    std::to_string(parsed.offset) + ")");
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_doctype) return fail("the document declares a DOCTYPE");
    // The root element is at depth 1, so 32 nested levels pass and the 33rd is refused.
    if (int depth = elementDepth(doc, kMaxDepth); depth > kMaxDepth)
        return fail("elements nest deeper than " + std::to_string(kMaxDepth) + " levels");

    pugi::xml_node root = doc.document_element();
    // A game with neither image nor link still becomes an entry and counts towards maxEntries, so
    // callers must expect empty texts.
    for (pugi::xml_node game = root.child("game"); game && d.entries.size() < maxEntries;
         game = game.next_sibling("game"))
        d.entries.push_back({firstChildText(game, "image"), firstChildText(game, "link")});
    if (d.entries.empty()) return fail("the root element <" + std::string(root.name()) + "> holds no <game>");
    return d;
}

// ---------------------------------------------------------------- addresses

Source resolve(const std::string& address, bool allowLocal, const std::vector<fs::path>& roots) {
    Source s;
    auto refuse = [&](std::string why) {
        s.kind = Source::Kind::Refused;
        s.reason = std::move(why);
        return s;
    };
    if (address.empty()) return refuse("the address is empty");
    if (hasControl(address)) return refuse("the address holds control characters");
    // Has to come before the hasScheme() test below, which would refuse these addresses as well.
    if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://")) {
        if (!eng::Links::allowed(address)) return refuse("not a valid http or https address");
        s.kind = Source::Kind::Http;
        s.url = address;
        return s;
    }
    if (startsWithNoCase(address, "file://")) {
        if (!allowLocal) return refuse("local files are only read for the game's own feed");
        std::string rest = address.substr(7);
        if (startsWithNoCase(rest, "localhost/")) rest = rest.substr(9);
        fs::path p(rest);
        if (!p.is_absolute()) return refuse("a file:// address needs an absolute path");
        s.kind = Source::Kind::File;
        s.path = p;
        return s;
    }
    if (hasScheme(address)) return refuse("only http and https addresses are fetched");
    if (!allowLocal) return refuse("local files are only read for the game's own feed");
    fs::path p(address);
    s.kind = Source::Kind::File;
    if (p.is_absolute()) {
        s.path = p;
        return s;
    }
    std::error_code ec;
    for (const auto& root : roots) {
        // The first root that holds the file wins, so the order of `roots` matters. A lookup that
        // fails counts as not found instead of throwing.
        if (fs::exists(root / p, ec)) {
            s.path = root / p;
            return s;
        }
    }
    s.path = roots.empty() ? p : roots.front() / p;  // reading it names the missing file
    return s;
}

std::vector<fs::path> assetRoots() {
    eng::AssetRoots roots = eng::assetRoots();
    // One folder is enough when both are the same; otherwise the source assets come first and win
    // over generated ones of the same name.
    if (roots.generated == roots.source) return {roots.source};
    return {roots.source, roots.generated};
}

// ---------------------------------------------------------------- pictures

std::optional<std::pair<int, int>> pictureSize(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then 4 each for width and height.
    if (n >= 24 && std::equal(png, png + 8, p)) {
        if (std::string_view(bytes.data() + 12, 4) != "IHDR") return std::nullopt;
        uint32_t w = be32(p + 16), h = be32(p + 20);
        // Larger values would not fit the int they are converted to.
        if (w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
        return std::make_pair(static_cast<int>(w), static_cast<int>(h));
    }
    if (n >= 4 && p[0] == 0xff && p[1] == 0xd8) {
        // Walks the segments after the two-byte start marker. Each is 0xff, a marker byte and a
        // two-byte length; `i` stays on the 0xff.
        size_t i = 2;
        while (i + 4 <= n) {
            if (p[i] != 0xff) return std::nullopt;
            unsigned char m = p[i + 1];
            if (m == 0xff) {  // fill byte
                ++i;
                continue;
            }
            if (m == 0xd8 || m == 0x01 || (m >= 0xd0 && m <= 0xd7)) {  // markers without a length
                i += 2;
                continue;
            }
            if (m == 0xd9 || m == 0xda) return std::nullopt;  // end or scan before any frame header
            unsigned len = be16(p + i + 2);
            if (len < 2) return std::nullopt;
            // 0xc0 to 0xcf are frame headers, which hold the size, except for c4, c8 and cc, which
            // have other uses.
            bool frame = m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
            if (frame) {
                // The height is at i + 5 and the width at i + 7, two bytes each, so the header
                // must reach i + 8.
                if (i + 9 > n) return std::nullopt;
                return std::make_pair(static_cast<int>(be16(p + i + 7)), static_cast<int>(be16(p + i + 5)));
            }
            // The length counts its own two bytes but not the marker's: a segment at 2 with length
            // 16 puts the next one at 20.
            i += 2 + len;
        }
    }
    return std::nullopt;
}

std::shared_ptr<eng::Image> decodePicture(std::string_view bytes, const std::string& label, std::string& error) {
    auto size = pictureSize(bytes);
    if (!size) {
        error = "not a PNG or JPEG picture";
        return nullptr;
    }
    // Applied to the header's size before decoding, so that a huge picture is never allocated, and
    // again to the decoded surface. Zero sides are refused as well.
    auto tooBig = [](int w, int h) { return w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide; };
    if (tooBig(size->first, size->second)) {
        error = "a picture of " + std::to_string(size->first) + " x " + std::to_string(size->second) +
                " pixels (at most " + std::to_string(kMaxPictureSide) + " a side)";
        return nullptr;
    }
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = "the picture is too large";
        return nullptr;
    }
    initLibrariesOnce();
    // Reads straight from `bytes` without a copy, and takes the size as an int, hence the limit
    // above. The 1 passed to IMG_Load_RW makes it close `rw`, even on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        error = std::string("could not decode the picture: ") + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) {
        error = std::string("could not convert the picture: ") + SDL_GetError();
        return nullptr;
    }
    if (tooBig(argb->w, argb->h)) {
        error = "the decoded picture is larger than its header said";
        SDL_FreeSurface(argb);
        return nullptr;
    }
    auto image = std::make_shared<eng::Image>();
    image->width = argb->w;
    image->height = argb->h;
    image->source = label;
    image->pixels.resize(static_cast<size_t>(argb->w) * argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // The pitch is in bytes and may include padding after the row, so rows are found by byte
        // offset. The output is packed, with exactly w pixels to a row.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            static_cast<size_t>(y) * argb->pitch);
        uint32_t* out = image->pixels.data() + static_cast<size_t>(y) * argb->w;
        for (int x = 0; x < argb->w; ++x) {
            uint32_t px = row[x];
            uint32_t a = px >> 24;
            // Multiplies a channel by alpha and rounds to nearest: 200 at alpha 128 gives (25600 +
            // 127) / 255 = 100. Alpha 255 leaves the channel unchanged and alpha 0 makes it 0.
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            out[x] = (a << 24) | (pm((px >> 16) & 0xff) << 16) | (pm((px >> 8) & 0xff) << 8) | pm(px & 0xff);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return image;
}

// ---------------------------------------------------------------- fetcher

Fetcher::Fetcher(FetchOptions options) : options_(options) {
    // Must come before the thread starts, as libcurl's global set-up should be done before another
    // thread uses it. The thread is started in the body, when all other members are ready.
    initLibrariesOnce();
    worker_ = std::thread([this] { run(); });
}

Fetcher::~Fetcher() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, or the worker could test the flag, miss the notification and then
        // sleep for good, leaving join() waiting. Jobs still queued are dropped.
        cancel_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

uint64_t Fetcher::fetch(const Source& source, size_t maxBytes, bool picture, std::string address) {
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t id = nextId_++;
    if (address.empty()) address = source.kind == Source::Kind::File ? source.path.string() : source.url;
    jobs_.push_back({id, source, maxBytes, picture, std::move(address)});
    // Counted under the same lock that queues the job, so poll() can't subtract a result before
    // its request was added.
    ++pending_;
    wake_.notify_one();
    return id;
}

std::vector<Result> Fetcher::poll() {
    std::vector<Result> out;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only a swap happens under the lock, so the caller doesn't hold up the worker.
        out.swap(done_);
    }
    pending_ -= out.size();
    return out;
}

void Fetcher::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The condition is tested again after each wake-up, which covers spurious ones and
            // jobs queued before the wait began.
            wake_.wait(lock, [this] { return cancel_.load() || !jobs_.empty(); });
            if (cancel_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so fetch() and poll() don't block during a download or a decode.
        Result r = serve(job);
        std::lock_guard<std::mutex> lock(mutex_);
        if (cancel_) return;
        done_.push_back(std::move(r));
    }
}

Result Fetcher::serve(const Job& job) {
    Result r;
    r.id = job.id;
    r.address = job.address;
    switch (job.source.kind) {
        case Source::Kind::Refused:
            r.error = "refused: " + job.source.reason;
            return r;
        case Source::Kind::File:
            r.ok = readFile(job.source.path, job.maxBytes, r.body, r.error);
            break;
        case Source::Kind::Http:
            // Replaces the whole result, which is why download() fills in the id and address
            // again.
            r = download(job);
            break;
    }
    if (r.ok && job.picture) {
        r.picture = decodePicture(r.body, job.address, r.error);
        r.ok = r.picture != nullptr;
        // The encoded bytes are of no use once decoding was tried, so a picture result has an
        // empty body whether it succeeded or not.
        r.body.clear();
    }
    return r;
}

Result Fetcher::download(const Job& job) {
    Result r;
    r.id = job.id;
    r.address = job.address;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "could not start a download";
        return r;
    }
    Download d;
    d.maxBytes = job.maxBytes;
    d.cancel = &cancel_;
    char message[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, job.source.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have their own protocol list; the line above covers the first address only.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, options_.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    // Covers the whole operation, so connecting and following redirects use up the same time.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    // Keeps libcurl from using signals for timeouts, which don't suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Makes a status of 400 or above an error; otherwise the server's error page would be returned
    // as the body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Stops early when the server announces a size over the cap. onBytes() enforces it when none
    // is announced.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &d);
    // The progress callback, and with it cancelling, works only when this is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &d);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Brindlemoor");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc == CURLE_OK) {
        r.ok = true;
        r.body = std::move(d.body);
    } else if (d.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        r.error = "larger than " + std::to_string(job.maxBytes) + " bytes";
    } else if (cancel_) {
        r.error = "cancelled";
    } else {
        // libcurl doesn't fill the buffer for every error, so the general text for the code stands
        // in.
        r.error = message[0] ? message : curl_easy_strerror(rc);
    }
    return r;
}

}  // namespace feed
