#pragma once
// The cross-promotion feed: reading the feed document, fetching it and its
// pictures off the game thread, and decoding the pictures.
//
// Everything that comes from the network is treated as hostile: downloads are
// capped in size and time, only http and https are fetched (redirects
// included), the document may not declare a DOCTYPE or entities nor nest
// deeply, and a picture's size is checked before it is decoded. A local
// document (a plain path or a file:// address, such as the feed shipped with
// the game) is read from disk, on the same worker, with the same caps.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/drawing.hpp"

namespace feed {

constexpr size_t kMaxFeedBytes = 1u << 20;      // 1 MiB
constexpr size_t kMaxPictureBytes = 4u << 20;   // 4 MiB
constexpr int kMaxDepth = 32;                   // element nesting of the document
constexpr int kMaxPictureSide = 2048;           // pixels, either side
constexpr size_t kMaxTextLength = 2048;         // an image or link text

// ---- The document ---------------------------------------------------------

struct Entry {
    std::string image;  // address of the picture ("" when the entry has none)
    std::string link;   // what a tap on the picture opens ("" when none)
};

struct Document {
    std::vector<Entry> entries;
    std::string error;  // why the document was rejected ("" when it was read)
    bool ok() const { return error.empty(); }
};

// Reads a feed: the root element's `game` children, the first `maxEntries` of
// them, each with the text of its first `image` and first `link` child
// (surrounding white space removed). Rejects, with a reason in `error`: a
// document over kMaxFeedBytes, one that is not well-formed XML, declares a
// DOCTYPE or an ENTITY, nests deeper than kMaxDepth, or holds no `game`.
// A text longer than kMaxTextLength is dropped ("").
Document parse(std::string_view text, size_t maxEntries = 11);

// ---- Addresses --------------------------------------------------------------

// Where an address leads. Http: fetched with libcurl (http and https only).
// File: read from disk (only where local addresses are allowed). Refused: never fetched.
struct Source {
    enum class Kind { Http, File, Refused };
    Kind kind = Kind::Refused;
    std::string url;               // Http
    std::filesystem::path path;    // File
    std::string reason;            // Refused
};

// http:// and https:// addresses are fetched. When `allowLocal` is set, a
// file:// address or a plain path is read from disk: an absolute path as it
// is, a relative one from the first of `roots` that holds it. Everything else
// (other schemes, local addresses where they are not allowed, white space or
// control characters) is refused.
Source resolve(const std::string& address, bool allowLocal, const std::vector<std::filesystem::path>& roots);

// The folders a relative local address is looked up in: the game's asset
// folder, and in a build tree the generated assets beside it.
std::vector<std::filesystem::path> assetRoots();

// ---- Pictures ---------------------------------------------------------------

// Width and height from a PNG or JPEG header; nullopt for anything else.
std::optional<std::pair<int, int>> pictureSize(std::string_view bytes);

// Decodes a PNG or JPEG (SDL2_image) into premultiplied ARGB32. Pictures whose
// header is not PNG or JPEG, or whose sides exceed kMaxPictureSide, are
// refused before decoding. nullptr with `error` set on failure.
std::shared_ptr<eng::Image> decodePicture(std::string_view bytes, const std::string& label, std::string& error);

// ---- Fetching off the game thread --------------------------------------------

struct FetchOptions {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 20000;
    long maxRedirects = 5;
};

struct Result {
    uint64_t id = 0;
    std::string address;
    bool ok = false;
    std::string body;                     // the bytes read (documents)
    std::shared_ptr<eng::Image> picture;  // decoded (picture requests)
    std::string error;                    // why it failed
};

// One worker thread that serves requests in the order they were made and
// hands the results back through a queue that the game thread drains with
// poll(). Destroying the fetcher cancels what is running and joins the thread.
class Fetcher {
public:
    explicit Fetcher(FetchOptions options = {});
    ~Fetcher();
    Fetcher(const Fetcher&) = delete;
    Fetcher& operator=(const Fetcher&) = delete;

    // Fetches `source` (capped at `maxBytes`), decoding it as a picture when
    // asked. Returns the request's id. A refused source fails without any I/O.
    uint64_t fetch(const Source& source, size_t maxBytes, bool picture, std::string address = {});
    // Results finished since the last call, in the order they finished. Never waits.
    std::vector<Result> poll();
    // Requests not yet handed back by poll().
    size_t pending() const { return pending_.load(); }

private:
    struct Job {
        uint64_t id;
        Source source;
        size_t maxBytes;
        bool picture;
        std::string address;
    };
    void run();
    Result serve(const Job& job);
    Result download(const Job& job);

    FetchOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<Result> done_;
    std::atomic<bool> cancel_{false};
    std::atomic<size_t> pending_{0};
    uint64_t nextId_ = 1;
    std::thread worker_;
};

}  // namespace feed
