/*
 * Plays whack-a-mole as a set of holes, each a small state machine driven by timed calls on
 * `play`. A repeating timer has raiseMole pick a free hole, draw what rises and start its clock;
 * tapHole lowers the taps left and pays points; timeIsUp charges life for an unbeaten mole and
 * frees the hole. inUse reserves a hole for the whole stay while takesTaps says whether taps
 * count, so a beaten mole's hole stays reserved until its time is up.
 */
#include "minigames/wack/wack_engine.hpp"

#include <stdexcept>
#include <string>
#include <tuple>

#include "audio/sound_names.hpp"
#include "audio/sounds.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "utils/util.hpp"

namespace {

constexpr double kCoinRise = 250;
constexpr double kCoinSeconds = 0.6;

}  // namespace

WackEngine::WackEngine(eng::Runtime& rt, eng::Clip& clip)
    : MinigameRun(rt, clip, kNumber), clip_(clip), life_(clip.requireClip("life_mc")) {
    eng::Node& board = clip.require("wacks_mc");
    // Counting stops at the first missing name, so holes must be numbered without gaps. The vector
    // must not grow after this loop, because delayed calls keep references to its elements.
    for (int k = 1; eng::Clip* hole = board.clip("hole_" + std::to_string(k)); ++k) {
        Hole h;
        h.clip = hole;
        h.rat = &hole->requireClip("rat_mc");
        h.bomb = &hole->require("bomba");
        h.coin = &h.rat->require("coin_mc");
        h.number = k - 1;
        holes_.push_back(std::move(h));
    }
    if (holes_.empty()) throw std::runtime_error("whack-a-mole: \"wacks_mc\" has no \"hole_1\"");

    eng::Node& close = clip.require("close_button");
    runScope() += close.onClick.connect(scope.guard([this](eng::PointerEvent&) { endRun(EndedBy::QuitButton); }));
    for (size_t i = 0; i < holes_.size(); ++i) {
        Hole& h = holes_[i];
        h.clip->gotoAndStop(1);
        runScope() += h.clip->onPress.connect(scope.guard([this, i](eng::PointerEvent& e) { tapHole(holes_[i], e.stage); }));
        // The hole's keys set their pictures' placement; what the game chose
        // for them holds on every frame.
        scope += h.clip->onFrameEntered.connect(scope.guard([this, i](int frame) {
            Hole& hole = holes_[i];
            if (frame == hole.clip->totalFrames()) hole.rat->gotoAndStop(3);
            showPictures(hole);
        }));
        showPictures(h);
    }
    life_.gotoAndStop(life_.totalFrames());

    // The timer counts in milliseconds, delayedCall in seconds.
    tick_ = std::make_unique<eng::Timer>(play.scheduler(), timerShow);
    runScope() += tick_->onTimer.connect(scope.guard([this] { raiseMole(); }));
    tick_->start();
}

size_t WackEngine::holesInUse() const {
    size_t n = 0;
    for (const Hole& h : holes_) n += h.inUse ? 1 : 0;
    return n;
}

int WackEngine::lifeFrame() const { return life_.currentFrame(); }

void WackEngine::showPictures(Hole& h) {
    h.bomb->visible = h.isBomb;
    h.coin->visible = h.hasCoin && !h.isBomb;
}

void WackEngine::raiseMole() {
    if (ended()) return;
    std::vector<Hole*> free;
    for (Hole& h : holes_)
        if (!h.inUse) free.push_back(&h);
    if (free.empty()) return;   // no mole on this tick
    Hole& h = *free[static_cast<size_t>(Util::randomRange(0, static_cast<int>(free.size()) - 1))];
    h.inUse = true;
    lastRaised_ = h.number;

    int kind = Util::randomRange(0, 99);
    int coin = Util::randomRange(0, 99);
    if (forced_) {
        std::tie(kind, coin) = *forced_;
        forced_.reset();
    }
    h.clip->gotoAndStop(1);
    // Kinds 0 to 9 are bombs, 10 to 49 need one tap, 50 to 74 two and 75 to 99 three. A coin
    // number below 40 gives a mole a coin.
    h.tapsLeft = tapsFor(kind);
    h.isBomb = h.tapsLeft == 0;
    h.hasCoin = !h.isBomb && coin < coinPercent;
    // Three taps left show frame 1, one tap frame 3. A bomb has 0 taps, which would select the
    // knocked-out picture in frame 4, so it is given 3.
    h.rat->gotoAndStop(h.isBomb ? 3 : 4 - h.tapsLeft);
    showPictures(h);

    h.clip->gotoAndPlay(2);
    Sounds::playCustomSound(SoundNames::MoleOutSound);
    h.takesTaps = true;
    h.goDown.disconnect();
    h.timeUp = play.delayedCall(ratDownTime, scope.guard([this, &h] { timeIsUp(h); }));
}

void WackEngine::tapHole(Hole& h, eng::Point at) {
    if (ended() || !h.inUse || !h.takesTaps) return;
    Sounds::playCustomSound(SoundNames::MoleHitSound);
    h.clip->gotoAndPlay("hit");
    if (h.isBomb) {
        h.takesTaps = false;
        life_.gotoAndStop(1);
        endRun(EndedBy::Play, kBombEndDelay);
        return;
    }
    --h.tapsLeft;
    h.rat->gotoAndStop(4 - h.tapsLeft);
    // Each tap pays 10, and 20 more if the mole is still up, so moles of one, two and three taps
    // pay 10, 40 and 70 in all.
    addScore(10);
    if (h.tapsLeft == 0) {
        if (h.hasCoin) {
            h.hasCoin = false;
            showPictures(h);
            auto coin = rt.instantiate("Coin");
            const eng::Point p = clip_.globalToLocal(at);
            coin->x = p.x;
            coin->y = p.y;
            // Taking the close button's index puts the coin just beneath it, so the button stays
            // on top.
            clip_.addChildAt(coin, clip_.childIndex(clip_.child("close_button")));
            std::weak_ptr<eng::Node> weak = coin;
            eng::TweenOptions gone;
            gone.ease = eng::Ease::QuadOut;
            gone.onComplete = [weak] {
                if (auto c = weak.lock()) c->removeFromParent();
            };
            play.animate(coin, kCoinSeconds, {{eng::TweenProp::Y, p.y - kCoinRise}, {eng::TweenProp::Alpha, 0}},
                         std::move(gone));
            addCoins(1);
        }
        Sounds::playCustomSound(SoundNames::MoleDizzySound);
        h.takesTaps = false;
        h.goDown = play.delayedCall(kKnockedOutWait, scope.guard([&h] {
            h.clip->gotoAndPlay("GoDown");
            Sounds::playCustomSound(SoundNames::MoleInSound);
        }));
    } else {
        addScore(20);
    }
}

void WackEngine::timeIsUp(Hole& h) {
    h.takesTaps = false;
    if (h.clip->currentFrame() != h.clip->totalFrames()) {
        // A mole knocked out 2.5 s after rising would go down at 3.3 s, but its time ends at 3 s;
        // cancelling the wait keeps "GoDown" from playing twice.
        if (h.goDown.connected()) {
            // The knocked-out mole still waiting goes down now.
            h.goDown.disconnect();
            Sounds::playCustomSound(SoundNames::MoleInSound);
        }
        h.clip->gotoAndPlay("GoDown");
    }
    if (!h.isBomb && h.tapsLeft > 0 && !ended()) {
        // The cost follows the taps still left: a three-tap mole hit once costs 25, not 35. From
        // frame 100 an untouched one leads to 65, then 30; a third would give -5, so the bar stops
        // at 1 and the run ends.
        const int frame = life_.currentFrame() - escapeCost(h.tapsLeft);
        if (frame <= 1) {
            life_.gotoAndStop(1);
            endRun(EndedBy::Play);
        } else {
            life_.gotoAndStop(frame);
        }
    }
    h.inUse = false;
}

void WackEngine::onRunEnded() {
    tick_->stop();
    for (Hole& h : holes_) {
        h.goDown.disconnect();
        h.timeUp.disconnect();
        h.takesTaps = false;
    }
}
