#pragma once
// The service object behind the cross-promotion panel "ad_mc2": it fetches
// the feed of the maker's other games at start-up, loads their pictures one
// after another into the panel's slots, pages the strip with the arrows and
// opens a tapped game's link outside the game.
//
// One instance per run of the program, made by the first getInstance(). The
// feed and its pictures arrive from a worker thread through a queue that is
// drained on the game thread every frame.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/signal.hpp"
#include "services/feed.hpp"

namespace eng {
class Clip;
class Node;
class Runtime;
}  // namespace eng

struct MobileOptions {
    std::string feedURL;                            // "" = the configured feed
    feed::FetchOptions fetch;
    std::vector<std::filesystem::path> localRoots;  // empty = feed::assetRoots()
};

class Mobile {
public:
    static constexpr int TOTAL_GAMES = 11;
    static constexpr int kSlots = 13;                 // imagesArray and linksArray
    static constexpr double kFirstPageX = -265;       // the strip showing the first games
    static constexpr double kSecondPageX = -1692;     // ... and the others
    static constexpr double kSlideSeconds = 0.5;
    static constexpr double kWireDelaySeconds = 0.5;  // the arrows work from then on

    // The one instance, created and initialised on the first call. A call for
    // another main timeline (a new run of the program) replaces it.
    static Mobile& getInstance(eng::Runtime& rt, eng::Clip& mainTimeline);
    static Mobile& getInstance(eng::Runtime& rt, eng::Clip& mainTimeline, const MobileOptions& options);
    // The instance of this run, or nullptr.
    static Mobile* instance();
    // Ends the instance (the program's end): its transfers are cancelled.
    static void reset();

    Mobile(eng::Runtime& rt, eng::Clip& mainTimeline, const MobileOptions& options);
    ~Mobile();
    Mobile(const Mobile&) = delete;
    Mobile& operator=(const Mobile&) = delete;

    std::vector<std::string> imagesArray, linksArray;  // "empty" until the feed fills them
    int currentImage = 0;                              // the slot whose picture is loading
    bool tweenEnded = true;                            // no page slide is running

    // Slides of the strip (what the arrows do).
    void pressLeftArrow();
    void pressRightArrow();
    // Whether the feed has arrived and been read.
    bool feedArrived() const { return feedArrived_; }
    // Whether the chain of pictures has ended (all loaded or one failed).
    bool picturesDone() const { return picturesDone_; }

private:
    void init();
    void wireArrows();
    void drain();
    void feedArrivedWith(const feed::Result& r);
    void loadNextPicture();
    void pictureArrived(const feed::Result& r);
    void endChain(const std::string& why);
    void openSlot(const eng::Node& slot);
    void slideTo(double x, int dotsFrame);
    eng::Node* panel() const;
    eng::Node* strip() const;

    eng::Runtime& rt_;
    std::weak_ptr<eng::Node> main_;
    MobileOptions options_;
    bool localFeed_ = false;
    bool feedArrived_ = false;
    bool picturesDone_ = false;
    uint64_t feedRequest_ = 0, pictureRequest_ = 0;
    std::unique_ptr<feed::Fetcher> fetcher_;
    eng::Scope scope_;
};
