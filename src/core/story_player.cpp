#include "core/story_player.hpp"

#include "audio/music_handler.hpp"
#include "audio/sound_names.hpp"
#include "audio/sounds.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/sound.hpp"

namespace {

MusicHandler* musicHandlerOf(const std::weak_ptr<eng::Node>& root) {
    auto r = root.lock();
    eng::Node* n = r ? r->child("music_handler") : nullptr;
    return n ? n->behaviourAs<MusicHandler>() : nullptr;
}

// The child of `container` that holds `target` (or is it), else nullptr.
eng::Node* childHolding(eng::Node* target, const eng::Node* container) {
    for (eng::Node* n = target; n; n = n->parent())
        if (n->parent() == container) return n;
    return nullptr;
}

}  // namespace

StoryPlayer::StoryPlayer(eng::Runtime& rt, eng::Node& root, eng::Clip& story, std::string storyNumber,
                         StoryEndings endings)
    : rt_(rt), root_(root.weak_from_this()), story_(story.weak_from_this()),
      story_number_(std::move(storyNumber)), endings_(std::move(endings)) {
    scope_ += story.onSignal.connect(scope_.guard([this](eng::SignalEvent& ev) { onSignal(ev); }));
    // The buttons are found by the press, so they may come and go with the
    // story's frames.
    story.focusParts = {"skip", "ok"};
    scope_ += story.onClick.connect(scope_.guard([this](eng::PointerEvent& ev) {
        auto s = story_.lock();
        eng::Node* hit = s ? childHolding(ev.target, s.get()) : nullptr;
        if (!hit) return;
        if (hit->name == "skip") {
            ev.stopPropagation();
            skipStory();
        } else if (hit->name == "ok") {
            ev.stopPropagation();
            finishStoryFromButton();
        }
    }));
    if (!story.child("skip"))
        eng::log::warn("story " + story_number_ + ": " + story.pathName() + " has no \"skip\" button");
    if (!story.child("page_0"))
        eng::log::warn("story " + story_number_ + ": " + story.pathName() + " has no \"page_0\"");
}

StoryPlayer::~StoryPlayer() {
    // Only tokens end here, and the music comes back up if a voice had it
    // ducked; a voice still playing is stopped by its owner's ending, not by
    // the player's destruction.
    if (ducking_) endDuck();
    voiceEnd_.disconnect();
    coverTurn_.disconnect();
    duckEnd_.disconnect();
    scope_.close();
}

eng::Clip* StoryPlayer::page(int n) const {
    if (n < 0) return nullptr;
    auto s = story_.lock();
    return s ? s->clip("page_" + std::to_string(n)) : nullptr;
}

void StoryPlayer::showStory() {
    auto s = story_.lock();
    if (!s) return;
    s->visible = true;
    if (MusicHandler* m = musicHandlerOf(root_)) m->dayToNight();
    currentPage += 1;
    coverTurn_.disconnect();
    coverTurn_ = rt_.scheduler.delayedCall(kCoverSeconds, scope_.guard([this] { turnCover(); }));
}

void StoryPlayer::turnCover() {
    coverTurn_.disconnect();
    if (currentPage != 1) return;  // the story was reset meanwhile
    if (eng::Clip* p0 = page(0)) turn(*p0);
}

void StoryPlayer::turn(eng::Clip& p) {
    // Every playing clip below the page, the page itself left out.
    std::vector<eng::Node*> todo;
    for (const auto& ch : p.children())
        if (ch) todo.push_back(ch.get());
    while (!todo.empty()) {
        eng::Node* n = todo.back();
        todo.pop_back();
        if (eng::Clip* c = n->asClip(); c && c->isPlaying()) {
            c->stop();
            held_.push_back(c->weak_from_this());
        }
        for (const auto& ch : n->children())
            if (ch) todo.push_back(ch.get());
    }
    p.play();
}

void StoryPlayer::resumeHeldClips() {
    for (const auto& w : held_)
        if (auto n = w.lock())
            if (eng::Clip* c = n->asClip()) c->play();
    held_.clear();
}

void StoryPlayer::onSignal(eng::SignalEvent& ev) {
    if (ev.name == "playNextSound") {
        ev.stopPropagation();
        // A turning page hides itself and returns to frame 1; do it here
        // too, for art that only signals.
        if (eng::Node* from = ev.target) {
            if (from->visible) {
                from->visible = false;
                if (eng::Clip* c = from->asClip()) c->gotoAndStop(1);
            }
        }
        playNextSound();
    } else if (ev.name == "finished") {
        ev.stopPropagation();
        // A final page hides the whole story, likewise.
        if (auto s = story_.lock()) s->visible = false;
        finishStory();
    }
}

void StoryPlayer::playNextSound() {
    const std::string name = SoundNames::voice(story_number_, currentPage);
    voiceEnd_.disconnect();
    voice = Sounds::play(name, Sounds::effectVolume());
    if (!voice) {
        // No voice for this page: the story stands here until it is skipped.
        eng::log::warn("story " + story_number_ + ": no voice \"" + name + "\"; waiting on page " +
                       std::to_string(currentPage));
        return;
    }
    duckEnd_.disconnect();
    if (MusicHandler* m = musicHandlerOf(root_)) m->duckForVoice();
    ducking_ = true;
    voiceEnd_ = voice->onComplete.connect(scope_.guard([this] { playNextPage(); }));
}

void StoryPlayer::endDuck() {
    duckEnd_.disconnect();
    ducking_ = false;
    if (MusicHandler* m = musicHandlerOf(root_)) m->endDuck();
}

void StoryPlayer::playNextPage() {
    voiceEnd_.disconnect();
    voice.reset();
    // The music comes back unless the next page's voice starts first.
    duckEnd_.disconnect();
    duckEnd_ = rt_.scheduler.delayedCall(kDuckHoldSeconds, scope_.guard([this] { endDuck(); }));
    if (story_.expired()) return;
    // The page that turned away goes back to rest, the page under the
    // current one is uncovered, and the current page turns.
    if (eng::Clip* prev = page(currentPage - 1)) {
        prev->visible = false;
        prev->gotoAndStop(1);
    }
    if (eng::Clip* next = page(currentPage + 1)) next->visible = true;
    if (eng::Clip* cur = page(currentPage)) turn(*cur);
    currentPage += 1;
}

void StoryPlayer::resetPages() {
    if (eng::Clip* prev = page(currentPage - 1)) {
        prev->gotoAndStop(1);
        prev->visible = false;
    }
    if (eng::Clip* cur = page(currentPage)) cur->visible = false;
    for (int n : {0, 1}) {
        if (eng::Clip* p = page(n)) p->visible = true;
    }
    voiceEnd_.disconnect();
    coverTurn_.disconnect();
    if (voice) voice->stop();
    voice.reset();
    endDuck();
    resumeHeldClips();
    currentPage = 0;
}

void StoryPlayer::musicToDay() {
    if (MusicHandler* m = musicHandlerOf(root_)) m->nightToDay();
}

void StoryPlayer::skipStory() {
    resetPages();
    if (endings_.skipped) endings_.skipped();
}

void StoryPlayer::finishStory() {
    resetPages();
    if (endings_.finished) endings_.finished();
}

void StoryPlayer::finishStoryFromButton() {
    resetPages();
    if (endings_.ok) endings_.ok();
}
