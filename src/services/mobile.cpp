/*
 * Runs a chain of callbacks on the frame loop: init() hides the panel and requests the feed,
 * drain() hands finished transfers to feedArrivedWith() or pictureArrived(), and each picture that
 * is placed requests the next. Only one picture is therefore awaited at a time, and currentImage
 * names the slot it belongs to. Handlers and timers are wrapped by scope_.guard and held in
 * scope_, which the destructor closes first. Nodes are looked up by name at each use, so an absent
 * one means a log line or no action.
 */
#include "services/mobile.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/config.hpp"  // config::value
#include "engine/links.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

namespace {

std::unique_ptr<Mobile>& theInstance() {
    static std::unique_ptr<Mobile> instance;
    return instance;
}

// An address as it may go into the log.
std::string printable(const std::string& s) { return eng::log::quoted(s, 160); }

void warn(const std::string& message) { eng::log::warn("cross-promotion: " + message); }

// The configured feed: an http(s) address, a file:// address or a path (a
// relative one names a file of the game's assets).
std::string configuredFeed() {
    auto v = config::value("feedURL");
    if (v && v->is_string() && !v->get<std::string>().empty()) return v->get<std::string>();
    warn(v ? "\"feedURL\" must be a text, got " + v->dump() + "; no feed is fetched"
           : "no \"feedURL\" is configured; no feed is fetched");
    return {};
}

}  // namespace

Mobile& Mobile::getInstance(eng::Runtime& rt, eng::Clip& mainTimeline) {
    return getInstance(rt, mainTimeline, MobileOptions{});
}

Mobile& Mobile::getInstance(eng::Runtime& rt, eng::Clip& mainTimeline, const MobileOptions& options) {
    auto& m = theInstance();
    // A dead timeline locks to null and so never matches, even if a new clip sits at the old
    // address. On a match the options of this call are ignored: the instance keeps those it was
    // made with.
    if (m && &m->rt_ == &rt && m->main_.lock().get() == &mainTimeline) return *m;
    m.reset();  // the instance of an earlier run: its transfers end first
    m = std::make_unique<Mobile>(rt, mainTimeline, options);
    m->init();
    return *m;
}

Mobile* Mobile::instance() { return theInstance().get(); }

void Mobile::reset() { theInstance().reset(); }

Mobile::Mobile(eng::Runtime& rt, eng::Clip& mainTimeline, const MobileOptions& options)
    : imagesArray(kSlots, "empty"),
      linksArray(kSlots, "empty"),
      rt_(rt),
      main_(mainTimeline.weak_from_this()),
      options_(options) {
    if (options_.localRoots.empty()) options_.localRoots = feed::assetRoots();
}

Mobile::~Mobile() {
    scope_.close();   // no handler of this object runs any more
    fetcher_.reset(); // cancels the transfer in flight and joins the worker
}

// The lock lasts for this lookup only, so the result is a borrowed pointer for immediate use;
// callers ask again rather than store it.
eng::Node* Mobile::panel() const {
    auto main = main_.lock();
    return main ? main->child("ad_mc2") : nullptr;
}

eng::Node* Mobile::strip() const {
    eng::Node* p = panel();
    return p ? p->child("buttons_mc") : nullptr;
}

void Mobile::init() {
    eng::Node* ad = panel();
    if (!ad) {
        eng::log::info("cross-promotion: the main timeline has no \"ad_mc2\"; no feed is fetched");
        return;
    }
    ad->visible = false;
    if (eng::Node* close = ad->child("close")) {
        scope_ += close->onClick.connect(scope_.guard([this](eng::PointerEvent&) {
            if (eng::Node* p = panel()) p->visible = false;
        }));
    } else {
        warn("\"ad_mc2\" has no \"close\"");
    }
    if (!strip()) warn("\"ad_mc2\" has no strip \"buttons_mc\"; the pictures have nowhere to go");

    std::string address = options_.feedURL.empty() ? configuredFeed() : options_.feedURL;
    if (!address.empty()) {  // nothing configured: the panel stays empty (logged)
        feed::Source source = feed::resolve(address, /*allowLocal=*/true, options_.localRoots);
        // Decides later what the pictures may use: loadNextPicture() passes it on as allowLocal,
        // so a feed read from a file may name local pictures and one fetched over http may not.
        localFeed_ = source.kind == feed::Source::Kind::File;
        fetcher_ = std::make_unique<feed::Fetcher>(options_.fetch);
        feedRequest_ = fetcher_->fetch(source, feed::kMaxFeedBytes, /*picture=*/false, address);
    } else {
        picturesDone_ = true;
    }

    scope_ += rt_.scheduler.onFrame(scope_.guard([this] { drain(); }));
    scope_ += rt_.scheduler.delayedCall(kWireDelaySeconds, scope_.guard([this] { wireArrows(); }));
}

void Mobile::wireArrows() {
    eng::Node* ad = panel();
    if (!ad) return;
    if (eng::Node* left = ad->child("left_arrow"))
        scope_ += left->onClick.connect(scope_.guard([this](eng::PointerEvent&) { pressLeftArrow(); }));
    else
        warn("\"ad_mc2\" has no \"left_arrow\"");
    if (eng::Node* right = ad->child("right_arrow"))
        scope_ += right->onClick.connect(scope_.guard([this](eng::PointerEvent&) { pressRightArrow(); }));
    else
        warn("\"ad_mc2\" has no \"right_arrow\"");
    if (eng::Node* st = strip())
        if (eng::Node* bg = st->child("bg")) {
            bg->mouseEnabled = false;
            bg->mouseChildren = false;
        }
}

void Mobile::drain() {
    if (!fetcher_ || fetcher_->pending() == 0) return;
    for (const feed::Result& r : fetcher_->poll()) {
        // Requests are matched by id, and a result with neither id is dropped. pictureArrived()
        // may start the next request and so change pictureRequest_ while this loop runs.
        if (r.id == feedRequest_) feedArrivedWith(r);
        else if (r.id == pictureRequest_) pictureArrived(r);
    }
}

void Mobile::feedArrivedWith(const feed::Result& r) {
    picturesDone_ = true;  // until a picture is requested
    if (!r.ok) {
        warn("the feed " + printable(r.address) + " did not arrive: " + r.error + "; the panel stays empty");
        return;
    }
    feed::Document doc = feed::parse(r.body, TOTAL_GAMES);
    if (!doc.ok()) {
        warn("the feed " + printable(r.address) + " was rejected: " + doc.error + "; the panel stays empty");
        return;
    }
    // The index relies on parse() keeping to the limit it is given. A feed of 4 games fills places
    // 0 to 3; places 4 to 10 keep "empty", and loadNextPicture() passes over them without a
    // warning.
    for (size_t i = 0; i < doc.entries.size(); ++i) {
        imagesArray[i] = doc.entries[i].image.empty() ? "empty" : doc.entries[i].image;
        linksArray[i] = doc.entries[i].link.empty() ? "empty" : doc.entries[i].link;
    }
    feedArrived_ = true;
    picturesDone_ = false;
    currentImage = 0;
    loadNextPicture();
}

void Mobile::loadNextPicture() {
    // A game whose link could never be opened keeps its slot empty; the next one loads.
    while (currentImage < TOTAL_GAMES && !eng::Links::allowed(linksArray[currentImage])) {
        if (linksArray[currentImage] != "empty")
            warn("game " + std::to_string(currentImage) + " links to " + printable(linksArray[currentImage]) +
                 ", not an http or https page; its slot stays empty");
        ++currentImage;
    }
    // Without this test, index 11 would still lie inside the 13 places of the arrays and be
    // reported as a game without a picture.
    if (currentImage >= TOTAL_GAMES) {
        picturesDone_ = true;
        return;
    }
    const std::string& image = imagesArray[currentImage];
    // A missing picture stops the chain, while a bad link only skips its slot: if game 2 has no
    // image, slots 2 to 10 stay empty; if its link is bad, game 3 is tried next.
    if (image == "empty") {
        endChain("game " + std::to_string(currentImage) + " has no picture");
        return;
    }
    // Pictures of a feed from the network come from the network only.
    feed::Source source = feed::resolve(image, localFeed_, options_.localRoots);
    if (source.kind == feed::Source::Kind::Refused) {
        endChain("the picture " + printable(image) + " of game " + std::to_string(currentImage) +
                 " is refused: " + source.reason);
        return;
    }
    pictureRequest_ = fetcher_->fetch(source, feed::kMaxPictureBytes, /*picture=*/true, image);
}

void Mobile::pictureArrived(const feed::Result& r) {
    if (!r.ok || !r.picture) {
        endChain("the picture " + printable(r.address) + " of game " + std::to_string(currentImage) +
                 " did not load: " + r.error);
        return;
    }
    eng::Node* st = strip();
    std::string slotName = "inside_" + std::to_string(currentImage);
    eng::Node* slot = st ? st->child(slotName) : nullptr;
    if (!slot) {
        endChain("the strip has no slot \"" + slotName + "\"");
        return;
    }
    // The slot's own art (its frame) is the box a picture must fit in.
    eng::Rect box = slot->bounds(slot);

    auto drawing = std::make_shared<eng::Drawing>();
    drawing->image = r.picture;
    // Puts the picture's centre on the slot's origin: 200 by 100 gives (-100, -50). The scaling
    // below then keeps it centred.
    drawing->imageOrigin = {-r.picture->width / 2.0, -r.picture->height / 2.0};
    drawing->computeBounds();
    auto picture = std::make_shared<eng::Node>("picture");
    picture->drawing = drawing;
    // Pictures only shrink, by one factor for both axes: 300 by 200 in a box of 150 by 150 gives
    // min(0.5, 0.75) = 0.5, so 150 by 100. With an empty box the picture keeps its full size.
    if (!box.empty() && (r.picture->width > box.w || r.picture->height > box.h)) {
        double s = std::min(box.w / r.picture->width, box.h / r.picture->height);
        picture->scaleX = picture->scaleY = s;
    }
    slot->addChild(picture);
    // Connected only now, so a slot without a picture gets no tap handler. The handler takes the
    // game number from the slot's name, not from currentImage, which has moved on by then.
    scope_ += slot->onClick.connect(scope_.guard([this](eng::PointerEvent& ev) {
        if (ev.currentTarget) openSlot(*ev.currentTarget);
    }));

    ++currentImage;
    if (currentImage < TOTAL_GAMES) loadNextPicture();
    else picturesDone_ = true;
}

void Mobile::endChain(const std::string& why) {
    warn(why + "; this slot and the later ones stay empty");
    picturesDone_ = true;
}

void Mobile::openSlot(const eng::Node& slot) {
    size_t underscore = slot.name.rfind('_');
    int n = -1;
    if (underscore != std::string::npos) {
        const char* begin = slot.name.data() + underscore + 1;
        const char* end = slot.name.data() + slot.name.size();
        auto [ptr, ec] = std::from_chars(begin, end, n);
        // from_chars stops without an error at the first character that is no digit, so
        // "inside_7b" would pass as 7 but for the end check. "inside_" yields an error. Both
        // become -1 and are refused below.
        if (ec != std::errc() || ptr != end) n = -1;
    }
    if (n < 0 || n >= TOTAL_GAMES) {
        warn("the slot \"" + slot.name + "\" has no game number");
        return;
    }
    rt_.links.open(linksArray[n]);  // refuses and logs anything but http and https
}

void Mobile::pressLeftArrow() {
    eng::Node* st = strip();
    // The left arrow works only from the first page and takes x from -265 to -1692. The half-unit
    // tolerance absorbs small rounding in x, and tweenEnded blocks a press while a slide runs.
    if (!st || !tweenEnded || std::abs(st->x - kFirstPageX) > 0.5) return;
    slideTo(kSecondPageX, 2);
}

void Mobile::pressRightArrow() {
    eng::Node* st = strip();
    if (!st || !tweenEnded || std::abs(st->x - kSecondPageX) > 0.5) return;
    slideTo(kFirstPageX, 1);
}

void Mobile::slideTo(double x, int dotsFrame) {
    eng::Node* st = strip();
    if (!st) return;
    // Shuts out further presses until onComplete sets it back, so the arrows cannot start a second
    // tween on x.
    tweenEnded = false;
    scope_.compact();
    eng::TweenOptions opts;
    opts.onComplete = scope_.guard([this] { tweenEnded = true; });
    scope_ += rt_.scheduler.tween(st->shared_from_this(), kSlideSeconds, {{eng::TweenProp::X, x}}, opts);
    if (eng::Node* p = panel())
        if (eng::Clip* dots = p->clip("dots")) dots->gotoAndStop(dotsFrame);
}
